/*
 * Checks the table of objectives: its column texts, sorting, selection, the mark on one row, the
 * calls to its owner and its commands. Each row carries the ID of its objective as item data, so
 * the tests compare orders as lists of IDs and name the selection by ID, while the mark is
 * addressed by row. The array passed to SetObjectives reaches the rows through OnInitialUpdate the
 * first time and through Refill after that. A recording owner collects the drag and property calls
 * in the order they arrive.
 */
#include "workspace/hardware/ObjectiveListCtrl.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Objective.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/hardware/tests/HardwareTreeFixture.h"

#include <QHeaderView>
#include <QStyle>
#include <QTest>

namespace {

// The values that differ between objectives. The working distance and the two resolutions are the
// same for each one and are set in Add.
struct SObjectiveData {
    const wchar_t* type;
    double magnification;
    double aperture;
    const wchar_t* immersion;
    const wchar_t* coverGlass;
    LONG orderNumber;
};

// Records the IDs it is called with and does nothing else, so no real drag or dialog starts.
class Owner : public CObjectiveListOwner {
public:
    void BeginDragFromTable(LONG number) override { drags.push_back(number); }
    void ShowObjectiveProperties(LONG number) override { properties.push_back(number); }
    std::vector<LONG> drags;
    std::vector<LONG> properties;
};

class ObjectiveListCtrlTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        folder = container.AddDevice(nullptr, CDeviceOwner(new CFolderObjectives));
        window = std::make_unique<QWidget>();
        window->resize(900, 220);
        list = new CObjectiveListCtrl(window.get());
        list->setGeometry(0, 0, 900, 220);
        list->SetOwner(&owner);
    }
    void TearDown() override {
        // The list must go first: it refers to the owner, which is the last member and so would be
        // destroyed before the window.
        window.reset();
        DeviceTest::TearDown();
    }

    CObjective* Add(const SObjectiveData& data) {
        // The container owns the new objective, below the folder; the array and the returned
        // pointer only refer to it.
        auto* objective = static_cast<CObjective*>(container.AddDevice(folder, CDeviceOwner(new CObjective)));
        objective->SetType(data.type);
        objective->SetMagnification(data.magnification);
        objective->SetNumericalAperture(data.aperture);
        objective->SetImmersion(data.immersion);
        objective->SetCoverGlass(data.coverGlass);
        objective->SetFreeWorkingDistance(0.14);
        objective->SetResolutionXY(180.04);
        objective->SetResolutionXZ(501.0);
        objective->SetOrderNumber(data.orderNumber);
        // Appended before the ID is set, so the first objective gets 1 and not 0.
        objectives.push_back(objective);
        // The dialog numbers the objectives from 1 by their places in its table.
        objective->SetID(LONG(objectives.size()));
        return objective;
    }

    // Three objectives; the list shows them after its first update.
    void ShowThree() {
        // The values are chosen to give different orders: by magnification the IDs run 2, 3, 1 and
        // by order number 3, 1, 2.
        Add({L"PL APO", 63, 1.4, L"OIL", L"0.17", 506192});
        Add({L"PL FLUOR", 2.5, 0.07, L"DRY", L"-", 506223});
        Add({L"PL APO", 20, 0.7, L"IMM", L"0.17", 506191});
        list->SetObjectives(objectives);
        list->OnInitialUpdate();
        window->show();
    }

    // The IDs from the top row down, which makes the sort order directly comparable.
    std::vector<LONG> Numbers() const {
        std::vector<LONG> numbers;
        for (int row = 0; row < list->GetRowCount(); ++row)
            numbers.push_back(LONG(list->GetItemData(row)));
        return numbers;
    }
    QPoint StateIconOf(int row) const {
        return list->GetItemRect(row, CListViewExtended::kStateIcon).center();
    }
    void ClickHeader(int column) {
        QHeaderView& header = *list->header();
        // The section's position is taken in the header's viewport, where the click is sent, so it
        // also holds when the header is scrolled.
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 5, header.height() / 2));
    }

    CDeviceTreeContainer container;
    CDevice* folder = nullptr;
    CObjectiveArray objectives;
    std::unique_ptr<QWidget> window;
    CObjectiveListCtrl* list = nullptr;
    Owner owner;
};

