/*
 * Turns a drag with the left button into the section position in the display state, kept as
 * fractions of the image's width and height. The press draws a cross in XOR, each move either
 * shifts that cross or stores the position and refreshes the window, and the release stores the
 * final position. Drawing the same XOR cross twice removes it, so m_lastCross must name the place
 * where the cross stands, or kNoCross when there is none to remove. The model and the pane must be
 * set before the events.
 */
#include "viewer/miv/MIVOrthoInteractor.h"

#include "foundation/gui/DrawHelpers.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "viewer/miv/MIVInteractionModel.h"
#include "viewer/miv/PaneImage.h"

#include <chrono>
#include <cmath>

namespace {

uint32_t SteadyTicks() {
    // The count wraps after about 49.7 days; the unsigned subtraction in OnMouseMove still gives
    // the right time across the wrap.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

CMIVOrthoInteractor::TickSource& Ticks() {
    static CMIVOrthoInteractor::TickSource source = SteadyTicks;
    return source;
}

bool Inside(const RECT& rect, POINT point) {
    // Right and bottom are excluded, so an empty rectangle holds no point and StorePosition never
    // divides by zero.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

CMIVOrthoInteractor::TickSource CMIVOrthoInteractor::SetTickSource(TickSource source) {
    return std::exchange(Ticks(), source ? std::move(source) : SteadyTicks);
}

void CMIVOrthoInteractor::DrawCross(const RECT& rect, POINT point) {
    // A point outside the pane draws nothing, which is also how kNoCross is passed over without a
    // case of its own.
    if (!m_model || !Inside(rect, point))
        return;
    m_model->PaintOnView([&](CDC& dc, const RECT&) {
        DrawXORLine(dc, POINT{rect.left, point.y}, POINT{rect.right, point.y});
        DrawXORLine(dc, POINT{point.x, rect.top}, POINT{point.x, rect.bottom});
        // The ticks reach 5 pixels beyond the lines.
        return RECT{rect.left - 6, rect.top - 6, rect.right + 6, rect.bottom + 6};
    });
}

bool CMIVOrthoInteractor::OnLButtonDown(QWidget*, const RECT& rect, UINT, POINT point) {
    m_dragging = true;
    m_lastCross = point;
    m_lastTick = Ticks()();
    DrawCross(rect, point);
    return true;
}

bool CMIVOrthoInteractor::OnMouseMove(QWidget*, const RECT& rect, UINT, POINT point) {
    if (!m_dragging || !m_model)
        return true;
    const uint32_t elapsed = Ticks()() - m_lastTick;
    const double distance = std::hypot(double(point.x) - m_lastCross.x, double(point.y) - m_lastCross.y);
    const double speed = elapsed == 0 ? 0.0 : distance / (elapsed / 1000.0);
    // 300 pixels in 2500 ms are 120 pixels per second, so only the cross moves; in 1000 ms they
    // are 300 and the position is stored. A time of 0 counts as speed 0. A preview leaves
    // m_lastTick alone, so the time runs on from the last attempt to store, while the distance
    // starts at the last cross.
    if (distance >= kPreviewDistance && speed <= kPreviewSpeed) {
        // The first call removes the old cross by drawing it again, the second draws the new one.
        DrawCross(rect, m_lastCross);
        DrawCross(rect, point);
        m_lastCross = point;
        return true;
    }
    m_lastTick = Ticks()();
    if (StorePosition(rect, point)) {
        m_model->UpdateGUI();
        m_model->RefreshWindow();
        m_lastCross = POINT{kNoCross, kNoCross};
        // Read again after the refresh, so that the time it took does not make the next move look
        // slow.
        m_lastTick = Ticks()();
    }
    return true;
}

bool CMIVOrthoInteractor::OnLButtonUp(QWidget*, const RECT& rect, UINT, POINT point) {
    m_dragging = false;
    if (!m_model)
        return true;
    m_model->GetState().SetInteracting(false);
    // Removes the cross still drawn before the release stores its position.
    DrawCross(rect, m_lastCross);
    if (StorePosition(rect, point))
        m_model->RefreshWindow();
    m_lastCross = POINT{0, 0};
    return true;
}

bool CMIVOrthoInteractor::StorePosition(const RECT& rect, POINT point) {
    if (!m_pane)
        return false;
    CMIVContext& context = m_model->GetContext();
    CNDMultiDimImage* image = PaneImage(context, *m_pane);
    if (!image)
        return false;
    const RECT place = PaneImagePlace(context, rect, *image);
    const int32_t index = m_pane->GetDescr().paneIndex;
    if (!Inside(place, point))
        return false;
    // Measured against the image's place in the pane, not the pane: with the image from x = 100 to
    // 300, x = 150 gives 0.25.
    const float fx = float(point.x - place.left) / float(place.right - place.left);
    const float fy = float(point.y - place.top) / float(place.bottom - place.top);
    std::array<float, 3> cross = m_model->GetState().GetOrthoCross();
    // Each section pane sets the two components it shows and keeps the third, which is why the
    // stored cross is read first. A pane of any other index stores nothing.
    switch (index) {
    case 0:
        cross[0] = fx;
        cross[1] = fy;
        break;
    case 1:
        cross[2] = fx;
        cross[1] = fy;
        break;
    case 2:
        cross[0] = fx;
        cross[2] = fy;
        break;
    default:
        return false;
    }
    m_model->GetState().SetOrthoCross(cross);
    return true;
}
