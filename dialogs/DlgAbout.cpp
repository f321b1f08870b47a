/*
 * Shows the product name, version, notice and web link inside a box on a white ground. The
 * constructor lays out the items with the name and version still empty, and OnInitDialog fills
 * them in at each opening, after placing the window and starting the sound.
 */
#include "dialogs/DlgAbout.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "platform/UiHooks.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

CDlgAbout::CDlgAbout(CString versionText, QWidget* parent)
    : CDialogWindow(kId, parent), m_versionText(std::move(versionText)) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    SetDlgCtrlID(*frame, kItemFrame);
    // The frame covers rows 0 to 4 and is created before the labels, so they lie on top of it; OK
    // sits below in row 5.
    Grid().addWidget(frame, 0, 0, 5, 2);
    AddLabel(kItemProduct, QString(), 0, 0, 2)
        ->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold"));
    AddLabel(kItemVersion, QString(), 1, 0, 2);
    AddLabel(0, QString::fromStdWString(kLegalNotice), 2, 0, 2);
    AddLabel(kItemLink, QString::fromStdWString(kWebSite), 3, 0, 2);
    AddButton(IDOK, QStringLiteral("OK"), 5, 1);
    for (QLabel* label : findChildren<QLabel*>())
        label->setContentsMargins(12, 2, 12, 2);
}

// Defined here, where CStaticLink is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CDlgAbout::~CDlgAbout() = default;

void CDlgAbout::OnInitDialog() {
    CDualMonitorPositioning().PlaceWindow(this);
    platform::PlaySoundFile(kSound, true);
    SetItemText(kItemProduct, QStringLiteral("Quorvel Lite"));
    // The limit counts the prefix too: "Version: " takes 9 of the 30 characters, which leaves 21
    // for the version itself.
    SetItemText(kItemVersion,
                QString::fromStdWString((L"Version: " + m_versionText.Str()).substr(0, kMaxChars)));
    // This method runs at each opening, but the label must be turned into a link only once.
    if (!m_link) {
        m_link = std::make_unique<CStaticLink>();
        m_link->SubclassDlgItem(kItemLink, this, kWebSite);
        m_link->SetLinkCursor(QCursor(Qt::PointingHandCursor));
    }
}

void CDlgAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.fillRect(rect(), Qt::white);
}
