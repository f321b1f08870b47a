/*
 * Hosts the three calibration pages in one tabbed dialog and decides when each is initialised,
 * left and saved. All of them are given the same spectrophotometer, and the first two also share
 * the calibration object that the dialog owns. A change of tab and the first show both lead to
 * ActivatePage, which tracks the current page and initialises a page at its first visit. Save goes
 * through accept, Apply writes just the laser-line page, and Cancel closes without undoing what
 * was already written.
 */
#include "proppages/PropScanHeadCalibration.h"

#include "devices/logical/MBDCalibration.h"
#include "devices/logical/Spectrophotometer.h"
#include "dialogs/DialogWindow.h"
#include "foundation/gui/ControlId.h"
#include "proppages/PropPageMBDCalibration.h"
#include "proppages/PropPageSetWavelengths.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

CPropScanHeadCalibration::CPropScanHeadCalibration(const QString& caption, QWidget* parent, int startPage,
                                                   CDevice* device)
    : QDialog(parent), m_mbdCalibration(std::make_unique<CMBDCalibration>()), m_opened(3, false),
      m_startPage(startPage) {
    setWindowTitle(caption);
    auto* spectrophotometer = dynamic_cast<CSpectrophotometer*>(device);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_laserLines = new CPropPageSetWavelengths;
    m_calibration = new CPropPageMBDCalibration;
    m_data = new CPropPageMBDDataSheet;
    m_laserLines->SetCalibration(m_mbdCalibration.get());
    m_calibration->SetCalibration(m_mbdCalibration.get());
    m_laserLines->SetSpectrophotometer(spectrophotometer);
    m_calibration->SetSpectrophotometer(spectrophotometer);
    m_data->SetSpectrophotometer(spectrophotometer);
    // The tab order has to match EPage: ActivatePage takes the tab index as the page number and as
    // the index into the three entries of m_opened.
    for (QWidget* page : std::initializer_list<QWidget*>{m_laserLines, m_calibration, m_data})
        m_tabs->addTab(page, page->windowTitle());
    layout->addWidget(m_tabs);

    m_save = new QPushButton(QStringLiteral("Save"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    SetDlgCtrlID(*m_save, kItemSave);
    SetDlgCtrlID(*cancel, kItemCancel);
    SetDlgCtrlID(*m_apply, kItemApply);
    // Saving needs the data page's table: it becomes possible once that page was shown.
    m_save->setEnabled(false);
    m_apply->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this,
            [this] { CDialogWindow::Guarded([this] { m_laserLines->OnApply(); }); });
    m_laserLines->SetModifiedHandler([this](bool modified) { m_apply->setEnabled(modified); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : {m_save, cancel, m_apply})
        row->addWidget(button);
    layout->addLayout(row);
    // Connected after the tabs were added, so the signal for the first added tab does not reach
    // ActivatePage.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { ActivatePage(index); });
}

// Left to the base class, the pages would be deleted after m_mbdCalibration, because members are
// destroyed before QWidget deletes its children.
CPropScanHeadCalibration::~CPropScanHeadCalibration() {
    // The pages go before the calibration they were given.
    delete m_tabs;
}

void CPropScanHeadCalibration::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A later show of the same sheet keeps the page it had.
    if (m_current >= 0)
        return;
    // The start page is held to the existing tabs: 7 becomes 2 and -1 becomes 0. The tab signal
    // comes only when the index changes, so page 0 needs the direct call below; for another page
    // the signal has already done the work and the second call returns at once.
    m_tabs->setCurrentIndex(std::clamp(m_startPage, 0, m_tabs->count() - 1));
    ActivatePage(m_tabs->currentIndex());
}

void CPropScanHeadCalibration::ActivatePage(int index) {
    if (m_current == index || !isVisible() || index < 0)
        return;
    if (m_current == kLaserLinePage)
        CDialogWindow::Guarded([this] { m_laserLines->OnKillActive(); });
    m_current = index;
    if (m_opened[size_t(index)])
        return;
    // Marked before the initialisation runs, so one that fails is not tried again at the next
    // visit.
    m_opened[size_t(index)] = true;
    CDialogWindow::Guarded([this, index] {
        switch (index) {
        case kLaserLinePage:
            m_laserLines->OnInitDialog();
            break;
        case kCalibrationPage:
            m_calibration->OnInitDialog();
            break;
        default:
            m_data->OnInitDialog();
            m_save->setEnabled(true);
            break;
        }
    });
}

void CPropScanHeadCalibration::accept() {
    if (m_laserLines->IsModified())
        CDialogWindow::Guarded([this] { m_laserLines->OnApply(); });
    // An unvisited data page was never initialised, so its save is skipped.
    if (m_opened[kDataPage])
        m_data->OnOK();
    QDialog::accept();
}

void RegisterScanHeadCalibrationSheet() {
    CDialogMakers::Register(CCalibrationDistributor::kScanHeadCalibrationSheetId,
                            [](const platform::DialogRequest& request) {
                                return std::make_unique<CPropScanHeadCalibration>(QStringLiteral("MBCalibration"),
                                                                                  nullptr, 0, request.subject);
                            });
}
