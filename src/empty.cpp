// Keeps the component library valid while it has no sources of its own.