TEST_F(ObjectiveListCtrlTest, ColumnsShowTheObjectivesOpticalData) {
    const struct {
        SObjectiveData data;
        const char* name;
        const char* magnification;
        const char* aperture;
        const char* coverGlass;
    } cases[] = {
        {{L"PL APO", 63, 0.5, L"OIL", L"0.17", 1}, "PL APO 63x 0.5 OIL", "63.0", "0.50", "0.17 mm"},
        {{L"PL FLUOR", 2.5, 1.25, L"DRY", L"-", 2}, "PL FLUOR 2.5x 1.25 DRY", "2.5", "1.25", "-  "},
        {{L"N PLAN", 10, 0.25, L"DRY", L"O", 3}, "N PLAN 10x 0.25 DRY", "10.0", "0.25", "O  "},
        {{L"N PLAN", 5, 0.12, L"DRY", L"", 4}, "N PLAN 5x 0.12 DRY", "5.0", "0.12", "  "},
    };
    // In the name the numbers have no trailing zeros (63x, 2.5x), while the columns use fixed
    // decimals: one for the magnification, two for the aperture. A cover glass given as a number
    // gets its unit; "-", "O" and an empty text are followed by two spaces instead.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QStringList texts = CObjectiveListCtrl::ColumnTexts(*Add(each.data));
        // Fatal, because the checks below index the list of texts directly.
        ASSERT_EQ(texts.size(), CObjectiveListCtrl::kColumnCount);
        // Add has already appended the objective, so back() is the one whose texts are checked;
        // the first case expects "1.".
        EXPECT_EQ(texts[0], QStringLiteral("%1.").arg(objectives.back()->GetID()));
        EXPECT_EQ(texts[1], QString::fromUtf8(each.name));
        EXPECT_EQ(texts[2], QString::fromUtf8(each.magnification));
        EXPECT_EQ(texts[3], QString::fromUtf8(each.aperture));
        EXPECT_EQ(texts[5], QString::fromUtf8(each.coverGlass));
        EXPECT_EQ(texts[6], QString::fromUtf8("0.14 \u00B5m"));
        // 180.04 is given and one decimal is shown.
        EXPECT_EQ(texts[7], QStringLiteral("180.0 nm"));
        EXPECT_EQ(texts[8], QStringLiteral("501.0 nm"));
        EXPECT_EQ(texts[9], QString::number(each.data.orderNumber));
    }
}

// "Magnification" and "Free Working distance" were cut at their fixed widths in the program's font.
TEST_F(ObjectiveListCtrlTest, EveryHeaderShowsItsTitleWhole) {
    // The font is enlarged before the list's first update, so widths that suit just the default
    // font would cut the titles.
    QFont large = list->header()->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    list->header()->setFont(large);
    ShowThree();
    QHeaderView& header = *list->header();
    // The style keeps this margin on both sides of a title, so the section must hold the text and
    // twice the margin.
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < CObjectiveListCtrl::kColumnCount; ++column) {
        const QString title = list->headerItem()->text(column);
        EXPECT_GE(header.sectionSize(column), header.fontMetrics().horizontalAdvance(title) + margins)
            << title.toStdString();
    }
}

TEST_F(ObjectiveListCtrlTest, HeaderClicksSortAscendingTheSameWayEachTimeAndKeepTheSelection) {
    ShowThree();
    // The list starts sorted by magnification: 2.5 for ID 2, 20 for ID 3 and 63 for ID 1.
    EXPECT_EQ(list->GetSortColumn(), 2);
    EXPECT_EQ(Numbers(), (std::vector<LONG>{2, 3, 1}));
    list->SelectObjective(3);
    // A name that begins another sorts before it, on every click alike.
    objectives[0]->SetName(L"Plan Apo");
    objectives[1]->SetName(L"Fluotar");
    objectives[2]->SetName(L"Plan");
    // The second click on the same header must not reverse the order. With the new names both
    // clicks give Fluotar, Plan, Plan Apo, which are the IDs 2, 3, 1.
    for (int click = 0; click < 2; ++click) {
        ClickHeader(1);
        EXPECT_EQ(list->GetSortColumn(), 1);
        EXPECT_EQ(Numbers(), (std::vector<LONG>{2, 3, 1})) << "click " << click;
        // The selection follows the objective and not the row it stood in.
        EXPECT_EQ(list->GetSelectedObjective(), 3);
    }
    ClickHeader(9);
    // The order numbers are 506191 for ID 3, 506192 for ID 1 and 506223 for ID 2.
    EXPECT_EQ(Numbers(), (std::vector<LONG>{3, 1, 2}));

    // A refill after the owner's change keeps the selected objective.
    objectives.erase(objectives.begin());
    list->SetObjectives(objectives);
    list->Refill();
    // The refill keeps the sorting by order number, and the remaining objectives keep their IDs
    // although their places in the array have moved.
    EXPECT_EQ(Numbers(), (std::vector<LONG>{3, 2}));
    EXPECT_EQ(list->GetSelectedObjective(), 3);
    list->SetObjectives({});
    list->Refill();
    EXPECT_EQ(list->GetRowCount(), 0);
    // With no rows left there is nothing to select, which is reported as -1.
    EXPECT_EQ(list->GetSelectedObjective(), -1);
}

