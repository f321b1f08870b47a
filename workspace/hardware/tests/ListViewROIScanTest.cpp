/*
 * Checks a list with one row per ROI, in which check boxes owned by the row entries are laid over
 * the cells of the laser lines. The lines map a wavelength to a setting and are written into two
 * attachments of the ROI, from which the list derives its columns and the boxes' checks. Rows have
 * to be added before Show, which builds the window and runs the list's filling steps in order. The
 * boxes take the list's viewport as their parent while they are shown but stay the property of
 * their entries, and the last test checks how the two lifetimes end.
 */
#include "workspace/hardware/ListViewROIScan.h"

#include "platform/testing/QtTestApp.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "workspace/hardware/tests/HardwareTreeFixture.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

using Lines = std::map<int32_t, int32_t>;

// Both attachment types used here take the same pairs of line and setting, so one template serves
// them.
template <class Attachment> void Write(CROI& roi, const Lines& lines) {
    Attachment attachment;
    attachment.insert(lines.begin(), lines.end());
    roi.SetAttachment(attachment, true);
}

class ListViewROIScanTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        // Deletes the list while the entries, boxes and ROIs it points to still exist.
        window.reset();
        WidgetsTest::TearDown();
    }

    // A ROI with the lines and the check boxes the dialog makes for them.
    void AddRow(const wchar_t* name, const Lines* aotf, const Lines& chaser, size_t boxes) {
        // The ROIs and entries are held through pointers, so the addresses handed to the list stay
        // valid when the vectors grow.
        auto& roi = *rois.emplace_back(std::make_unique<CROI>());
        roi.SetName(name);
        // Null means that the ROI has no such attachment at all. The chaser's attachment is always
        // written, even with no lines in it.
        if (aotf)
            Write<CROIAttachmentAOTF>(roi, *aotf);
        Write<CROIAttachmentChaserAOTF>(roi, chaser);
        auto& entry = *entries.emplace_back(std::make_unique<SROIScanRowEntry>());
        entry.roi = &roi;
        for (size_t i = 0; i < boxes; ++i)
            entry.checkBoxes.push_back(std::make_unique<QCheckBox>());
    }

    void Show(int height = 300) {
        window = std::make_unique<QWidget>();
        window->resize(500, height);
        list = new CListViewROIScan(window.get());
        list->setGeometry(0, 0, 500, height);
        list->OnInitialUpdate();
        std::vector<SROIScanRowEntry*> rows;
        for (const auto& entry : entries)
            rows.push_back(entry.get());
        // The order matters: InsertColumns takes its columns from the first of these rows, and
        // FillRows needs both the rows and the columns.
        list->SetRows(rows);
        list->InsertColumns();
        list->FillRows();
        window->show();
    }

    QStringList Headers() const {
        QStringList headers;
        for (int column = 0; column < list->columnCount(); ++column)
            headers << list->headerItem()->text(column);
        return headers;
    }
    QCheckBox& Box(size_t row, size_t index) const { return *entries[row]->checkBoxes[index]; }

    std::vector<std::unique_ptr<CROI>> rois;
    std::vector<std::unique_ptr<SROIScanRowEntry>> entries;
    std::unique_ptr<QWidget> window;
    CListViewROIScan* list = nullptr;
};

