/*
 * Draws one axis of the scene with immediate-mode OpenGL: the line, an optional arrow, colour bar
 * and scale, and the name. Draw works out the direction and length once and passes them on; the
 * colour bar, when shown, pushes the scale sideways so that the two do not overlap. A current
 * OpenGL context is needed, and lighting is switched off for lines and text but on for the arrow.
 * The time spent on text is summed up anew in each Draw.
 */
#include "render3d/scene/Axis.h"

#include "foundation/StopWatch.h"
#include "render3d/scene/RasterText.h"
#include "render3d/scene/WindowProjection.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QOpenGLContext>

namespace {

// A rotation that takes z onto the unit direction.
CMatrix ZOnto(const C3DVector& direction) {
    CMatrix frame = CMatrix::Identity();
    // The cross product with y below vanishes for this direction, so it gets its own rotation: -90
    // degrees about x takes z to y.
    if (direction == C3DVector(0.0f, 1.0f, 0.0f)) {
        frame.RotateX(-90.0);
        return frame;
    }
    C3DVector x = direction.Cross(C3DVector(0.0f, 1.0f, 0.0f));
    // Left for a direction of (0, -1, 0), where the cross product is zero and could not be
    // normalised. With x chosen as (1, 0, 0), y becomes (0, 0, 1), which still makes a
    // right-handed frame.
    if (x.Length() == 0.0f)
        x.Set(1.0f, 0.0f, 0.0f);
    x.Normalize();
    C3DVector y = direction.Cross(x);
    y.Normalize();
    const C3DVector columns[3] = {x, y, direction};
    for (int c = 0; c < 3; ++c) {
        // Elements are stored column by column, so the images of x, y and z go into the first
        // three columns. The fourth stays as in the identity.
        frame[c * 4] = columns[c].x;
        frame[c * 4 + 1] = columns[c].y;
        frame[c * 4 + 2] = columns[c].z;
    }
    return frame;
}

} // namespace

void C3DAxis::SetArrowSize(float length, float diameter) {
    // Both values must be positive; otherwise the old pair stays, so length and diameter change
    // together or not at all.
    if (length > 0.0f && diameter > 0.0f) {
        m_arrowLength = length;
        m_arrowDiameter = diameter;
    }
}

void C3DAxis::SetColor(float red, float green, float blue, float alpha) {
    m_color = {red, green, blue, alpha};
    m_scale.SetColor(red, green, blue, alpha);
    m_table.SetColor(C3DColor(red, green, blue, alpha));
}

void C3DAxis::SetFontSize(int32_t size) {
    m_fontSize = size;
    m_scale.SetFontSize(size);
}

void C3DAxis::DrawArrow(const C3DVector& tip, const C3DVector& direction) const {
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricDrawStyle(quadric, GLU_FILL);
    // Saves the enable flags: Draw has lighting off at this point and needs it off again
    // afterwards.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glPushMatrix();
    glTranslatef(tip.x, tip.y, tip.z);
    // Issued after the translation and so applied to the vertices before it: the cone turns about
    // its own base and then moves to the end of the line.
    glMultMatrixf(ZOnto(direction).Data());
    const double radius = m_arrowDiameter * 0.5;
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    // The cone grows along z from its base at the end of the line, so the arrow head reaches
    // beyond the line by its own length.
    gluCylinder(quadric, radius, 0.0, m_arrowLength, 8, 1);
    gluQuadricOrientation(quadric, GLU_INSIDE);
    // Closes the base. The disk's normals point along +z by default, into the cone, so the
    // orientation is reversed to light it from outside.
    gluDisk(quadric, 0.0, radius, 8, 1);
    glPopMatrix();
    gluDeleteQuadric(quadric);
    glPopAttrib();
}

std::wstring C3DAxis::GetLabel() const {
    const std::wstring unit = m_scale.GetUnit();
    // A name "x" with the unit "µm" gives "x [µm]".
    return unit.empty() ? m_name : m_name + L" [" + unit + L"]";
}

void C3DAxis::DrawName(const C3DVector& direction, float length) {
    const CStopWatch preparing;
    C3DRasterText* text =
        C3DRasterTextCache::GetInstance().GetText(m_fontSize, QOpenGLContext::currentContext());
    // The cache's text keeps the last label it drew when it takes none: an axis without a name stays bare.
    if (text && text->SetText(GetLabel())) {
        text->SetColor(m_color[0], m_color[1], m_color[2], m_color[3]);
        // The line ends one extension past the axis, and the name goes one further: with length 10
        // and extension 1 the line ends at 11 and the name is placed at 12.
        const C3DVector at = m_start.Sum(direction.Scaled(length + 2.0 * m_extension));
        const C3DWindowProjection window;
        const auto from = window.Projected(m_start);
        const auto to = window.Projected(at);
        // The anchor depends on how the axis runs on the screen, not in space, so both points are
        // projected to the window first.
        text->SetAnchorFromDirection(from.data(), to.data());
        int32_t placed[2] = {0, 0};
        text->PlaceAt(placed, to.data());
        glPushAttrib(GL_LIGHTING_BIT);
        glDisable(GL_LIGHTING);
        text->Draw();
        glPopAttrib();
    }
    m_textTime += preparing.GetElapsedSeconds();
}

void C3DAxis::Draw() {
    m_textTime = 0.0;
    glColor4fv(m_color.data());
    const C3DVector along = m_end.Difference(m_start);
    const float length = along.Length();
    // An axis without length has no direction, and dividing by it would fail; nothing is drawn,
    // neither scale nor name.
    if (length == 0.0f)
        return;
    const C3DVector direction = along.Quotient(length);
    const float lineLength = m_arrow || m_nameShown ? length + m_extension : length;
    const C3DVector tip = m_start.Sum(direction.Scaled(lineLength));
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    glVertex3f(m_start.x, m_start.y, m_start.z);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();
    if (m_arrow)
        DrawArrow(tip, direction);
    glPopAttrib();

    C3DVector offset;
    if (m_colorBar && m_table.GetCount() > 0) {
        // The colour bar is as wide as a tick is long. The scale below starts from its outer edge;
        // without a bar the offset stays zero and the scale lies on the axis itself.
        offset = m_sideDirection.Scaled(m_scale.GetTickLength());
        m_table.SetRect(C3DRect(m_end, m_end.Sum(offset), m_start.Sum(offset), m_start));
        m_table.Draw();
    }
    if (m_scaleShown) {
        m_scale.SetStart(m_start.Sum(offset));
        m_scale.SetEnd(m_end.Sum(offset));
        m_scale.Draw();
        m_textTime += m_scale.GetTextTime();
    }
    if (m_nameShown)
        DrawName(direction, length);
}