TEST_F(ObjectiveListCtrlTest, APressOnTheMarkTogglesItAndEveryPressOnARowStartsTheOwnersDrag) {
    ShowThree();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, StateIconOf(1));
    EXPECT_EQ(list->GetMarkedRow(), 1);
    // State picture 2 stands for marked and 1 for unmarked.
    EXPECT_EQ(list->GetStateImage(1), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, StateIconOf(0));
    EXPECT_EQ(list->GetMarkedRow(), 0);
    // At most one row is marked, so marking row 0 has cleared row 1.
    EXPECT_EQ(list->GetStateImage(1), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, StateIconOf(0));
    // A press on the mark of the marked row removes it, and -1 means that no row is marked.
    EXPECT_EQ(list->GetMarkedRow(), -1);
    EXPECT_EQ(list->GetStateImage(0), 1);
    // A press on the row's texts selects it; no mark changes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->GetItemRect(2, CListViewExtended::kLabel).center() + QPoint(300, 0));
    EXPECT_EQ(list->GetMarkedRow(), -1);
    EXPECT_EQ(list->GetSelectedObjective(), Numbers()[2]);
    // The presses on the mark start a drag as well, so the four clicks on rows 1, 0, 0 and 2 give
    // four calls, each with the ID of its row.
    EXPECT_EQ(owner.drags, (std::vector<LONG>{Numbers()[1], Numbers()[0], Numbers()[0], Numbers()[2]}));
    // The dragging state outlasts the release of the button; the test ends it itself before the
    // double click.
    EXPECT_TRUE(list->IsDragging());
    list->SetDragging(false);

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->GetItemRect(1, CListViewExtended::kLabel).center());
    // The double click asks for the properties of the objective in row 1, again by ID.
    EXPECT_EQ(owner.properties, std::vector<LONG>{Numbers()[1]});
    EXPECT_EQ(list->GetMarkedRow(), -1) << "a double click marks only without state pictures";

    list->SetMarkedRow(1);
    list->SelectObjective(Numbers()[2]);
    window->activateWindow();
    SaveArtifact(*window, "objective-list.png");
}

TEST_F(ObjectiveListCtrlTest, CommandsSwitchTheMarkPicturesAndTheViewWithTheirChecks) {
    ShowThree();
    // A mark is set before the pictures are switched off, so the test can follow it from one way
    // of showing it to the other.
    list->SetMarkedRow(0);
    EXPECT_TRUE(list->IsCommandChecked(CObjectiveListCtrl::kToggleStateImages));
    list->OnCommand(CObjectiveListCtrl::kToggleStateImages);
    EXPECT_FALSE(list->IsCommandChecked(CObjectiveListCtrl::kToggleStateImages));
    EXPECT_TRUE(list->GetStateImages().empty());
    // Without state pictures the mark is shown by overlay 1 on the row.
    EXPECT_EQ(list->GetOverlayImage(0), 1);
    // Without state pictures a double click marks.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->GetItemRect(1, CListViewExtended::kLabel).center());
    EXPECT_EQ(list->GetMarkedRow(), 1);
    // The double click moved the mark to row 1, so the overlay of row 0 has to go.
    EXPECT_EQ(list->GetOverlayImage(0), 0);
    list->OnCommand(CObjectiveListCtrl::kToggleStateImages);
    EXPECT_EQ(list->GetStateImages().size(), 2u);
    // Row 1 is still the marked one. Its overlay is removed because the state pictures show the
    // mark again.
    EXPECT_EQ(list->GetOverlayImage(1), 0);

    EXPECT_TRUE(list->IsCommandChecked(CObjectiveListCtrl::kReportFullRowView));
    EXPECT_TRUE(list->IsCommandEnabled(CObjectiveListCtrl::kToggleSelectionToClientWidth));
    list->OnCommand(CObjectiveListCtrl::kReportView);
    EXPECT_TRUE(list->IsCommandChecked(CObjectiveListCtrl::kReportView));
    EXPECT_FALSE(list->GetFullRowSel());
    // Extending the selection to the window's edge is offered only while full rows are selected.
    EXPECT_FALSE(list->IsCommandEnabled(CObjectiveListCtrl::kToggleSelectionToClientWidth));
    // Goes back to full rows first, because the next command is not enabled in the plain report
    // view.
    list->OnCommand(CObjectiveListCtrl::kReportFullRowView);
    list->OnCommand(CObjectiveListCtrl::kToggleSelectionToClientWidth);
    EXPECT_FALSE(list->GetSelectionToClientWidth());
    list->OnCommand(CObjectiveListCtrl::kIconView);
    EXPECT_TRUE(list->IsCommandChecked(CObjectiveListCtrl::kIconView));
    // The views exclude each other: choosing the icons takes the check from the report view.
    EXPECT_FALSE(list->IsCommandChecked(CObjectiveListCtrl::kReportFullRowView));
    // A number that is not one of the list's commands is answered with false.
    EXPECT_FALSE(list->OnCommand(1));
}

} // namespace
