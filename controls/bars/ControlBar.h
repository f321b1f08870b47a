#pragma once
// The base of the dockable panels of the main window: a dock widget that keeps one remembered size for
// each situation (docked top or bottom, docked left or right, floating), is resized by dragging a strip
// along its inner edge (an inverted tracker follows the mouse until the button is released), and
// carries a caption strip with a two-line gripper and two small caption buttons: one hides the bar,
// the other toggles between docked and floating.

#include "controls/bars/BarMessages.h"
#include "foundation/gui/TrackerOverlay.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"

#include <QBasicTimer>
#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGrabWatch;
class QMainWindow;

// An image list of the caption-button icons: image 0 hides, image 1 toggles while docked left or
// right, image 2 while docked top or bottom.
using CLImageList = std::vector<QImage>;

class CLControlBarButton : public QWidget {
public:
    explicit CLControlBarButton(QWidget* parent = nullptr);

    virtual void SetIcon(const QImage& icon, int32_t width, int32_t height);
    const QImage& GetIcon() const { return m_icon; }
    void SetClickHandler(std::function<void()> handler) { m_onClick = std::move(handler); }
    int HoverTimerId() const { return m_hoverTimer.timerId(); }
    bool IsHoverTimerRunning() const { return m_hoverTimer.isActive(); }
    // How often the hover look has been drawn.
    int32_t HoverDraws() const { return m_hoverDraws; }
    bool IsHoverShown() const { return m_hoverShown; }
    // Whether some caption button of the program shows its hover look.
    static bool AnyHover();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnHoverTick();
    bool CursorInside() const;
    void DrawFace(CDC& dc, bool selected);

    int32_t m_iconWidth = 0;
    int32_t m_iconHeight = 0;
    QImage m_icon;
    bool m_pressed = false;
    bool m_flat = true;
    bool m_hoverShown = false;
    int32_t m_hoverDraws = 0;
    QBasicTimer m_hoverTimer;
    std::function<void()> m_onClick;
};

class CLControlBar : public QDockWidget {
public:
    static constexpr UINT kDockBarTop = 59419;
    static constexpr UINT kDockBarLeft = 59420;
    static constexpr UINT kDockBarRight = 59421;
    static constexpr UINT kDockBarBottom = 59422;
    static constexpr UINT kHideButtonId = 99;
    static constexpr UINT kToggleButtonId = 100;
    static constexpr UINT kHideCode = 9;
    static constexpr UINT kToggleCode = 10;

    CLControlBar();
    ~CLControlBar() override;

    // Set before Create.
    bool drawGripper = true;
    // Caption buttons with their tooltips; also toggling by double click.
    bool captionButtons = true;
    int32_t edgeWidth = 4;
    UINT contextMenuId = 0;

    virtual bool Create(QMainWindow* parent, UINT id, const std::wstring& title, int32_t width,
                        int32_t height, DWORD style);
    virtual bool IsFloating() const;
    bool IsHorzDocked() const;
    bool IsVertDocked() const;
    UINT GetDockBarId() const { return m_dockBarId; }
    // The list stays the caller's; answers the previous one.
    const CLImageList* SetImageList(const CLImageList* images);
    void SetFixedSize(bool fixed);
    void HideBar();
    void ShowBar(bool bringForward);
    void SetDockedHeight(int32_t height);

    SIZE GetHorzSize() const { return m_horzSize; }
    SIZE GetVertSize() const { return m_vertSize; }
    SIZE GetFloatSize() const { return m_floatSize; }
    DWORD GetBarStyle() const { return m_barStyle; }
    bool IsTracking() const { return m_tracking; }
    // The sizing strip, in bar coordinates; empty while floating.
    RECT GetEdgeRect() const;
    QWidget* Edge() const;
    // The tracker, in frame coordinates, while it is shown; empty otherwise.
    RECT GetShownTracker() const;
    CLControlBarButton* HideButton() const { return m_hideButton; }
    CLControlBarButton* ToggleButton() const { return m_toggleButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The context menu's entries; a derived bar that names a menu gives them.
    virtual std::vector<platform::MenuItem> ContextMenuItems(UINT /*menuId*/) { return {}; }

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Caption;
    class EdgeStrip;
    friend class EdgeStrip;
    friend class Caption;

    void OnPositionChanged();
    void PlaceCaptionButtons();
    void PlaceEdge();
    void ApplyRememberedSize();
    void OnCaptionCommand(UINT id);
    // Edge tracking, in bar coordinates.
    void StartTracking();
    void TrackTo(POINT point);
    void EndTracking(bool accept);
    void DrawTracker();
    int32_t Thickness() const;
    QMainWindow* Frame() const;

    bool m_tracking = false;
    UINT m_dockBarId = 0;
    int32_t m_minWidth = 50;
    int32_t m_minHeight = 64;
    SIZE m_horzSize{200, 200};
    SIZE m_vertSize{200, 200};
    SIZE m_floatSize{200, 200};
    RECT m_trackerRect{0, 0, 0, 0};
    POINT m_trackStart{0, 0};
    DWORD m_barStyle = 0;
    const CLImageList* m_images = nullptr;
    bool m_fixedSize = false;
    Caption* m_caption = nullptr;
    EdgeStrip* m_edge = nullptr;
    CLControlBarButton* m_hideButton = nullptr;
    CLControlBarButton* m_toggleButton = nullptr;
    QPointer<CTrackerOverlay> m_overlay;
    std::unique_ptr<CGrabWatch> m_grabWatch; // while tracking
};
