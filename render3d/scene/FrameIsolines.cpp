/*
 * Draws what a shared isoline builder has prepared: single segments or whole contours, whichever
 * state the builder is in. The setters make the builder work again when the spacing or the least
 * point count changes, so drawing itself builds nothing. Update picks a coarser step from the time
 * budget during a drag, and Draw uses it for segments only. Colour comes from a 1-D texture looked
 * up by height.
 */
#include "render3d/scene/FrameIsolines.h"

#include "render3d/core/GridData.h"
#include "render3d/core/IsolineBuilder.h"
#include "render3d/scene/ColorTexture.h"

#include <GL/glu.h>
#include <algorithm>
#include <cmath>

bool C3DFrameIsolines::SetBuilder(C3DIsolineBuilder* builder) {
    if (!builder)
        return false;
    m_builder = builder;
    m_builder->BuildSegments(m_spacing, 0.0f, 1.0f, 0.0f);
    return true;
}

void C3DFrameIsolines::SetSpacing(float spacing) {
    // Written as a negated range so that NaN is refused too.
    if (!(spacing >= 0.02f && spacing < 1.0f) || spacing == m_spacing)
        return;
    m_spacing = spacing;
    if (m_builder)
        m_builder->BuildSegments(spacing, 0.0f, 1.0f, 0.0f);
}

void C3DFrameIsolines::SetMinPointCount(float count) {
    if (!(count > 0) || count == m_minPointCount)
        return;
    m_minPointCount = count;
    // Rounds to the nearest whole number: 1.4 becomes 1 and chains nothing, 1.5 becomes 2 and
    // builds the contours.
    if (m_builder && int32_t(count + 0.5f) > 1)
        m_builder->BuildContours();
}

void C3DFrameIsolines::Update() {
    if (!IsInteractive() || !m_builder)
        return;
    const int32_t segments = m_builder->GetSegmentCount();
    // Without a timed picture there is nothing to go by: the step stays.
    const std::optional<uint64_t> budget = DragBudget(uint64_t(segments));
    if (!budget)
        return;
    if (*budget >= uint64_t(segments))
        m_dragStep = 1;
    else
        // With no time left at all a drag draws one segment per level.
        m_dragStep = *budget == 0 ? std::max(segments, 1) : int32_t(double(segments) / double(*budget) + 0.5);
}

void C3DFrameIsolines::Draw() {
    if (!m_builder)
        return;
    const float heightExtent = GetExtent().y;
    const C3DGridData* grid = GetGridData();
    GLuint texture = 0;
    if (grid && grid->GetColorTable() && heightExtent > 0) {
        texture = BindColorTexture1D(grid->GetColorTable()->GetEntries(), GL_NEAREST);
        // Maps height 0 to s = 0 and the full height extent to s = 1.
        const GLdouble plane[4] = {0.0, 1.0 / heightExtent, 0.0, 0.0};
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGendv(GL_S, GL_OBJECT_PLANE, plane);
    }
    glPushAttrib(GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    if (texture)
        glEnable(GL_TEXTURE_1D);
    glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Both directions are divided by the longer side, which keeps the grid's proportions: on a 200
    // x 100 grid x reaches up to 1 and z up to 0.5.
    const float maxSide =
        float(std::max(m_builder->GetGridData()->GetWidth(), m_builder->GetGridData()->GetHeight()));
    if (m_builder->GetState() == C3DIsolineBuilder::kSegmentsBuilt)
        DrawSegments(IsInteractive() ? m_dragStep : 1, maxSide);
    else if (m_builder->GetState() == C3DIsolineBuilder::kContoursBuilt)
        DrawContours(maxSide);
    glPopAttrib();
    glPopAttrib();
    // The texture was bound before the push, so the pop leaves it bound; deleting it then resets
    // the binding to 0.
    glDisable(GL_TEXTURE_1D);
    if (texture)
        glDeleteTextures(1, &texture);
}

void C3DFrameIsolines::DrawSegments(int32_t step, float maxSide) const {
    const float heightExtent = GetExtent().y;
    for (const std::vector<CLineSegment>& level : m_builder->GetSegmentArrays()) {
        glBegin(GL_LINES);
        // The step restarts in each level, so a level with any segments shows at least its first.
        // The lower bound of 1 keeps a step of 0 from looping forever.
        for (size_t i = 0; i < level.size(); i += size_t(std::max(step, 1))) {
            const CLineSegment& segment = level[i];
            glVertex3f(segment.x0 / maxSide, segment.level0 * heightExtent, segment.y0 / maxSide);
            glVertex3f(segment.x1 / maxSide, segment.level1 * heightExtent, segment.y1 / maxSide);
        }
        glEnd();
    }
}

void C3DFrameIsolines::DrawContours(float maxSide) const {
    const float heightExtent = GetExtent().y;
    // The fraction is cut off here: a setting of 2.7 gives 2, and contours of 3 or more points are
    // drawn.
    const int32_t minimum = int32_t(m_minPointCount);
    for (const auto& contour : m_builder->GetContours()) {
        const int32_t count = contour->GetPointCount();
        if (count <= minimum)
            continue;
        const std::vector<float>& xy = contour->GetPoints();
        std::vector<GLfloat> points;
        points.reserve(size_t(count) * 3);
        for (int32_t i = 0; i < count; ++i)
            points.insert(points.end(), {xy[size_t(i) * 2] / maxSide, contour->GetLevel() * heightExtent,
                                         xy[size_t(i) * 2 + 1] / maxSide});
        // A cubic needs four control points, so shorter contours stay polylines, as do all
        // contours during a drag.
        if (!m_smooth || IsInteractive() || count < 4) {
            glBegin(GL_LINE_STRIP);
            for (int32_t i = 0; i < count; ++i)
                glVertex3fv(&points[size_t(i) * 3]);
            glEnd();
            continue;
        }
        // A clamped cubic curve through the points as control points.
        std::vector<GLfloat> knots{0, 0, 0, 0};
        // The knots must number count + 4. For 6 points the inner ones are 1/3 and 2/3, which with
        // four zeros and four ones makes 10. The repeated end knots make the curve start and end
        // on the contour's end points.
        for (int32_t i = 1; i <= count - 4; ++i)
            knots.push_back(float(i) / float(count - 3));
        knots.insert(knots.end(), {1, 1, 1, 1});
        glPushAttrib(GL_ENABLE_BIT);
        // The smooth curve is drawn in the plain white set by Draw, not in the height colours.
        glDisable(GL_TEXTURE_1D);
        GLUnurbs* nurbs = gluNewNurbsRenderer();
        gluNurbsProperty(nurbs, GLU_SAMPLING_TOLERANCE, 10.0f);
        gluBeginCurve(nurbs);
        gluNurbsCurve(nurbs, GLint(knots.size()), knots.data(), 3, points.data(), 4, GL_MAP1_VERTEX_3);
        gluEndCurve(nurbs);
        gluDeleteNurbsRenderer(nurbs);
        glPopAttrib();
    }
}
