/*
 * Lays real check boxes over the cells of a drawn list. SetRows comes first, then InsertColumns,
 * which takes its columns from the first ROI, then FillRows, which hands the entries' boxes to the
 * viewport. From then on PlaceCheckBoxes recomputes their places after resizing and scrolling,
 * because child widgets do not follow the drawn cells by themselves. GetLaserLines is the shared
 * order behind it all: line j belongs to box j and column j + 1.
 */
#include "workspace/hardware/ListViewROIScan.h"

#include "foundation/gui/ControlId.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "workspace/hardware/ListPictures.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QWheelEvent>
#include <fmt/format.h>

CListViewROIScan::CListViewROIScan(QWidget* parent)
    : CListViewExtended(LVS_REPORT | LVS_SMALLICON | LVS_SHOWSELALWAYS, parent) {
    connect(header(), &QHeaderView::sectionResized, this, [this] { PlaceCheckBoxes(true); });
}

// As children of the viewport the boxes would be deleted with it, and then again by their entries'
// unique_ptr. Taking them off the list leaves the entries as sole owners; boxes already gone show
// up as null.
CListViewROIScan::~CListViewROIScan() {
    for (const QPointer<QCheckBox>& box : m_placedBoxes)
        if (box)
            box->setParent(nullptr);
}

// AOTF numbers 0, 1 and 488 with chaser numbers 1 and 592 give three lines: 1, 488 and chaser 592.
std::vector<SROIScanLaserLine> CListViewROIScan::GetLaserLines(const CROI& roi) {
    std::vector<SROIScanLaserLine> lines;
    if (!roi.HasAttachment(u"AOTF_SETTING", CROI::kApplication))
        return lines;
    CROIAttachmentAOTF aotf;
    roi.GetAttachment(aotf);
    CROIAttachmentChaserAOTF chaser;
    roi.GetAttachment(chaser);
    for (const auto& [number, value] : aotf)
        if (number > 0)
            lines.push_back({number, value, false});
    for (const auto& [number, value] : chaser)
        if (number > 1)
            lines.push_back({number, value, true});
    return lines;
}

void CListViewROIScan::OnInitialUpdate() {
    SetNormalImages(RoiPictures(32));
    SetStateImages(RoiStatePictures());
}

void CListViewROIScan::InsertColumns() {
    InsertColumn(0, QStringLiteral("ROIs"), Qt::AlignLeft, 70);
    if (m_rows.empty() || !m_rows.front()->roi)
        return;
    int column = 1;
    for (const SROIScanLaserLine& line : GetLaserLines(*m_rows.front()->roi)) {
        const std::string title = line.chaser        ? fmt::format("Ch {} nm", line.number)
                                  : line.number == 1 ? std::string("IR-Laser")
                                                     : fmt::format("{} nm", line.number);
        // The width allows 16 pixels a character: "488 nm" has six and gets 96.
        InsertColumn(column++, QString::fromStdString(title), Qt::AlignHCenter, 16 * int(title.size()));
    }
}

// Expects an empty list with its columns in place, so that list rows and m_rows share their
// indexes. An entry without a ROI still gets a blank row to keep them in step.
void CListViewROIScan::FillRows() {
    for (size_t r = 0; r < m_rows.size(); ++r) {
        SROIScanRowEntry& entry = *m_rows[r];
        const int row = InsertRow(
            int(r), entry.roi ? QString::fromStdWString(entry.roi->GetName().Str()) : QString(), 0, 1);
        if (!entry.roi)
            continue;
        const std::vector<SROIScanLaserLine> lines = GetLaserLines(*entry.roi);
        for (size_t j = 0; j < lines.size() && j < entry.checkBoxes.size(); ++j) {
            QCheckBox* box = entry.checkBoxes[j].get();
            if (!box)
                continue;
            box->setParent(viewport());
            m_placedBoxes.emplace_back(box);
            box->setText(QString());
            SetDlgCtrlID(*box, kCheckBoxId);
            box->setChecked(lines[j].value > 0);
            box->setGeometry(GetCellRect(row, int(j) + 1));
            // Changing the parent hides a widget, so each box has to be shown again.
            box->show();
        }
    }
}

QRect CListViewROIScan::GetCellRect(int row, int column) const {
    const QRect bounds = GetItemRect(row, kBounds);
    int left = bounds.left();
    for (int c = 0; c < column; ++c)
        left += columnWidth(c);
    const QRect cell(left, bounds.top(), columnWidth(column), bounds.height());
    // The centre of an even width is rounded down, which the + 1 makes up for: a cell from 70 to
    // 165 has its centre at 117, and the box takes 110 to 125, 40 pixels from either edge.
    return QRect(cell.center().x() - kCheckBoxWidth / 2 + 1, cell.top(), kCheckBoxWidth, cell.height());
}

// Places are computed afresh from the current scroll position, so repeated calls do no harm. With
// keepVisibility false, boxes above the top row are hidden and all others shown.
void CListViewROIScan::PlaceCheckBoxes(bool keepVisibility) {
    viewport()->update();
    const int top = GetTopIndex();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        SROIScanRowEntry& entry = *m_rows[r];
        const size_t used =
            entry.roi ? std::min(entry.checkBoxes.size(), GetLaserLines(*entry.roi).size()) : 0;
        for (size_t j = 0; j < used; ++j) {
            QCheckBox* box = entry.checkBoxes[j].get();
            if (!box)
                continue;
            box->setGeometry(GetCellRect(int(r), int(j) + 1));
            if (!keepVisibility)
                box->setVisible(int(r) >= top);
        }
    }
}

void CListViewROIScan::mousePressEvent(QMouseEvent* event) {
    PlaceCheckBoxes(true);
    UINT flags = 0;
    HitTest(event->position().toPoint(), flags);
    // A click on the state picture changes nothing.
    if (flags & LVHT_ONITEMSTATEICON) {
        event->accept();
        return;
    }
    CListViewExtended::mousePressEvent(event);
}

void CListViewROIScan::wheelEvent(QWheelEvent* event) {
    // The base class scrolls from within its wheel handling and so reaches scrollContentsBy, which
    // reads this flag to leave the boxes' visibility alone.
    m_wheeling = true;
    CListViewExtended::wheelEvent(event);
    m_wheeling = false;
    PlaceCheckBoxes(true);
}

void CListViewROIScan::scrollContentsBy(int dx, int dy) {
    // The base class goes first, as the new places depend on its scrolled offset.
    CListViewExtended::scrollContentsBy(dx, dy);
    // Scrolling with the vertical bar hides the boxes of rows scrolled off the top.
    PlaceCheckBoxes(m_wheeling || dy == 0);
}
