#pragma once
// Core GL entry points come straight from the vendor-neutral GL library; no loader needed.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
