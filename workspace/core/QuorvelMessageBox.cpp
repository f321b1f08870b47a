#include "workspace/core/QuorvelMessageBox.h"

#include "foundation/gui/CentredOnParent.h"
#include "foundation/gui/ControlId.h"
#include "platform/texts/PaintedTexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

using Style = SMessageBoxStyle;

struct IconLook {
    UINT icon;
    QStyle::StandardPixmap picture;
    COLORREF highlightBackground;
    COLORREF highlightText;
};

constexpr IconLook kLooks[] = {
    {Style::kIconWarning, QStyle::SP_MessageBoxWarning, 0x00FFFF, 0x000000},
    {Style::kIconInformation, QStyle::SP_MessageBoxInformation, 0xFFFFFF, 0xFF0000},
    {Style::kIconQuestion, QStyle::SP_MessageBoxQuestion, 0xFFFFFF, 0xFF0000},
    {Style::kIconError, QStyle::SP_MessageBoxCritical, 0x0000FF, 0xFFFFFF},
};

const IconLook& LookOf(UINT icon) {
    for (const IconLook& look : kLooks)
        if (look.icon == icon)
            return look;
    return kLooks[0];
}

struct ButtonPlace {
    const wchar_t* text;
    UINT id;
};

struct ButtonRow {
    UINT set;
    int32_t width; // of the whole row
    ButtonPlace buttons[3];
};

constexpr ButtonRow kRows[] = {
    {Style::kButtonsOk, 70, {{L"OK", kMessageBoxFirstButton}}},
    {Style::kButtonsOkCancel, 150, {{L"OK", kMessageBoxFirstButton}, {L"Cancel", kMessageBoxSecondButton}}},
    {Style::kButtonsYesNo, 150, {{L"Yes", kMessageBoxFirstButton}, {L"No", kMessageBoxSecondButton}}},
    {Style::kButtonsYesNoCancel,
     230,
     {{L"Yes", kMessageBoxFirstButton},
      {L"No", kMessageBoxThirdButton},
      {L"Cancel", kMessageBoxSecondButton}}},
};

// The text is measured and drawn in the device context's default font.
QFont TextFont() {
    return ToQFont(LogFont{});
}

int32_t WidthOf(const QString& text) {
    return int32_t(std::ceil(QFontMetricsF(TextFont()).horizontalAdvance(text)));
}

// The height of a line of the text: the lines lie one under the other at it, each holding its glyphs whole.
int32_t LineHeight() {
    return int32_t(std::ceil(QFontMetricsF(TextFont()).height()));
}

QStringList WordsOf(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The widest of the text's words: a path is one word, which a line as wide keeps whole.
int32_t WidestWord(const std::wstring& text) {
    int32_t widest = 0;
    for (const QString& word : WordsOf(QString::fromStdWString(text)))
        widest = std::max(widest, WidthOf(word));
    return widest;
}

// The text's lines as the box shows them within the width: each of its own lines filled with words up
// to the width and broken only at spaces, so that a path stays whole, where Qt's word wrap would break
// it after a slash or a hyphen. Only a word wider than the width is broken, where it reaches the width.
QStringList LinesBrokenAtSpaces(const std::wstring& text, int32_t width) {
    QStringList lines;
    for (const QString& own : QString::fromStdWString(text).split(u'\n')) {
        QString line;
        for (const QString& word : WordsOf(own)) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (WidthOf(longer) <= width) {
                line = longer;
                continue;
            }
            if (!line.isEmpty())
                lines.push_back(line);
            // A word wider than the width: on each line as many of its characters as fit.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
            qsizetype start = 0, fitting = 0;
            for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
                if (fitting > start && WidthOf(word.mid(start, end - start)) > width) {
                    lines.push_back(word.mid(start, fitting - start));
                    start = fitting;
                }
                fitting = end;
            }
            line = word.mid(start);
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

CQuorvelMessageBox::CQuorvelMessageBox(const std::wstring& text, const std::wstring& caption, UINT style,
                                       DesktopSize desktop, QWidget* parent)
    : CBaseDialog(0, parent, std::move(desktop)), m_text(text), m_caption(caption), m_style(style) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    resize(kTemplateWidth, kTemplateHeight);
}

CQuorvelMessageBox::~CQuorvelMessageBox() = default;

int CQuorvelMessageBox::Show() {
    if (exec() == QDialog::Accepted)
        return kMessageBoxFirstButton;
    return m_thirdButton ? kMessageBoxThirdButton : kMessageBoxSecondButton;
}

RECT CQuorvelMessageBox::GetMessageArea() const {
    const RECT client = ClientRect();
    return RECT{client.left + 3 * kMargin, client.top + kIconSize + 5 * kMargin, client.right - 3 * kMargin,
                client.bottom - kMargin - kButtonZone};
}

QPushButton* CQuorvelMessageBox::GetButton(UINT id) const {
    for (QPushButton* button : m_buttons)
        if (button && GetDlgCtrlID(*button) == id)
            return button;
    return nullptr;
}

bool CQuorvelMessageBox::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    m_colors.Initialize();
    m_fonts.CreateFonts();
    SizeToText();
    const IconLook& look = LookOf(m_style.icon);
    setWindowTitle(
        QString::fromStdWString(m_caption.empty() ? DefaultMessageBoxCaption(m_style.icon) : m_caption));
    // The text is painted: its description tells it to whatever reads the screen.
    setAccessibleDescription(QString::fromStdWString(m_text));
    m_icon = style()->standardIcon(look.picture, nullptr, this).pixmap(kIconSize, kIconSize);
    m_background = m_style.highlight ? look.highlightBackground : m_colors.GetLightBackgroundColor();
    m_textColor = m_style.highlight ? look.highlightText : 0;
    CreateButtons();
    // The default button holds the focus, so that Space presses it as Return does: Qt's dialog moves the
    // focus to it only where another button comes first in the tab order.
    GetButton(kFirstButtonId)->setFocus();
    return true;
}

