#include "render3d/scene/ColorTable.h"

#include <GL/gl.h>
#include <GL/glu.h>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

void C3DColorTable::Draw() {
    if (GetEntries().empty())
        return;
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    std::vector<uint32_t> texels = GetEntries();
    if (maxSize > 0 && GLint(texels.size()) > maxSize) {
        std::vector<uint32_t> scaled(static_cast<size_t>(maxSize));
        gluScaleImage(GL_BGRA, GLint(texels.size()), 1, GL_UNSIGNED_BYTE, texels.data(), maxSize, 1,
                      GL_UNSIGNED_BYTE, scaled.data());
        texels.swap(scaled);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_1D, texture);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage1D(GL_TEXTURE_1D, 0, 4, GLsizei(texels.size()), 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // s runs from 0 at the fourth corner to 1 at the first: along the axis from its start to its end.
    const C3DVector& from = m_rect.corners[3];
    const C3DVector along = m_rect.corners[0].Difference(from);
    const double squared = along.Dot(along);
    if (squared > 0.0) {
        const GLdouble plane[4] = {along.x / squared, along.y / squared, along.z / squared,
                                   -along.Dot(from) / squared};
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGendv(GL_S, GL_OBJECT_PLANE, plane);
        glEnable(GL_TEXTURE_GEN_S);
    }
    glColor4f(m_frameColor.red, m_frameColor.green, m_frameColor.blue, m_frameColor.alpha);
    glBegin(GL_LINE_LOOP);
    for (const C3DVector& corner : m_rect.corners)
        glVertex3f(corner.x, corner.y, corner.z);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_1D);
    glBegin(GL_QUADS);
    for (const C3DVector& corner : m_rect.corners)
        glVertex3f(corner.x, corner.y, corner.z);
    glEnd();
    glDisable(GL_TEXTURE_1D);
    glDeleteTextures(1, &texture);
    glPopAttrib();
}
