#pragma once
// The child window in which a floating application shows its images, graphs, tables or a web page.
// It draws nothing itself: it hosts one layouter, gives it the client area, the device context of every
// paint and a 100 ms redraw timer, and routes mouse, key, scroll and command input to the interactor
// that the layouter offers for the point under the mouse. Its picture lives in an off-screen image of
// the client area, which drawing between two paints goes to as well.

#include "foundation/LValidObject.h"
#include "platform/wintypes.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class CApp_ViewerInteractor;
class CApp_ViewerLayouter;
class CDC;
class QScrollBar;

class CApp_ViewerWnd : public QWidget, public CLValidObject<0> {
public:
    static constexpr UINT kPlayTimerId = 12;
    static constexpr int kPlayTimerPeriod = 100;

    // Windows' scroll-bar codes as the layouters handle them.
    static constexpr UINT kLineUp = 0;
    static constexpr UINT kLineDown = 1;
    static constexpr UINT kPageUp = 2;
    static constexpr UINT kPageDown = 3;
    static constexpr UINT kThumbTrack = 5;
    static constexpr UINT kTop = 6;
    static constexpr UINT kBottom = 7;

    // What Windows keeps of a scroll bar.
    struct SScrollInfo {
        int32_t nMin = 0;
        int32_t nMax = 0;
        UINT nPage = 0;
        int32_t nPos = 0;
        int32_t nTrackPos = 0;
    };

    // (false, false): the caller deletes the window and its layouter; (true, true): the window goes
    // once it is destroyed (DestroyWindow) and takes the layouter with it.
    CApp_ViewerWnd(bool deletesItself, bool ownsLayouter, QWidget* parent = nullptr);
    ~CApp_ViewerWnd() override;

    void SetViewer(CApp_ViewerLayouter* layouter);
    // Forgets the layouter without detaching or deleting it: a layouter's destructor calls it.
    void ForgetViewer(CApp_ViewerLayouter* layouter);
    CApp_ViewerLayouter* GetViewer() const { return m_layouter; }
    CApp_ViewerInteractor* GetInteractor() const { return m_interactor; }
    // Takes the layouter's interactor anew: the one held belonged to a decorator the layouter replaced.
    void RefreshInteractor();
    void StartPlayTimer();
    // Moves the window within its parent and gives the layouter the new client area.
    void MoveTo(const RECT& rect);
    // Stops the timer, detaches the layouter and, when the window deletes itself, deletes it later.
    void DestroyWindow();

    // The widget minus the scroll bars shown.
    RECT GetClientRect() const;
    void GetScrollInfo(bool vertical, SScrollInfo& info) const;
    // A bar is shown while its page is smaller than its range.
    void SetScrollInfo(bool vertical, const SScrollInfo& info);

    // The whole client area erased and drawn by the layouter at once.
    void RedrawNow();
    // The same at the next paint: changes arriving before it are drawn once.
    void RedrawSoon();
    // That rectangle drawn by the layouter at once, without erasing.
    void RedrawRectNow(const RECT& rect);
    // Draws on the window between two paints; asked for while the window draws, the window draws its
    // layouter once more instead.
    void DrawOnWindow(const std::function<void(CDC&)>& draw);
    // The window's picture; empty before the first paint or drawing.
    const QImage& GetSurface() const { return m_surface; }

    // The window messages, reached from Qt's events and callable as the messages themselves.
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT position, QWidget* scrollBar);
    void OnHScroll(UINT code, UINT position, QWidget* scrollBar);
    void OnTimer(UINT id);
    void OnDestroy();
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnRButtonDown(UINT flags, POINT point);
    void OnRButtonUp(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    // True when the interactor set the cursor; a window other than this one is left to the default.
    bool OnSetCursor(QWidget* over, UINT hitTest, UINT message);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    bool OnCommand(WPARAM wParam, LPARAM lParam);
    // An embedded browser's back (2) or forward (1) availability.
    void OnCommandStateChange(int32_t command, bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CApp_ViewerLayouter* ValidLayouter() const;
    CApp_ViewerInteractor* ValidInteractor() const;
    void Relayout();
    void PickInteractorAt(POINT point);
    bool SetCursorAt(QWidget* over, UINT hitTest, UINT message, POINT point);
    void Scroll(bool vertical, UINT code, UINT position, QWidget* scrollBar);
    void OnBarAction(bool vertical, int action);
    void PlaceScrollBars();
    bool FitSurface();
    // Runs the layouter's drawing on the picture, once more when a drawing asks for one meanwhile.
    void DrawLayouter(const RECT& rect, bool erase);

    CApp_ViewerLayouter* m_layouter = nullptr;
    CApp_ViewerInteractor* m_interactor = nullptr;
    bool m_ownsLayouter;
    bool m_deletesItself;
    bool m_destroyed = false;
    QBasicTimer m_playTimer;
    std::array<SScrollInfo, 2> m_scrollInfo{};
    std::array<QScrollBar*, 2> m_bars{};
    QImage m_surface;
    bool m_surfaceStale = true;
    bool m_drawing = false;
    bool m_drawAgain = false;
    bool m_sizing = false;
    bool m_sizeAgain = false;
};
