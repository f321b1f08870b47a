#pragma once
// The small light-yellow window with one line of help next to a control, and its holder, which places
// it below its anchor on the screen, or above it when there is no room below. The window closes itself
// when the application is deactivated.

#include "platform/dc/DC.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
// Asks the active window to keep its caption's active look while a help window appears.
constexpr UINT WM_KEEP_CAPTION_ACTIVE = 0x043F;

// Calls its handler whenever the application loses activation, while it lives. One filter on the
// application serves every watch.
class CDeactivationWatch {
public:
    explicit CDeactivationWatch(std::function<void()> onDeactivation);
    ~CDeactivationWatch();
    CDeactivationWatch(const CDeactivationWatch&) = delete;
    CDeactivationWatch& operator=(const CDeactivationWatch&) = delete;

    void Notify() const { m_onDeactivation(); }

private:
    std::function<void()> m_onDeactivation;
};

// The desktop rectangle around a screen point: the geometry of the screen holding it.
RECT DesktopRectAt(POINT point);

class CLWndHelp : public QWidget {
public:
    CLWndHelp();
    ~CLWndHelp() override;

    // Creates the window (hidden) at the rectangle's top-left corner, sized to the text.
    bool Create(QWidget* owner, const RECT& screenRect, const std::wstring& text, const LogFont* font,
                int side);
    // The rectangle's left edge, or its right edge when the text would come within 5 pixels of the
    // desktop's right edge; as wide as the text plus 6 and as high as the text plus 6.
    RECT CalcWindowRect(const RECT& rect) const;
    // Shows or hides the window when it exists; answers whether it has closed itself.
    bool Show(int command);
    bool IsClosed() const { return m_closed; }
    bool IsPainted() const { return m_painted; }
    int GetSide() const { return m_side; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The framed yellow box with the text, drawn once.
    void Paint(CDC& dc);
    void OnDeactivation();

    std::wstring m_text;
    const LogFont* m_font = nullptr;
    int m_side = 2;
    bool m_created = false;
    bool m_painted = false;
    bool m_closed = false;
    QImage m_face;
    CDeactivationWatch m_deactivation{[this] { OnDeactivation(); }};
};

class CLDescriptorYellowHelp {
public:
    static constexpr int kSideAbove = 1;
    static constexpr int kSideBelow = 2;

    CLDescriptorYellowHelp() = default;
    virtual ~CLDescriptorYellowHelp();
    CLDescriptorYellowHelp(const CLDescriptorYellowHelp&) = delete;
    CLDescriptorYellowHelp& operator=(const CLDescriptorYellowHelp&) = delete;

    // Replaces any help window by a new one beside the anchor (screen coordinates) and shows it; false,
    // keeping none, when it cannot be created.
    bool Show(QWidget* owner, const std::wstring& text, const RECT& anchor, const LogFont* font);
    // Drops the window when it reports that it closed itself.
    void ShowWindow(int command);
    void Hide();
    bool IsClosed() const;

    CLWndHelp* Window() const { return m_window.get(); }
    int GetSide() const { return m_side; }

    // The slot of the help window beside the anchor on the desktop, and the side it lies on.
    static RECT Placement(const RECT& anchor, const RECT& desktop, int& side);

private:
    std::unique_ptr<CLWndHelp> m_window;
    int m_side = kSideBelow;
};
