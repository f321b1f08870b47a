#include "proppages/PropSheetGalvoCal.h"

#include "dialogs/DialogWindow.h"
#include "dialogs/DlgHadrel2Controller.h"
#include "drivers/scanhead/DrvHadrel2Controller.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/DialogMakers.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

CPropSheetGalvoCal::CPropSheetGalvoCal(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_startPage(startPage) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_gain = new CPropPageCalGalvoGain(m_tabs);
    m_tabs->addTab(m_gain, m_gain->windowTitle());
    layout->addWidget(m_tabs);
    // The buttons are the dialog's items 1 and 2, where the sheet's own OK and Cancel are.
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgCtrlID(*save, kItemSave);
    SetDlgCtrlID(*cancel, kItemCancel);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { ActivatePage(index); });
}

void CPropSheetGalvoCal::SetController(CDrvHadrel2Controller* controller) {
    m_gain->SetController(controller);
}

void CPropSheetGalvoCal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_current < 0)
        m_tabs->setCurrentIndex(std::clamp(m_startPage, 0, m_tabs->count() - 1));
    if (m_current < 0)
        ActivatePage(m_tabs->currentIndex());
}

void CPropSheetGalvoCal::ActivatePage(int index) {
    if (m_current == index || !isVisible())
        return;
    if (m_current == 0)
        CDialogWindow::Guarded([this] { m_gain->OnKillActive(); });
    m_current = index;
    if (index != 0 || m_gainOpened)
        return;
    m_gainOpened = true;
    bool opened = false;
    CDialogWindow::Guarded([this, &opened] { opened = m_gain->OnInitDialog(); });
    // Closed once the showing is over, as a posted close would.
    if (!opened)
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
}

void CPropSheetGalvoCal::accept() {
    if (m_gainOpened)
        CDialogWindow::Guarded([this] { m_gain->OnOK(); });
    QDialog::accept();
}

void CPropSheetGalvoCal::reject() {
    if (m_gainOpened)
        CDialogWindow::Guarded([this] { m_gain->OnCancel(); });
    QDialog::reject();
}

void RegisterGalvoCalibrationSheet() {
    CDialogMakers::Register(CDlgHadrel2Controller::kGalvoSheetId, [](const platform::DialogRequest& request) {
        auto sheet = std::make_unique<CPropSheetGalvoCal>(QStringLiteral("Galvo calibration"), nullptr, 0);
        sheet->SetController(dynamic_cast<CDrvHadrel2Controller*>(request.subject));
        return sheet;
    });
}
