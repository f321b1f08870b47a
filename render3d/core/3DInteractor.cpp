/*
 * Turns mouse input into new view transformations. A button press copies the target's
 * transformation and keeps it as the start of the drag; later moves are computed from that start
 * and the whole distance since the press, so rounding and skipped moves do not add up. Results go
 * to the target first and are then painted at once. The wheel works without a drag, from whatever
 * the target shows at that moment.
 */
#include "render3d/core/3DInteractor.h"

#include "platform/dc/MouseKeys.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr double kDegreesPerPixel = 0.5;
constexpr double kPanPerPixel = 0.005;
constexpr double kZoomPerPixel = 0.001;
constexpr double kZoomPerWheelUnit = 8.333333333333333e-05;
constexpr int32_t kLockMargin = 40;

// Qt may not grant the grab, for instance to a hidden widget, so success is read back from
// mouseGrabber.
bool TakeMouse(QWidget* view) {
    if (!view)
        return false;
    view->grabMouse();
    return QWidget::mouseGrabber() == view;
}

void ReleaseMouse() {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

void Repaint(QWidget* view) {
    if (view)
        view->repaint();
}

} // namespace

void C3DInteractor::SetTarget(CInteractionTranslator* target) {
    // The new reference comes before the old one is released, so setting the same target again
    // cannot drop its last reference in between.
    if (CLValidObject<1>::IsValid(target))
        target->AddRef();
    CInteractionTranslator* previous = m_target;
    m_target = target;
    if (previous)
        previous->Release();
}

C3DInteractionTranslator* C3DInteractor::Target3D() const {
    return CLValidObject<1>::IsValid(m_target) ? dynamic_cast<C3DInteractionTranslator*>(m_target) : nullptr;
}

void C3DInteractor::Hand(C3DInteractionTranslator& target, QWidget* view) {
    target.SetTransformation(m_current);
    Repaint(view);
}

bool C3DInteractor::OnLButtonDown(QWidget* view, const RECT&, UINT flags, POINT point) {
    C3DInteractionTranslator* target = Target3D();
    if (!target)
        return false;
    if (const C3DTransformation* shown = target->GetTransformation())
        m_current = *shown;
    if (!TakeMouse(view))
        return false;
    // The mode is read once per drag; a change of navigation mode takes effect at the next press.
    m_dragMode = target->GetNavigationMode();
    m_axisLock = 0;
    m_press = {int16_t(point.x), int16_t(point.y)};
    // Resetting this lets the first move through instead of comparing it with the end of the
    // previous drag.
    m_last = {-1, -1};
    m_start = m_current;
    ApplyMotion(flags, point);
    target->SetInteractionActive(true);
    Hand(*target, view);
    return false;
}

bool C3DInteractor::OnMouseMove(QWidget* view, const RECT&, UINT flags, POINT point) {
    if (m_dragMode == kIdle || (point.x == m_last.x && point.y == m_last.y))
        return false;
    m_last = point;
    ApplyMotion(flags, point);
    if (C3DInteractionTranslator* target = Target3D()) {
        target->SetInteractionActive(true);
        Hand(*target, view);
    }
    return false;
}

bool C3DInteractor::OnLButtonUp(QWidget* view, const RECT&, UINT, POINT) {
    // Comes before any check, so the grab ends even if the target has gone since the press.
    ReleaseMouse();
    if (m_dragMode == kIdle)
        return false;
    m_dragMode = kIdle;
    if (C3DInteractionTranslator* target = Target3D()) {
        // Cleared before the last repaint, so that one is already painted as inactive. The release
        // point itself is not applied.
        target->SetInteractionActive(false);
        Hand(*target, view);
    }
    return false;
}

bool C3DInteractor::OnMouseWheel(QWidget* view, const RECT&, UINT, DWORD delta, POINT) {
    // The low word is signed: 0xFF88 is -120 and gives Zoom(0.01).
    const int16_t notches = int16_t(delta);
    C3DInteractionTranslator* target = Target3D();
    if (notches != 0 && target) {
        // From what the view shows now: it may have changed since the last drag.
        if (const C3DTransformation* shown = target->GetTransformation())
            m_current = *shown;
        m_current.Zoom(-notches * kZoomPerWheelUnit);
        Hand(*target, view);
    }
    return true;
}

void C3DInteractor::ApplyMotion(UINT flags, POINT point) {
    int32_t dx = int16_t(point.x) - m_press.x;
    int32_t dy = int16_t(point.y) - m_press.y;
    if (flags & MK_SHIFT) {
        // Until an axis is chosen, motion is held at zero while dx and dy differ by at most 5.
        // With dx = 12, dy = 3 horizontal wins; at dx = 12 it then holds up to dy = 91 (52 > 51)
        // and turns vertical at 92.
        if (std::abs(dx - dy) <= 5 && m_axisLock == 0) {
            dx = dy = 0;
        } else if (std::abs(dx) + m_axisLock > std::abs(dy) - m_axisLock) {
            dy = 0;
            m_axisLock = kLockMargin;
        } else {
            dx = 0;
            m_axisLock = -kLockMargin;
        }
    } else {
        m_axisLock = 0;
    }
    const C3DVector& start = m_start.GetRotation();
    // A copy, because SetRotation below changes m_current.
    const C3DVector current = m_current.GetRotation();
    switch (m_dragMode) {
    case kRotateXY:
        m_current.SetRotation(float(start.x + dy * kDegreesPerPixel), float(start.y + dx * kDegreesPerPixel),
                              current.z);
        break;
    case kRotateX:
        m_current.SetRotation(float(start.x + dy * kDegreesPerPixel), current.y, current.z);
        break;
    case kRotateY:
        m_current.SetRotation(current.x, float(start.y + dx * kDegreesPerPixel), current.z);
        break;
    case kPan: {
        const C3DVector& from = m_start.GetTranslation();
        const float x = float(from.x + dx * kPanPerPixel);
        // Window y grows downwards, hence the minus: 200 pixels down lower y by 1.0.
        const float y = float(from.y - dy * kPanPerPixel);
        m_current.SetTranslation(std::clamp(x, -m_panLimits[0], m_panLimits[0]),
                                 std::clamp(y, -m_panLimits[1], m_panLimits[1]),
                                 m_current.GetTranslation().z);
        break;
    }
    case kZoom:
        if (dy != 0) {
            // Without going back to the start, each move would add the whole distance again.
            m_current = m_start;
            m_current.Zoom(double(dy) * kZoomPerPixel);
        }
        break;
    default:
        break;
    }
}
