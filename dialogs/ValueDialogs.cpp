/*
 * Three dialogs built in code: one takes a number, one edits eight texts, one paints a message.
 * The opener fills a dialog through its setters before running it, because OnInitDialog copies
 * those members into the items. OnOK reads the items back and ends with IDOK only when the input
 * is accepted; otherwise it returns early and the window stays open. The message dialog has no
 * items and draws its text in the paint event.
 */
#include "dialogs/ValueDialogs.h"

#include "dialogs/DialogValues.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace {

constexpr UINT kHighlightedWarning = 0x800;

QString ToQString(const CString& text) {
    return QString::fromStdWString(text.Str());
}

} // namespace

CDlgEditValues::CDlgEditValues(QWidget* parent) : CDialogWindow(kId, parent) {
    AddLabel(kItemLabel, QString(), 0, 0);
    AddEdit(kItemValue, 0, 1);
    AddLabel(kItemUnit, QString(), 0, 2);
    AddButton(IDOK, QStringLiteral("OK"), 1, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 1, 2);
}

// The fraction is compared with its sign, so only positive values are ever raised. With two
// decimals 1.236 becomes 123.6, is cut to 123, raised to 124 and shown as 1.24; -1.236 becomes
// -123.6, is cut to -123 and stays there, as -1.23. Zero or negative decimals round to a whole
// number.
double CDlgEditValues::RoundForDisplay(double value, int decimals) {
    const double factor = decimals > 0 ? std::pow(10.0, decimals) : 1.0;
    const double scaled = value * factor;
    double whole = std::trunc(scaled);
    if (scaled - whole >= 0.5)
        whole += 1.0;
    return whole / factor;
}

void CDlgEditValues::OnInitDialog() {
    CentreOn(m_centreWindow);
    setWindowTitle(ToQString(m_caption));
    SetItemText(kItemLabel, ToQString(m_label));
    SetItemText(kItemUnit, ToQString(m_unit));
    SetItemText(kItemValue, QString::fromStdWString(dialog_values::Format(
                                RoundForDisplay(m_value, m_decimals), std::max(m_decimals, 0))));
}

void CDlgEditValues::OnOK() {
    double value = 0.0;
    if (!ExchangeDouble(kItemValue, kEditMinimum, kEditMaximum, value))
        return;
    // Kept even when the range check below refuses it, while m_result changes only on acceptance.
    m_value = value;
    if (value < m_lower || value > m_upper) {
        ShowMessageBox(L"Value out of range", nullptr, kHighlightedWarning);
        return;
    }
    m_result = value;
    done(IDOK);
}

CDlgLegendInfo::CDlgLegendInfo(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Legend Info"));
    static const char* const kLabels[kTextCount] = {"User",      "Institute", "Address 1", "Address 2",
                                                    "Comment 1", "Comment 2", "Comment 3", "Comment 4"};
    for (int i = 0; i < kTextCount; ++i) {
        AddLabel(0, QString::fromLatin1(kLabels[i]), i, 0);
        AddEdit(kFirstItem + UINT(i), i, 1, 2)->setMinimumWidth(280);
    }
    AddButton(IDOK, QStringLiteral("OK"), kTextCount, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), kTextCount, 2);
}

void CDlgLegendInfo::OnInitDialog() {
    CDualMonitorPositioning().PlaceWindow(this);
    // Taken before any editing, so the opener can compare GetKeptTexts with GetTexts after OK.
    m_kept = m_texts;
    for (int i = 0; i < kTextCount; ++i)
        SetItemText(kFirstItem + UINT(i), ToQString(m_texts[i]));
}

// Collects into a local array first, so one refused text leaves all eight members as they were.
void CDlgLegendInfo::OnOK() {
    Texts edited;
    for (int i = 0; i < kTextCount; ++i)
        if (!ExchangeText(kFirstItem + UINT(i), kMaxChars, edited[i]))
            return;
    m_texts = edited;
    done(IDOK);
}

void CDlgLegendInfo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        const QWidget* focused = focusWidget();
        platform::ShowHelpContext(focused != nullptr ? GetDlgCtrlID(*focused) : kId);
        return;
    }
    CDialogWindow::keyPressEvent(event);
}

CDLGInfoMessage::CDLGInfoMessage(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Message"));
    resize(300, 120);
}

void CDLGInfoMessage::SetText(const CString& text) {
    m_text = text;
    // Paints synchronously instead of queuing an update, so the text appears even while the opener
    // is busy and handles no events.
    repaint();
}

void CDLGInfoMessage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect().adjusted(10, 10, -10, -10);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, ToQString(m_text));
}
