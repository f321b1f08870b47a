/*
 * Compares the desktop's size with a fixed list of double-width sizes and, on a match, moves
 * windows into its left or right half. The size is asked anew on each call, so a changed
 * resolution counts from the next placement. One surface data pointer serves all instances; while
 * the follow flag is set, both placing methods read the operator's choice from it first.
 */
#include "workspace/core/DualMonitorPositioning.h"

#include "workspace/core/SurfaceData.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

constexpr SIZE kDualMonitorSizes[] = {{1280, 480}, {1600, 600},  {2048, 768},
                                      {2304, 864}, {2560, 1024}, {3200, 1200}};

// Not owned: whoever set it has to set null before the data goes.
CSurfaceData* g_mainSurfaceData = nullptr;

} // namespace

SIZE CDualMonitorPositioning::PrimaryDesktopSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {0, 0};
    // The virtual size spans the monitors of the desktop together; size() would give the primary
    // one's alone.
    const QSize size = screen->virtualSize();
    return {size.width(), size.height()};
}

CDualMonitorPositioning::CDualMonitorPositioning(DesktopSize desktop)
    : m_desktop(desktop ? std::move(desktop) : DesktopSize(&PrimaryDesktopSize)) {}

void CDualMonitorPositioning::SetMainSurfaceData(CSurfaceData* data) {
    g_mainSurfaceData = data;
}

CSurfaceData* CDualMonitorPositioning::GetMainSurfaceData() {
    return g_mainSurfaceData;
}

bool CDualMonitorPositioning::IsDualMonitorSize(LONG width, LONG height) {
    return std::any_of(std::begin(kDualMonitorSizes), std::end(kDualMonitorSizes),
                       [&](SIZE size) { return size.cx == width && size.cy == height; });
}

bool CDualMonitorPositioning::IsDualMonitorDesktop() const {
    const SIZE desktop = Desktop();
    return g_mainSurfaceData != nullptr && IsDualMonitorSize(desktop.cx, desktop.cy);
}

bool CDualMonitorPositioning::IsDualMonitorDesktopFor(const QWidget* window) const {
    const SIZE desktop = Desktop();
    return window != nullptr && IsDualMonitorSize(desktop.cx, desktop.cy);
}

RECT CDualMonitorPositioning::GetDesktopRect() const {
    const SIZE desktop = Desktop();
    return {0, 0, desktop.cx, desktop.cy};
}

RECT CDualMonitorPositioning::GetLeftHalfRect() const {
    const SIZE desktop = Desktop();
    return {0, 0, desktop.cx / 2, desktop.cy};
}

RECT CDualMonitorPositioning::GetRightHalfRect() const {
    const SIZE desktop = Desktop();
    return {desktop.cx / 2, 0, desktop.cx, desktop.cy};
}

void CDualMonitorPositioning::PlaceWindow(QWidget* window) {
    if (m_bFollowChoice)
        m_dialogMonitor = g_mainSurfaceData != nullptr ? g_mainSurfaceData->GetMonitorChoice() : kDialogsLeft;
    const SIZE desktop = Desktop();
    if (window == nullptr || !IsDualMonitorSize(desktop.cx, desktop.cy))
        return;
    const QRect frame = window->frameGeometry();
    const LONG half = desktop.cx / 2;
    const LONG offset = m_dialogMonitor == kDialogsRight ? half : 0;
    // At 2560 x 1024 with the right half chosen, a 400 x 300 frame goes to x = 1280 + (1280 - 400)
    // / 2 = 1720, y = 362; one wider than 1280 starts at the half's edge and keeps its top.
    if (frame.width() <= half)
        window->move(offset + (half - frame.width()) / 2, (desktop.cy - frame.height()) / 2);
    else
        window->move(offset, frame.top());
}

void CDualMonitorPositioning::PlaceViewer(QWidget* window) {
    if (m_bFollowChoice) {
        // Without surface data the viewer stays put, whereas PlaceWindow falls back to the left
        // half.
        if (g_mainSurfaceData == nullptr) {
            m_viewerMonitor = kViewersNotChosen;
            return;
        }
        m_viewerMonitor = g_mainSurfaceData->GetMonitorLayout();
    }
    const SIZE desktop = Desktop();
    if (window == nullptr || !IsDualMonitorSize(desktop.cx, desktop.cy))
        return;
    const QRect frame = window->frameGeometry();
    const LONG half = desktop.cx / 2;
    if (m_viewerMonitor == kViewersRight) {
        // A frame across the middle stays: with half = 1280, left 1200 and width 400 end at 1600.
        // A moved one keeps its offset within the half, so left 100 becomes 1380.
        if (frame.left() + frame.width() <= half)
            window->move(frame.left() + half, frame.top());
    } else if (frame.left() >= half) {
        window->move(frame.left() - half, frame.top());
    }
}