void CQuorvelMessageBox::SizeToText() {
    const RECT area = GetMessageArea();
    const int32_t areaWidth = area.right - area.left;
    const int32_t areaHeight = area.bottom - area.top;
    const QFontMetrics metrics(TextFont());
    const int32_t cx = metrics.horizontalAdvance(QString::fromStdWString(m_text));
    const int32_t cy = metrics.height();
    const auto lineFeeds = int32_t(std::count(m_text.begin(), m_text.end(), L'\n'));
    // The area grows to what the text needs, with a margin on each side.
    const int32_t slack = 2 * kMargin;
    const RECT desktop = GetDesktopRect();
    const bool wraps = cx >= kWrapWidth || lineFeeds > 0;
    int32_t lineWidth = areaWidth;
    if (wraps) {
        // The text wraps only at its spaces where the desktop leaves room for its widest word, the
        // window's frame and the box around the area within it.
        const int32_t room = desktop.right - desktop.left - (frameGeometry().width() - areaWidth);
        lineWidth = std::max(areaWidth, std::min(WidestWord(m_text), room));
    } else if (cx > areaWidth) {
        lineWidth = slack + cx;
    }
    m_lines = LinesBrokenAtSpaces(m_text, lineWidth);
    const int32_t need = wraps ? int32_t(m_lines.size()) * LineHeight() + (lineFeeds + 1) * cy : 2 * cy;
    const int32_t w = width() + lineWidth - areaWidth;
    const int32_t h = need > areaHeight ? height() + slack - areaHeight + need : height();
    resize(w, h);
    move((desktop.right - frameGeometry().width()) / 2, (desktop.bottom - frameGeometry().height()) / 2);
    CentreOnParentWindow(*this);
    if (GetMainSurfaceData() != nullptr)
        PlaceWindow(this);
}

void CQuorvelMessageBox::CreateButtons() {
    const ButtonRow* row = &kRows[0];
    for (const ButtonRow& candidate : kRows)
        if (candidate.set == m_style.buttons)
            row = &candidate;
    const int32_t left = (width() - row->width) / 2;
    const int32_t top = height() - 40;
    for (int i = 0; i < 3 && row->buttons[i].text; ++i) {
        const ButtonPlace& place = row->buttons[i];
        auto* button = new QPushButton(QString::fromStdWString(place.text), this);
        SetDlgCtrlID(*button, place.id);
        button->setFont(m_fonts.GetFontTahoma12Bold()->GetQFont());
        button->setGeometry(left + 80 * i, top, kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        button->setDefault(place.id == kFirstButtonId);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, id = place.id] { OnCommand(id); });
        button->show();
        m_buttons[size_t(i)] = button;
    }
    installEventFilter(this);
}

void CQuorvelMessageBox::OnCommand(UINT id) {
    if (id == kFirstButtonId) {
        accept();
    } else if (id == kThirdButtonId) {
        m_thirdButton = true;
        reject();
    } else {
        reject();
    }
}

bool CQuorvelMessageBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return CBaseDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_O:
    case Qt::Key_Y:
        OnCommand(kFirstButtonId);
        return true;
    case Qt::Key_Escape:
    case Qt::Key_C:
        OnCommand(kSecondButtonId);
        return true;
    case Qt::Key_N:
        OnCommand(kThirdButtonId);
        return true;
    default:
        return CBaseDialog::eventFilter(watched, event);
    }
}

void CQuorvelMessageBox::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    const RECT client = ClientRect();
    DrawBackgroundFrame(
        dc, client,
        RECT{client.left + kMargin, client.top + kMargin, client.right - kMargin, client.bottom - kMargin});
    dc.Painter().drawPixmap((client.right - kIconSize) / 2, 10, m_icon);
    const RECT area = GetMessageArea();
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, m_background});
    const LogPen oldPen = dc.SelectPen(LogPen{PS_SOLID, 1, m_background});
    dc.Rectangle(area);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    const int32_t lineHeight = LineHeight();
    int32_t top = area.top + (area.bottom - area.top - int32_t(m_lines.size()) * lineHeight) / 2;
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_background);
    QList<QPair<QString, QRect>> painted;
    for (const QString& line : m_lines) {
        const RECT row{area.left, top, area.right, top + lineHeight};
        dc.DrawText(line.toStdWString(), row, DT_CENTER | DT_SINGLELINE);
        if (!line.isEmpty())
            painted.append({line, dc.TextBounds(line.toStdWString(), row, DT_CENTER | DT_SINGLELINE)});
        top += lineHeight;
    }
    // Where each line lies, for the checks of what a person reads, which cannot see into the painter.
    platform::RecordPaintedTexts(*this, ToQRect(area), painted);
}
