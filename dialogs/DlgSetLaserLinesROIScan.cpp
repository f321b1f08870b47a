/*
 * Shows a row of check boxes for each scan region that has laser line settings and writes the
 * ticks back to the regions on OK. OnInitDialog builds the list and the rows afresh, and done
 * tears them down again, so both exist only while the dialog is open. The boxes have no line of
 * their own: building and reading both rely on the order CListViewROIScan::GetLaserLines gives.
 */
#include "dialogs/DlgSetLaserLinesROIScan.h"

#include "automation/ModelApplication.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/ROIContainer.h"

#include <QGridLayout>

namespace {

const QColor kLightGrey(0xC0, 0xC0, 0xC0);

// The boxes from the first one on, over the lines that have one (those the list gives a column, in
// its order); the others keep their values. Answers the boxes used.
size_t TakeBoxes(CROIAttachmentLaserLines& lines, bool chaser, const std::vector<SROIScanLaserLine>& boxed,
                 const std::vector<std::unique_ptr<QCheckBox>>& boxes, size_t first) {
    // The two groups share one run of boxes. With two plain lines followed by a chaser line, the
    // first call uses boxes 0 and 1 and answers 2, where the chaser call starts.
    size_t next = first;
    for (const SROIScanLaserLine& line : boxed) {
        if (line.chaser != chaser)
            continue;
        if (next >= boxes.size())
            break;
        const QCheckBox* box = boxes[next++].get();
        // Boxes are made without a parent; one that was never placed in a widget counts as off.
        lines[line.number] = box && box->parentWidget() && box->isChecked() ? 1 : 0;
    }
    return next;
}

} // namespace

CDlgSetLaserLinesROIScan::CDlgSetLaserLinesROIScan(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Set laserlines for ROI Scan"));
    // Room for the buttons below the list.
    Grid().setContentsMargins(20, 20, 20, 12);
    Grid().setVerticalSpacing(20);
    Grid().setColumnStretch(0, 1);
    Grid().setRowStretch(0, 1);
    AddButton(IDOK, QStringLiteral("OK"), 1, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 1, 2);
    resize(420, 260);
}

CDlgSetLaserLinesROIScan::~CDlgSetLaserLinesROIScan() {
    DestroyRows();
}

CROIContainer* CDlgSetLaserLinesROIScan::ScanRegions() {
    CModelApplication* application = CModelApplication::GetInstance();
    CModelScanner* scanner = application ? application->GetScanner() : nullptr;
    return scanner ? &scanner->GetScanRoiContainer() : nullptr;
}

void CDlgSetLaserLinesROIScan::OnInitDialog() {
    DestroyRows();
    m_list = new CListViewROIScan(this);
    SetDlgCtrlID(*m_list, kItemList);
    Grid().addWidget(m_list, 0, 0, 1, 3);
    m_list->show();
    // The boxes are placed in the list's cells as laid out.
    Grid().activate();
    m_list->OnInitialUpdate();
    BuildRows();
    std::vector<SROIScanRowEntry*> rows;
    // The list gets plain pointers, while m_rows keeps the ownership.
    for (const auto& row : m_rows)
        rows.push_back(row.get());
    m_list->SetRows(rows);
    m_list->InsertColumns();
    m_list->FillRows();
    m_list->SetTextBkColor(kLightGrey);
    m_list->SetBkColor(kLightGrey);
}

void CDlgSetLaserLinesROIScan::BuildRows() {
    CROIContainer* regions = ScanRegions();
    CROIs* list = regions ? regions->GetROIs() : nullptr;
    if (!list)
        return;
    for (CROI* roi : *list) {
        // Regions without this attachment get no row, so OnOK leaves them alone.
        if (!roi || !roi->HasAttachment(u"AOTF_SETTING", CROI::kApplication))
            continue;
        auto row = std::make_unique<SROIScanRowEntry>();
        row->roi = roi;
        for (size_t i = 0; i < CListViewROIScan::GetLaserLines(*roi).size(); ++i)
            row->checkBoxes.push_back(std::make_unique<QCheckBox>());
        m_rows.push_back(std::move(row));
    }
}

void CDlgSetLaserLinesROIScan::OnOK() {
    for (const auto& row : m_rows) {
        CROI& roi = *row->roi;
        const std::vector<SROIScanLaserLine> boxed = CListViewROIScan::GetLaserLines(roi);
        CROIAttachmentAOTF aotf;
        // The attachment is read before the boxes are applied, so lines without a box are written
        // back with the values they had.
        roi.GetAttachment(aotf);
        const size_t used = TakeBoxes(aotf, false, boxed, row->checkBoxes, 0);
        roi.SetAttachment(aotf, true);
        CROIAttachmentChaserAOTF chaser;
        roi.GetAttachment(chaser);
        TakeBoxes(chaser, true, boxed, row->checkBoxes, used);
        roi.SetAttachment(chaser, true);
    }
    // The scanner is told once, after all regions are written, and not at all when there was no
    // row.
    if (!m_rows.empty())
        if (CModelApplication* application = CModelApplication::GetInstance())
            if (CModelScanner* scanner = application->GetScanner())
                scanner->MarkRoisChanged();
    done(IDOK);
}

void CDlgSetLaserLinesROIScan::done(int result) {
    CDialogWindow::done(result);
    // OnOK reads the rows before it calls done, so they can go here. The destructor's later call
    // then finds a null list and no rows.
    DestroyRows();
}

void CDlgSetLaserLinesROIScan::DestroyRows() {
    delete m_list;
    m_list = nullptr;
    m_rows.clear();
}
