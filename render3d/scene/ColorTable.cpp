/*
 * Draws the entries as a bar with an outline over the same four corners, coloured by a 1-D texture
 * whose coordinate OpenGL derives from each vertex's position.
 */
#include "render3d/scene/ColorTable.h"

#include "render3d/scene/ColorTexture.h"

void C3DColorTable::Draw() {
    if (GetEntries().empty())
        return;
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    const GLuint texture = BindColorTexture1D(GetEntries(), GL_LINEAR);

    // s runs from 0 at the fourth corner to 1 at the first: along the axis from its start to its end.
    const C3DVector& from = m_rect.corners[3];
    const C3DVector along = m_rect.corners[0].Difference(from);
    const double squared = along.Dot(along);
    if (squared > 0.0) {
        // Dividing by the squared length gives s = (p - from)·along / |along|². For an edge from y
        // = 0 to y = 2 the plane is (0, 0.5, 0, 0), so y = 1 gets s = 0.5.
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
    // White leaves the texture's colours unchanged where they are modulated.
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
