#pragma once
// A colour table as the bound 1-D texture of the current context: clamped, filtered as asked and
// shrunk to the largest texture the context takes.

#include <GL/gl.h>
#include <cstdint>
#include <vector>

// The entries are blue, green, red and alpha bytes. The caller deletes the texture.
GLuint BindColorTexture1D(const std::vector<uint32_t>& entries, GLint filter);
