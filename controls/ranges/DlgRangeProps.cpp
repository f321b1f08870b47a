/*
 * Builds the range dialog's items on first use, fills them from the stored texts on each run and
 * copies the edits back only on OK. Each run builds before it fills, since filling uses the item
 * pointers.
 */
#include "controls/ranges/DlgRangeProps.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}

template <class Item> Item* MakeItem(QDialog& dialog, UINT id, const QRect& geometry) {
    auto* item = new Item(&dialog);
    SetDlgCtrlID(*item, id);
    item->setGeometry(geometry);
    return item;
}

} // namespace

CLDlgRangeProps::CLDlgRangeProps(QWidget* parent) : QDialog(parent) {}

// The horizontal base is the average letter width, rounded: 52 letters 312 pixels wide give (312 /
// 26 + 1) / 2 = 6, so 30 units become 30 * 6 / 4 = 45 pixels. The vertical base is the font's
// height, with 8 units to it.
QRect CLDlgRangeProps::FromDialogUnits(int x, int y, int width, int height) const {
    const QFontMetrics metrics(font());
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    return QRect(MulDiv(x, baseX, 4), MulDiv(y, baseY, 8), MulDiv(width, baseX, 4), MulDiv(height, baseY, 8));
}

void CLDlgRangeProps::BuildItems() {
    // The first label marks the items as built, so a second run neither creates them again nor
    // connects the buttons twice.
    if (m_beginLabel)
        return;
    setWindowTitle(QString());
    setModal(true);
    setFixedSize(FromDialogUnits(0, 0, 144, 45).size());
    m_beginLabel = MakeItem<QLabel>(*this, IDC_BEGIN_LABEL, FromDialogUnits(5, 9, 20, 12));
    m_endLabel = MakeItem<QLabel>(*this, IDC_END_LABEL, FromDialogUnits(5, 29, 20, 12));
    m_beginEdit = MakeItem<QLineEdit>(*this, IDC_BEGIN, FromDialogUnits(30, 7, 30, 12));
    m_endEdit = MakeItem<QLineEdit>(*this, IDC_END, FromDialogUnits(30, 27, 30, 12));
    m_beginUnit = MakeItem<QLabel>(*this, IDC_BEGIN_UNIT, FromDialogUnits(65, 9, 20, 12));
    m_endUnit = MakeItem<QLabel>(*this, IDC_END_UNIT, FromDialogUnits(65, 29, 20, 12));
    m_ok = MakeItem<QPushButton>(*this, IDC_OK, FromDialogUnits(85, 6, 50, 14));
    m_cancel = MakeItem<QPushButton>(*this, IDC_CANCEL, FromDialogUnits(85, 26, 50, 14));
    QObject::connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

void CLDlgRangeProps::OnInitDialog() {
    // Centred below the anchor, wherever that puts it on the screen.
    const int left = m_anchor.left + (m_anchor.right - m_anchor.left) / 2 - width() / 2;
    // An anchor from 10 to 200 and a dialog 216 pixels wide give 10 + 95 - 108 = -3; the position
    // is not clamped.
    move(left, m_anchor.bottom + 5);
    setWindowTitle(QStringLiteral("Range Properties"));
    m_beginLabel->setText(QStringLiteral("Begin"));
    m_endLabel->setText(QStringLiteral("End"));
    m_beginUnit->setText(ToQString(m_unit));
    m_endUnit->setText(ToQString(m_unit));
    m_ok->setText(QStringLiteral("OK"));
    m_cancel->setText(QStringLiteral("Cancel"));
    // Refilling the edits on each run discards what was typed before a Cancel.
    m_beginEdit->setText(ToQString(m_beginText));
    m_endEdit->setText(ToQString(m_endText));
}

void CLDlgRangeProps::OnOK() {
    // The texts are stored before done ends the dialog, so they are current when DoModal returns.
    m_beginText = m_beginEdit->text().toStdWString();
    m_endText = m_endEdit->text().toStdWString();
    done(IDOK);
}

int CLDlgRangeProps::DoModal() {
    BuildItems();
    OnInitDialog();
    return RunDialog(*this, kTemplateId, {{IDC_BEGIN, m_beginText}, {IDC_END, m_endText}});
}
