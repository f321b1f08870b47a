/*
 * Uploads the entries as a 1-D texture, scaling a copy down first when the context's size limit is
 * exceeded, and leaves the new texture bound.
 */
#include "render3d/scene/ColorTexture.h"

#include <GL/glu.h>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

GLuint BindColorTexture1D(const std::vector<uint32_t>& entries, GLint filter) {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    std::vector<uint32_t> texels = entries;
    if (maxSize > 0 && GLint(texels.size()) > maxSize) {
        // With a limit of 16384, a table of 65536 entries shrinks to 16384 texels.
        std::vector<uint32_t> scaled(static_cast<size_t>(maxSize));
        gluScaleImage(GL_BGRA, GLint(texels.size()), 1, GL_UNSIGNED_BYTE, texels.data(), maxSize, 1,
                      GL_UNSIGNED_BYTE, scaled.data());
        texels.swap(scaled);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_1D, texture);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    // Just one level is uploaded, so a mipmapping filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage1D(GL_TEXTURE_1D, 0, 4, GLsizei(texels.size()), 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    // Puts back the caller's unpack alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}
