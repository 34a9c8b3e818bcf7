#pragma once
// OpenGL 3.3 core entry points. The desktop links the system's GL library,
// which exports every core function, so no loader is needed; the shader
// sources are written to compile as GLSL ES 3.00 too.

#ifdef __EMSCRIPTEN__
// The browser build: the same calls on WebGL 2.
#include <GLES3/gl3.h>
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<float>(depth));
}
namespace eng::gl {
inline constexpr bool kOnlyGlslEs = true;  // WebGL 2 compiles GLSL ES 3.00 only
}
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
namespace eng::gl {
inline constexpr bool kOnlyGlslEs = false;
}
#endif
