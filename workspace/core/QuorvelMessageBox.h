#pragma once
// The program's own modal message box: an icon centred at the top, a coloured message area with the
// text centred in it, sized to the text and broken into lines only at its spaces, so that a path it names
// stays whole, and one to three buttons along the bottom. Keys answer it whatever its buttons: O and Y the
// first button, C and Esc the second, N the third; Space presses the button with the focus, the first as
// the box opens.
// It opens centred on its parent's window, on the screen when it has none.

#include "Applications/core/FontFactory.h"
#include "workspace/core/BaseDialog.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/MessageBox.h"

#include <QPixmap>
#include <QStringList>
#include <array>

class QPushButton;

class CQuorvelMessageBox : public CBaseDialog {
public:
    static constexpr UINT kFirstButtonId = kMessageBoxFirstButton;
    static constexpr UINT kSecondButtonId = kMessageBoxSecondButton;
    static constexpr UINT kThirdButtonId = kMessageBoxThirdButton;
    static constexpr int32_t kMargin = 5;
    static constexpr int32_t kButtonZone = 50;
    static constexpr int32_t kButtonWidth = 70, kButtonHeight = 30;
    // The empty template's client area: 202 x 100 dialog units of its 8-point font.
    static constexpr int32_t kTemplateWidth = 303, kTemplateHeight = 163;
    // One line narrower than this never wraps: the box widens to it.
    static constexpr int32_t kWrapWidth = 350;
    static constexpr int32_t kIconSize = 32;

    CQuorvelMessageBox(const std::wstring& text, const std::wstring& caption, UINT style,
                       DesktopSize desktop = {}, QWidget* parent = nullptr);
    ~CQuorvelMessageBox() override;

    // Runs the box modally: 20, 21 or 22.
    int Show();

    const SMessageBoxStyle& GetStyle() const { return m_style; }
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetTextColor() const { return m_textColor; }
    // The client rectangle less the icon zone at the top, the button zone at the bottom and margins.
    RECT GetMessageArea() const;
    QPushButton* GetButton(UINT id) const;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SizeToText();
    void CreateButtons();
    void OnCommand(UINT id);

    std::wstring m_text;
    std::wstring m_caption;
    // The text broken into the lines the message area shows.
    QStringList m_lines;
    SMessageBoxStyle m_style;
    COLORREF m_background = 0;
    COLORREF m_textColor = 0;
    QPixmap m_icon;
    std::array<QPushButton*, 3> m_buttons{};
    bool m_thirdButton = false;
    CColorFactory m_colors;
    CFontFactory m_fonts;
};