TEST_F(ListViewROIScanTest, ColumnsFollowTheFirstROIsLinesAndEachBoxSitsUnderItsOwnLine) {
    const Lines aotf = {{1, 1}, {488, 0}, {561, 3}};
    // The chaser's infrared line gets neither a column nor a box.
    const Lines chaser = {{1, 1}, {488, 1}, {633, 0}};
    AddRow(L"ROI 1", &aotf, chaser, 5);
    AddRow(L"ROI 2", &aotf, chaser, 2);
    Show();
    EXPECT_EQ(Headers(), (QStringList{"ROIs", "IR-Laser", "488 nm", "561 nm", "Ch 488 nm", "Ch 633 nm"}));
    EXPECT_EQ(list->columnWidth(0), 70);
    // Apart from the first column, the width is 16 pixels for each character of the title:
    // "IR-Laser" has 8 and "Ch 488 nm" has 9.
    EXPECT_EQ(list->columnWidth(1), 16 * 8);
    EXPECT_EQ(list->columnWidth(4), 16 * 9);
    EXPECT_EQ(list->GetRowText(1, 0), QString::fromStdWString(rois[1]->GetName().Str()));

    // A box is checked when its line's setting is not 0. In column order the settings are 1, 0, 3
    // from the first attachment and 1, 0 from the chaser's.
    const bool checked[] = {true, false, true, true, false};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        QCheckBox& box = Box(0, i);
        EXPECT_EQ(box.isChecked(), checked[i]);
        EXPECT_EQ(box.parentWidget(), list->viewport());
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.width(), CListViewROIScan::kCheckBoxWidth);
        // The box's middle lies in its own column.
        const int column = list->header()->logicalIndexAt(box.geometry().center().x());
        // Column 0 holds the ROI's name, so box i belongs in column i + 1.
        EXPECT_EQ(column, int(i) + 1);
        EXPECT_EQ(box.geometry().top(), list->GetItemRect(0, CListViewExtended::kBounds).top());
    }
    // A row with fewer boxes fills its first cells only.
    EXPECT_EQ(list->header()->logicalIndexAt(Box(1, 1).geometry().center().x()), 2);
    SaveArtifact(*window, "roi-scan-list.png");

    // Widening a column moves the boxes right of it.
    const int before = Box(0, 2).x();
    list->setColumnWidth(1, list->columnWidth(1) + 40);
    EXPECT_EQ(Box(0, 2).x(), before + 40);
}

TEST_F(ListViewROIScanTest, WithoutAnAOTFSettingOnlyTheROIColumnExists) {
    const Lines chaser = {{488, 1}};
    AddRow(L"plain", nullptr, chaser, 2);
    Show();
    // The chaser's line at 488 gets no column either when the first attachment is absent.
    EXPECT_EQ(Headers(), QStringList{"ROIs"});
    // Without a column for it, the box is never placed in the list and keeps no parent.
    EXPECT_EQ(Box(0, 0).parentWidget(), nullptr);

    // The first list still exists while its entries and boxes are destroyed; Show replaces it
    // afterwards.
    entries.clear();
    Show();
    EXPECT_EQ(Headers(), QStringList{"ROIs"});
    EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(ListViewROIScanTest, ScrollingDownHidesTheBoxesAboveTheTopRowAndBackShowsThem) {
    const Lines aotf = {{488, 1}};
    for (int i = 0; i < 30; ++i)
        AddRow(L"ROI", &aotf, {}, 1);
    Show(200);
    QScrollBar& bar = *list->verticalScrollBar();
    // The test scrolls by 5 rows, so 30 rows must not fit into the height of 200.
    ASSERT_GT(bar.maximum(), 5);
    bar.setValue(5);
    const int top = list->GetTopIndex();
    ASSERT_GT(top, 0);
    // isVisibleTo reports whether the box itself is hidden, not whether it is clipped. Rows below
    // the bottom edge therefore count as visible, and just those above the top row are hidden.
    for (size_t row = 0; row < entries.size(); ++row)
        EXPECT_EQ(Box(row, 0).isVisibleTo(list->viewport()), int(row) >= top) << row;
    bar.setValue(0);
    for (size_t row = 0; row < entries.size(); ++row)
        EXPECT_TRUE(Box(row, 0).isVisibleTo(list->viewport())) << row;
}

TEST_F(ListViewROIScanTest, TheBoxesOutliveTheListAndTheListOutlivesEntriesThatEndFirst) {
    const Lines aotf = {{488, 1}};
    AddRow(L"ROI", &aotf, {}, 1);
    AddRow(L"ROI", &aotf, {}, 1);
    Show();
    // Destroys the second row's entry and box while the list still shows that row; neither this
    // nor deleting the list afterwards may touch them again.
    entries.pop_back();
    window.reset();
    // The list has to release the box before it dies. A widget deletes its children, so a box
    // still attached would be deleted a second time by its entry.
    EXPECT_EQ(Box(0, 0).parentWidget(), nullptr);
    EXPECT_TRUE(Box(0, 0).isChecked());
}

} // namespace
