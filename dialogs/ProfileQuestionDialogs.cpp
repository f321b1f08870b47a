/*
 * Builds two fixed-size dialogs whose items stand at pixel positions beside a painted warning
 * icon. The save question reports through its end code plus a flag, and the notice only shows
 * three texts stored beforehand. The icon covers 30 to 62 in both directions, so the labels start
 * at x = 80 to stay clear of it.
 */
#include "dialogs/ProfileQuestionDialogs.h"

#include "foundation/gui/ItemPlacement.h"
#include "platform/UiHooks.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

using item_placement::Place;

void CWarningIconDialog::paintEvent(QPaintEvent* event) {
    // The base paints first, so that the icon lies on top.
    CDialogWindow::paintEvent(event);
    QPainter painter(this);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    icon.paint(&painter, QRect(30, 30, 32, 32));
}

CDlgSaveChanges::CDlgSaveChanges(QWidget* parent) : CWarningIconDialog(kId, parent) {
    setWindowTitle(QString::fromStdWString(platform::ApplicationName()));
    setFixedSize(330, 130);
    Place<QLabel>(*this, 0, {80, 36, 240, 20}, QStringLiteral("Save changes to private profile ?"));
    connect(Place<QPushButton>(*this, IDOK, {40, 88, 80, 26}, QStringLiteral("Yes")), &QPushButton::clicked,
            this, [this] { accept(); });
    connect(Place<QPushButton>(*this, kNo, {128, 88, 80, 26}, QStringLiteral("No")), &QPushButton::clicked,
            this, [this] {
                // Set before the dialog ends, because the end code alone cannot tell "No" from
                // "Cancel"; the opener has to ask IsNoPressed as well.
                m_noPressed = true;
                done(IDCANCEL);
            });
    connect(Place<QPushButton>(*this, IDCANCEL, {216, 88, 80, 26}, QStringLiteral("Cancel")),
            &QPushButton::clicked, this, [this] { reject(); });
}

CDlgPropertyWarning::CDlgPropertyWarning(QWidget* parent) : CWarningIconDialog(kId, parent) {
    setWindowTitle(QStringLiteral("Profile warning"));
    setFixedSize(380, 150);
    // The lines start at 28, 50 and 72; the last ends at 92, above the button at 110.
    for (size_t i = 0; i < kLines.size(); ++i)
        Place<QLabel>(*this, kLines[i], {80, 28 + int(i) * 22, 290, 20}, QString());
    connect(Place<QPushButton>(*this, IDOK, {150, 110, 80, 26}, QStringLiteral("OK")), &QPushButton::clicked,
            this, [this] { accept(); });
}

void CDlgPropertyWarning::SetTexts(const CString& first, const CString& second, const CString& third) {
    // Only stored here; the labels receive the texts in OnInitDialog, so this must be called
    // before that.
    m_texts = {first.Left(kMaxChars), second.Left(kMaxChars), third.Left(kMaxChars)};
}

void CDlgPropertyWarning::OnInitDialog() {
    CDualMonitorPositioning().PlaceWindow(this);
    for (size_t i = 0; i < kLines.size(); ++i)
        SetItemText(kLines[i], QString::fromStdWString(m_texts[i].Str()));
}
