#pragma once
// Places dialogs and viewer frames on the monitor the operator chose, when two monitors side by side
// make one double-width desktop; on an ordinary desktop nothing moves. The choices live in the main
// frame's surface data.

#include "platform/wintypes.h"

#include <functional>

class CSurfaceData;
class QWidget;

class CDualMonitorPositioning {
public:
    // Dialog monitor choices.
    static constexpr LONG kDialogsLeft = 36190, kDialogsRight = 36191;
    // Viewer monitor choices.
    static constexpr LONG kViewersLeft = 36215, kViewersRight = 36216, kViewersNotChosen = 36217;

    // The desktop's size: the primary screen's virtual desktop unless a test gives its own.
    using DesktopSize = std::function<SIZE()>;

    explicit CDualMonitorPositioning(DesktopSize desktop = {});
    virtual ~CDualMonitorPositioning() = default;

    // The main frame's surface data while the main frame exists; null otherwise.
    static void SetMainSurfaceData(CSurfaceData* data);
    static CSurfaceData* GetMainSurfaceData();

    static bool IsDualMonitorSize(LONG width, LONG height);
    // The primary screen's virtual desktop; 0 x 0 without a screen.
    static SIZE PrimaryDesktopSize();
    // Only while there is a main frame.
    bool IsDualMonitorDesktop() const;
    bool IsDualMonitorDesktopFor(const QWidget* window) const;
    RECT GetDesktopRect() const;
    RECT GetLeftHalfRect() const;
    RECT GetRightHalfRect() const;
    void SetFollowChoice(bool follow) { m_bFollowChoice = follow; }

    // Centres a dialog or small window in the chosen half.
    void PlaceWindow(QWidget* window);
    // Moves a viewer frame into the chosen half when it lies wholly in the other.
    void PlaceViewer(QWidget* window);

private:
    SIZE Desktop() const { return m_desktop(); }

    DesktopSize m_desktop;
    LONG m_dialogMonitor = kDialogsLeft;
    LONG m_viewerMonitor = kViewersNotChosen;
    bool m_bFollowChoice = true;
};
