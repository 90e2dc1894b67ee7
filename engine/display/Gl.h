#pragma once
// OpenGL 3.3 core entry points: the system libGL exports them, so no loader is needed.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

namespace engine::gl {

// Compiles and links a vertex and a fragment shader; returns the program, or 0 with `error` set to
// the driver's log.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// The vertex shader of coloured, textured vertices (position, uv, colour) under one `uMvp`: the UI's
// quads and the particles' billboards share it.
extern const char* const kColouredVertex;

}  // namespace engine::gl
