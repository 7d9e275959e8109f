#!/usr/bin/env python3
"""Fails when an include runs up a layer.

The floors are app/ above src/ above engine/, whose math/ and core/ stand on nothing else in it
(core/ on math/). Inside app/ the folders are layers too, each
standing only on those below it. An include names its target from the top of the repository
("app/render/renderer.hpp", "engine/core/log.hpp") or is a file beside the includer.

    scripts/check-layers.py [ROOT] [--graph]

--graph prints how many includes run between each pair of app/ folders.
"""
import os
import re
import sys

# engine/'s foundations, and what each may stand on.
ENGINE_BASE = {"math": ["math"], "core": ["core", "math"]}
# Top to bottom.
APP_LAYERS = ["hosts", "viewer", "session", "product", "render", "model", "platform"]
SOURCES = (".cpp", ".hpp", ".h", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(root, top):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        yield text.count("\n", 0, m.start()) + 1, m.group(1)


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    graph = {}

    def fault(path, line, target, why):
        faults.append(f"{os.path.relpath(path, root)}:{line}: \"{target}\" {why}")

    for path in sources(root, "engine"):
        for line, target in includes(path):
            beside = os.path.exists(os.path.join(os.path.dirname(path), target))
            generated = target.endswith(".inc") and "/" not in target  # a table the build writes
            if not target.startswith("engine/") and not beside and not generated:
                fault(path, line, target, "is not in engine/ (engine/ stands on nothing above it)")
                continue
            here = os.path.relpath(path, os.path.join(root, "engine")).split(os.sep)[0]
            there = target.split("/")[1] if target.startswith("engine/") else here
            if here in ENGINE_BASE and there not in ENGINE_BASE[here]:
                fault(path, line, target, f"is above engine/{here}/, which stands on {' and '.join(ENGINE_BASE[here])} only")

    for path in sources(root, "src"):
        for line, target in includes(path):
            if target.startswith("app/"):
                fault(path, line, target, "is in app/, above src/")

    for path in sources(root, "app"):
        rel = os.path.relpath(path, os.path.join(root, "app")).split(os.sep)
        here = rel[0] if len(rel) > 1 else None
        if here not in APP_LAYERS:
            fault(path, 0, rel[0], f"is not in one of app/'s folders ({', '.join(APP_LAYERS)})")
            continue
        for line, target in includes(path):
            parts = target.split("/")
            if ".." in parts:
                fault(path, line, target, "climbs out of its folder; name it from the top")
                continue
            if parts[0] != "app":
                continue
            there = parts[1] if len(parts) > 2 else None
            if there not in APP_LAYERS:
                fault(path, line, target, "is not in one of app/'s folders")
                continue
            if there == here:
                continue
            graph[(here, there)] = graph.get((here, there), 0) + 1
            if APP_LAYERS.index(there) < APP_LAYERS.index(here):
                fault(path, line, target, f"runs up from app/{here}/ to app/{there}/")

    if "--graph" in argv:
        for (a, b), n in sorted(graph.items(), key=lambda e: (APP_LAYERS.index(e[0][0]), APP_LAYERS.index(e[0][1]))):
            print(f"app/{a}/ -> app/{b}/: {n}")
    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) run up a layer", file=sys.stderr)
        return 1
    print(f"layers hold: app ({' > '.join(APP_LAYERS)}) > src > engine (... > core > math)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
