#pragma once
// The owner-drawn button of the button bars, panels and dialogs. It keeps a look (normal, checked,
// pressed, each with a hovered variant) that follows the mouse by its type (push, toggle, radio-like),
// paints through its painter in one of two skins, tells its parent of presses and releases with
// WM_NOTIFY, shows a yellow help after the mouse has rested on it and can serve as a drag handle.

#include "controls/ButtonDrawStrategy.h"
#include "controls/YellowHelp.h"
#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/MouseKeys.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr UINT WM_NCHITTEST = 0x0084;
class CLButton : public QWidget {
public:
    enum Type : int32_t { TypePush = 0, TypeToggle = 1, TypeRadio = 2 };

    static constexpr UINT CLBN_RELEASED = 1082;
    static constexpr UINT CLBN_PRESSED = 1083;
    static constexpr UINT CLBN_CHECKED = 1084;
    static constexpr UINT CLBN_DISABLEDCLICK = 128;
    static constexpr UINT kHoverTimerId = 4711;

    CLButton();
    ~CLButton() override;

    // Class 0 is 98 × 98, class 1 48 × 48; false for another class, leaving the outputs alone.
    static bool GetDefaultSize(int32_t sizeClass, int32_t& width, int32_t& height);
    // Creates the button of the size class's default size at the point, as a child of the notify window
    // when the style has WS_CHILD; false for a child without a parent.
    bool CreateAtPoint(DWORD style, int32_t sizeClass, int32_t x, int32_t y, int32_t type, int32_t imageKind,
                       QWidget* notify, UINT id);
    // The same in the rectangle; the painter gets no font.
    bool CreateInRect(DWORD style, int32_t sizeClass, const RECT& rect, int32_t type, int32_t imageKind,
                      QWidget* notify, UINT id);

    void SetFillColor(COLORREF color);
    void SetHoverColor(COLORREF color);
    void SetPressedColor(COLORREF color);
    void SetShadowColor(COLORREF color);
    void SetBorderColor(COLORREF color);
    void SetDarkAccentColor(COLORREF color);
    void SetLightAccentColor(COLORREF color);
    // The font is not owned; it writes the texts only with the use flag 1.
    void SetFont(const LogFont* font, int32_t use);
    void SetFilled(int32_t faceStyle);
    void SetText(const std::wstring& text);
    void SetSubText(const std::wstring& text);
    void SetTextFormat(int32_t anchor);
    void SetTextColor(COLORREF color);
    void SetSubTextColor(COLORREF color);
    // Each image setter applies only to buttons of its image kind.
    void SetBitmap(const QImage& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetBitmapKind1(std::unique_ptr<CEnhMetaFile> metafile, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);
    void SetBitmapKind5(const QImage& up, const QImage& down, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);
    void SetEnabled(bool enabled);
    void SetAutoToggle(bool autoToggle) { m_autoToggle = autoToggle; }
    void SetHelpText(const std::wstring& text) { m_helpText = text; }
    void EnableHoverHelp(bool enable) { m_hoverHelp = enable; }
    void SetDragMode(bool dragMode) { m_dragMode = dragMode; }
    void SetHelpContextId(int32_t id) { m_helpContextId = id; }
    void SetHoverDelay(UINT milliseconds) { m_hoverDelay = milliseconds; }
    void SetDrawingRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Takes the look; under the cursor an enabled button shows its hover variant of looks up to 128.
    void SetState(int32_t look, bool redraw);
    // 1 for the up looks (1, 16, 257), else 2.
    int32_t GetState() const;
    int32_t GetLook() const { return m_look; }
    UINT GetId() const { return m_id; }
    bool IsEnabled() const { return m_enabled; }
    int32_t GetHelpContextId() const { return m_helpContextId; }
    bool IsMouseOver() const { return m_mouseOver; }
    // The point of the last release in drag mode, on the screen.
    POINT GetDropPoint();

    CLButtonDrawStrategy* Painter() const { return m_painter.get(); }
    bool IsHoverTimerRunning() const { return m_hoverTimer != 0; }
    const CLDescriptorYellowHelp* HelpHolder() const { return m_helpHolder.get(); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Creates the window without a painter (the direction pane paints its own way).
    bool CreateWindow(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void Notify(UINT code);
    // Sends the parent the drag handle's position on the screen.
    void SendDragPosition(const QPoint& point);
    void StartDrag();
    void EndDrag(const QPoint& point);
    bool InDragMode() const { return m_dragMode; }

private:
    bool Create(DWORD style, int32_t sizeClass, const RECT& rect, int32_t type, int32_t imageKind,
                QWidget* notify, UINT id, bool withFont);
    void CreateFonts();
    void OnLeftButtonDown();
    void OnLeftButtonUp(const QPoint& point);
    void OnMouseMove(UINT flags, const QPoint& point);
    void OnMouseLeave();
    // Once a modal window that blocked the button's window closes: the leave of a mouse that went away
    // meanwhile was the modal window's and never comes, so the hover look follows the pointer instead,
    // whoever opened the window and whenever.
    void FollowThePointer();
    void OnTimer(UINT id);
    void StartHoverTimer();
    void StopHoverTimer();
    // Stops the hover timer and closes the help.
    void CloseHelp();
    void ReleaseCapture();
    bool CursorInside() const;
    RECT ScreenRect() const;
    // The system button's part: a release inside after a press is a click command to the parent.
    void DefaultPress();
    void DefaultRelease(const QPoint& point);
    // The left button as the window system last reported it.
    static bool LeftButtonHeld();
    // A press whose release went to another window: the look from before it, and no click.
    void TakeBackPress();

    std::unique_ptr<CLButtonDrawStrategy> m_painter;
    QWidget* m_notify = nullptr;
    int32_t m_look = LookNormal;
    int32_t m_previousLook = LookNormal;
    int32_t m_type = TypePush;
    int32_t m_imageKind = ImageNone;
    UINT m_id = 0;
    int32_t m_faceStyle = 0;
    bool m_enabled = true;
    bool m_autoToggle = true;
    std::wstring m_helpText = L"This is a help string";
    bool m_hoverHelp = false;
    UINT m_hoverTimer = 0;
    std::unique_ptr<CLDescriptorYellowHelp> m_helpHolder;
    LogFont m_helpFont;
    LogFont m_textFont;
    UINT m_hoverDelay = 200;
    int32_t m_helpContextId = 0;
    bool m_dragMode = false;
    POINT m_dropPoint{0, 0};
    bool m_mouseOver = false;
    bool m_systemPressed = false;
    // The bar showed its command's state while the button was held: the look is the command's now.
    bool m_lookSetWhileHeld = false;
    QTimer m_hoverClock;
    CDeactivationWatch m_deactivation{[this] { CloseHelp(); }};
};

// The one off-screen buffer that every owner-drawn button paints into.
CDisplayBuffer& SharedButtonBuffer();
