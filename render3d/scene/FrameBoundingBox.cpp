/*
 * Draws the twelve edges as one loop on each of the two z faces and four lines joining them.
 */
#include "render3d/scene/FrameBoundingBox.h"

#include <GL/gl.h>

void C3DFrameBoundingBox::Draw() {
    glColor4f(m_color.red, m_color.green, m_color.blue, m_color.alpha);
    const C3DVector corner{m_center.x - m_size.x / 2, m_center.y - m_size.y / 2, m_center.z - m_size.z / 2};
    const float x1 = corner.x + m_size.x;
    const float y1 = corner.y + m_size.y;
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    // Alternate bits at factor 3 give three pixels on and three off.
    glLineStipple(3, 0xAAAA);
    glEnable(GL_LINE_STIPPLE);
    for (const float z : {corner.z, corner.z + m_size.z}) {
        glBegin(GL_LINE_LOOP);
        glVertex3f(corner.x, corner.y, z);
        glVertex3f(x1, corner.y, z);
        glVertex3f(x1, y1, z);
        glVertex3f(corner.x, y1, z);
        glEnd();
    }
    glBegin(GL_LINES);
    for (const auto& [x, y] : {std::pair{corner.x, corner.y}, {x1, corner.y}, {x1, y1}, {corner.x, y1}}) {
        glVertex3f(x, y, corner.z);
        glVertex3f(x, y, corner.z + m_size.z);
    }
    glEnd();
    // The lighting attributes pushed above don't include the stipple switch, so it is turned off
    // by hand.
    glDisable(GL_LINE_STIPPLE);
    glPopAttrib();
}
