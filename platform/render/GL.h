#pragma once
// OpenGL 3.3 core entry points. The GL library exports them directly on Linux (the vendor
// neutral dispatch finds the current context's driver), so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
