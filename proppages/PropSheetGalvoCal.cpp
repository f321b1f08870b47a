/*
 * Runs the galvo calibration pages behind one Save and one Cancel button. AddPage wraps the
 * handlers of each page type in an SPage, so that the rest of the sheet can treat them alike.
 * Showing the sheet or changing the tab leads to ActivatePage, which opens a page once, and accept
 * and reject then reach only opened pages. The controller has to be set before the sheet is shown.
 */
#include "proppages/PropSheetGalvoCal.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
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
    m_gain = AddPage(new CPropPageCalGalvoGain);
    m_offset = AddPage(new CPropPageCalGalvoOffset);
    // The zoom offsets only where an offset can be set at all.
    const auto adjustable = [](LONG axis) {
        CScanActuator* actuator = GetScanActuator(axis);
        return actuator != nullptr && actuator->IsOffsetAdjustable();
    };
    if (adjustable(1) || adjustable(2))
        m_offsetZoom = AddPage(new CPropPageCalGalvoOffsZoom);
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

template <class Page> Page* CPropSheetGalvoCal::AddPage(Page* page) {
    m_tabs->addTab(page, page->windowTitle());
    // Pushed in step with addTab, because ActivatePage uses the tab index as the index into
    // m_pages.
    m_pages.push_back({[page] { return page->OnInitDialog(); }, [page] { page->OnOK(); },
                       [page] { page->OnCancel(); }, [page] { return page->OnKillActive(); }});
    return page;
}

void CPropSheetGalvoCal::SetController(CDrvHadrel2Controller* controller) {
    m_gain->SetController(controller);
    m_offset->SetController(controller);
    if (m_offsetZoom != nullptr)
        m_offsetZoom->SetController(controller);
}

void CPropSheetGalvoCal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With start page 1 the tab changes and its signal activates the page, so the second test
    // finds m_current at 1. With start page 0 the tab is already current and no signal comes, so
    // the page is activated directly below.
    if (m_current < 0)
        m_tabs->setCurrentIndex(std::clamp(m_startPage, 0, m_tabs->count() - 1));
    if (m_current < 0)
        ActivatePage(m_tabs->currentIndex());
}

void CPropSheetGalvoCal::ActivatePage(int index) {
    if (m_current == index || !isVisible() || index < 0)
        return;
    // The answer of leave is not used here: the tab has already changed and the switch goes on.
    if (m_current >= 0)
        CDialogWindow::Guarded([this] { m_pages[size_t(m_current)].leave(); });
    m_current = index;
    SPage& page = m_pages[size_t(index)];
    if (page.opened)
        return;
    // page.opened records the attempt, so a page is not opened twice even if it fails; the local
    // opened holds the outcome, and only true keeps the sheet up.
    page.opened = true;
    bool opened = false;
    CDialogWindow::Guarded([&page, &opened] { opened = page.open(); });
    // Closed once the showing is over, as a posted close would.
    if (!opened)
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
}

void CPropSheetGalvoCal::accept() {
    // A page never shown has not been opened, so it has nothing to save and is passed over.
    for (SPage& page : m_pages)
        if (page.opened)
            CDialogWindow::Guarded(page.ok);
    QDialog::accept();
}

void CPropSheetGalvoCal::reject() {
    for (SPage& page : m_pages)
        if (page.opened)
            CDialogWindow::Guarded(page.cancel);
    QDialog::reject();
}

void RegisterGalvoCalibrationSheet() {
    CDialogMakers::Register(CDlgHadrel2Controller::kGalvoSheetId, [](const platform::DialogRequest& request) {
        auto sheet = std::make_unique<CPropSheetGalvoCal>(QStringLiteral("Galvo calibration"), nullptr, 0);
        // A subject of another type gives null here, and the pages are handed that null. This
        // comes before the return because the first showing already opens a page.
        sheet->SetController(dynamic_cast<CDrvHadrel2Controller*>(request.subject));
        return sheet;
    });
}
