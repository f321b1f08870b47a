/*
 * Sets up and draws three main axes and three scale axes that share ranges, colours and font sizes
 * index by index. Setting a length moves the ends of both axes of that index and re-centres the
 * frame. On drawing, the corners of the box's base are taken to eye space, PlanScales decides from
 * their depths which edges carry the scales, and the chosen scale axes are placed and drawn before
 * the main ones. The time spent on text is summed on the way and handed over as the frame's extra
 * seconds.
 */
#include "render3d/scene/FrameCoordinateSystem.h"

#include "render3d/scene/FrameBoundingBox.h"
#include "render3d/scene/WindowProjection.h"

#include <GL/gl.h>
#include <algorithm>

namespace {

const C3DVector kUnitEnds[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

} // namespace

C3DFrameCoordinateSystem::C3DFrameCoordinateSystem(std::string name) : C3DFrame(std::move(name)) {
    const wchar_t* names[3] = {L"x", L"z", L"y"};
    const C3DVector sides[3] = {{0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
    for (int32_t i = 0; i < 3; ++i) {
        C3DAxis& axis = m_main[size_t(i)];
        axis.SetArrow(true);
        axis.SetArrowSize(0.055f, 0.03f);
        axis.SetExtension(0.1f);
        axis.GetScaleBar().SetAutomaticSpacing(true);
        axis.GetScaleBar().SetLabels(true);
        axis.SetScale(false);
        axis.SetName(names[i]);
        axis.SetEnd(kUnitEnds[i]);
        SetSideDirection(axis, sides[i]);
        C3DAxis& scale = m_scales[size_t(i)];
        scale.SetArrow(false);
        scale.GetScaleBar().SetAutomaticSpacing(true);
        scale.SetScale(true);
        scale.GetScaleBar().SetLabels(true);
        SetRange(i, 0.0, 1.0, 0.0);
    }
    CenterOn(m_center);
}

// Keeps the axis's side and its scale bar's tick direction the same; set one alone and the ticks
// would leave the side the colour bar lies on.
void C3DFrameCoordinateSystem::SetSideDirection(C3DAxis& axis, const C3DVector& direction) {
    axis.SetSideDirection(direction);
    axis.GetScaleBar().SetTickDirection(direction);
}

void C3DFrameCoordinateSystem::SetRange(int32_t axis, double minimum, double maximum, double offset) {
    // Both axes get the range because either may carry the scale, depending on the view.
    for (C3DAxis* a : {&m_main[size_t(axis)], &m_scales[size_t(axis)]}) {
        a->SetMinimum(minimum);
        a->SetMaximum(maximum);
        a->SetOffset(offset);
    }
}

void C3DFrameCoordinateSystem::SetFontSize(int32_t size) {
    for (size_t i = 0; i < 3; ++i) {
        m_main[i].SetFontSize(size);
        m_scales[i].SetFontSize(size);
    }
}

void C3DFrameCoordinateSystem::SetColorTable(int32_t axis, int32_t count, const uint32_t* entries) {
    m_main[size_t(axis)].LoadColorTable(count, entries);
    // Holds only until the next visible draw, where DrawAxes sets it again from the kColorBars
    // flag.
    m_main[size_t(axis)].SetColorBar(true);
}

void C3DFrameCoordinateSystem::SetColor(float red, float green, float blue, float alpha) {
    m_color = {red, green, blue, alpha};
    for (size_t i = 0; i < 3; ++i) {
        m_main[i].SetColor(red, green, blue, alpha);
        m_scales[i].SetColor(red, green, blue, alpha);
    }
}

void C3DFrameCoordinateSystem::SetAxisLength(int32_t axis, float length) {
    // The scale axis takes the same end for now; DrawAxes gives it a new start and end whenever
    // the plan places it.
    const C3DVector end = m_main[size_t(axis)].GetStart().Sum(kUnitEnds[axis].Scaled(length));
    m_main[size_t(axis)].SetEnd(end);
    m_scales[size_t(axis)].SetEnd(end);
    m_center.Set(m_main[0].GetLength() / 2, m_main[1].GetLength() / 2, m_main[2].GetLength() / 2);
    CenterOn(m_center);
}

void C3DFrameCoordinateSystem::SetExtent(const float xyz[3]) {
    for (int32_t i = 0; i < 3; ++i)
        SetAxisLength(i, xyz[i]);
}

int32_t C3DFrameCoordinateSystem::FontSizeFor(float extent) {
    // Each limit belongs to the larger size: 149 gives 12, 150 gives 16, 300 gives 20 and 900
    // gives 30.
    return extent < 150 ? 12 : extent < 300 ? 16 : extent < 900 ? 20 : 30;
}

// Depends on nothing but its arguments. For depths P0 = -5, P1 = -3, P3 = -6 and P2 = -4, P1 is
// nearest: the main x axis carries its scale and the z scale runs from P1 to P2. Of P1's
// neighbours P0 is farther than P2, so the height scale stays on the main axis at the origin, with
// its ticks towards -z.
C3DFrameCoordinateSystem::SScalePlan C3DFrameCoordinateSystem::PlanScales(const std::array<float, 4>& eyeZ,
                                                                          const C3DVector& lengths) {
    SScalePlan plan;
    // The corners in the order searched: P0, P1, P3, P2.
    const int32_t order[4] = {0, 1, 3, 2};
    // Depths that are not above this start value leave nearest at -1, and the plan then shows no
    // scale.
    float nearestZ = -1000000.0f;
    for (size_t i = 0; i < 4; ++i)
        if (eyeZ[i] > nearestZ) {
            nearestZ = eyeZ[i];
            plan.nearest = order[i];
        }
    // The third value belongs to P3 and the fourth to P2; swapping them would put the height scale
    // on the wrong edge.
    const float z0 = eyeZ[0], z1 = eyeZ[1], z3 = eyeZ[2], z2 = eyeZ[3];
    const float lx = lengths.x, ly = lengths.y, lz = lengths.z;
    const C3DVector p1(lx, 0, 0), p2(lx, 0, lz), p3(0, 0, lz);
    const auto place = [&](int32_t scale, const C3DVector& start, const C3DVector& end,
                           const C3DVector& dir) {
        plan.scales[size_t(scale)] = {true, start, end, dir};
    };
    const C3DVector minusX(-1, 0, 0), plusX(1, 0, 0), minusZ(0, 0, -1), plusZ(0, 0, 1);
    switch (plan.nearest) {
    case 0:
        // Both base edges through the origin are main axes, so only the height scale needs an axis
        // of its own, at P1 or P3. Equal depths choose P3.
        plan.mainCarries[0] = plan.mainCarries[2] = true;
        if (z1 < z3)
            place(1, p1, {lx, ly, 0}, minusZ);
        else
            place(1, p3, {0, ly, lz}, minusX);
        break;
    case 1:
        plan.mainCarries[0] = true;
        place(2, p1, p2, plusX);
        // The neighbours are P0 and P2. If P0 is farther, the vertical main axis already stands
        // there; otherwise, also at equal depths, a scale axis goes up from P2.
        if (z0 < z2) {
            plan.mainCarries[1] = true;
            plan.verticalSide = minusZ;
        } else {
            place(1, p2, {lx, ly, lz}, plusX);
        }
        break;
    case 3:
        place(0, p3, p2, plusZ);
        plan.mainCarries[2] = true;
        if (z0 < z2) {
            plan.mainCarries[1] = true;
            plan.verticalSide = minusX;
        } else {
            place(1, p2, {lx, ly, lz}, plusZ);
        }
        break;
    case 2:
        // No main axis touches this corner, so all three scales are separate axes, with ticks
        // pointing out of the box.
        place(0, p3, p2, plusZ);
        place(2, p1, p2, plusX);
        if (z1 < z3)
            place(1, p1, {lx, ly, 0}, plusX);
        else
            place(1, p3, {0, ly, lz}, plusZ);
        break;
    default:
        break;
    }
    return plan;
}

void C3DFrameCoordinateSystem::Draw() {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(1.5f);
    const C3DVector lengths(m_main[0].GetLength(), m_main[1].GetLength(), m_main[2].GetLength());
    DrawAxes(lengths);
    if (m_flags & kBoundingBox) {
        C3DFrameBoundingBox box("BoundingBox");
        box.SetSize(lengths);
        box.SetColor(C3DColor(m_color[0], m_color[1], m_color[2], m_color[3]));
        box.SetCenter(m_center);
        box.Draw();
    }
    glPopAttrib();
    // The line width is not among the pushed attributes, so it is set back to 1 here.
    glLineWidth(1.0f);
}

void C3DFrameCoordinateSystem::DrawAxes(const C3DVector& lengths) {
    // Cleared first, so that a hidden frame or an early return doesn't report the text time of an
    // earlier picture.
    SetExtraSeconds(0.0);
    if (!IsVisible())
        return;
    const C3DWindowProjection window;
    for (C3DAxis& axis : m_main) {
        axis.SetColorBar((m_flags & kColorBars) != 0);
        axis.SetArrow((m_flags & kArrowsAndNames) != 0);
        axis.SetNameShown((m_flags & kArrowsAndNames) != 0);
        // Scales from the last view are switched off; the plan below turns on those this view
        // needs.
        axis.SetScale(false);
    }
    // Colour bars are part of the main axes, so their flag alone draws nothing here.
    if (!(m_flags & (kScalesOnBox | kArrowsAndNames)))
        return;
    double textTime = 0.0;
    if ((m_flags & kBoundingBox) && (m_flags & kScalesOnBox)) {
        const auto origin = window.Projected({0, 0, 0});
        const auto corner = window.Projected({lengths.x, 0, lengths.z});
        SetFontSize(FontSizeFor(std::min(corner[0] - origin[0], corner[1] - origin[1])));
        std::array<float, 4> eyeZ{};
        // The order P0, P1, P3, P2 that PlanScales expects.
        const C3DVector corners[4] = {
            {0, 0, 0}, {lengths.x, 0, 0}, {0, 0, lengths.z}, {lengths.x, 0, lengths.z}};
        for (size_t i = 0; i < 4; ++i)
            eyeZ[i] = window.GetModelView().Transform(corners[i].ToHomogeneous(1.0f))[2];
        const SScalePlan plan = PlanScales(eyeZ, lengths);
        for (size_t i = 0; i < 3; ++i)
            m_main[i].SetScale(plan.mainCarries[i]);
        // Without a new side the axis keeps the one it had.
        if (plan.verticalSide)
            SetSideDirection(m_main[1], *plan.verticalSide);
        for (size_t i = 0; i < 3; ++i) {
            const SScalePlan::SPlaced& placed = plan.scales[i];
            if (!placed.shown)
                continue;
            C3DAxis& scale = m_scales[i];
            scale.SetStart(placed.start);
            scale.SetEnd(placed.end);
            SetSideDirection(scale, placed.direction);
            scale.Draw();
            textTime += scale.GetTextTime();
        }
    }
    for (C3DAxis& axis : m_main) {
        axis.Draw();
        textTime += axis.GetTextTime();
    }
    SetExtraSeconds(textTime);
}
