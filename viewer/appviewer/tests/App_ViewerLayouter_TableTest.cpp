/*
 * Follows measured results on their way into a grid. A validator turns a quantification into a
 * tree of channel, element and entry tables and publishes it as an id with a stamp; a layouter
 * flattens that tree into named cells, which a grid control shows. The first fixture fills the
 * tree by hand and tests the layouter alone, while the second sets the validator on the host's
 * change manager and watches both work together. Tables and quantifications are looked up by id in
 * managers, so these must exist and know the object before a description is published.
 */
#include "viewer/appviewer/App_ViewerLayouter_Table.h"

#include "Applications/core/App_GridControlWnd.h"
#include "Applications/core/App_ViewGridControl.h"
#include "Applications/core/QuantificationManager.h"
#include "viewer/appviewer/App_SubValidator_TabelCreate.h"

#include "automation/reports/App_QuantTable.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using SDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

struct TableHost : TestSubject {
    TableHost() {
        description = GetOwnSubject().AddParamTyped<SDescription>(L"TableDescription", SDescription());
    }
    uint32_t description;
};

struct SEntry {
    const wchar_t* name;
    const wchar_t* value;
    COLORREF colour;
};

class TableLayouterTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The manager has to exist before a name is registered, and it must hold the table under
        // the id before Publish hands that id out.
        m_tables = CApp_TableManager::CreateInstance();
        m_tableId = m_tables->RegisterName(L"TableLayouterTest");
        m_tables->SetObject(m_tableId, &m_table);
        m_layouter.SetTableId(m_host.description);
        m_host.GetOwnChangeManager().AddObserver(&m_layouter);
    }
    void TearDown() override {
        // The layouter is cut off from window and host first, so nothing asks for the table once
        // its manager is released.
        m_window.SetViewer(nullptr);
        m_host.GetOwnChangeManager().RemoveObserver(&m_layouter);
        CApp_TableManager::ReleaseInstance();
        WindowFixture::TearDown();
    }
    // A channel table with element tables of the given entries.
    void AddChannel(int32_t position, const CString& head, const std::vector<std::vector<SEntry>>& elements) {
        auto channel = m_table.GetTableAccess()->AddTable(position);
        channel->SetHead(head, L"");
        for (size_t e = 0; e < elements.size(); ++e) {
            // Positions count from 0 and titles from 1, so position 0 becomes "Element 1". The
            // unit of the entries is left empty.
            auto element = channel->AddTable(int32_t(e));
            CString name;
            name.Format(L"Element %d", int(e + 1));
            element->SetHead(name, L"");
            for (const SEntry& entry : elements[e])
                element->AddEntry()->SetValues(entry.name, entry.value, L"", entry.colour);
        }
    }
    // The id stays the same for the whole test. Raising the version makes the description differ
    // from the last one, so that new table contents count as a change.
    void Publish() { m_host.Set(m_host.description, SDescription{m_tableId, ++m_version}); }
    // The layouter keeps its whole result in one nested subject: MaxRows, MaxColumns and one
    // parameter for each cell, named by row and column.
    CLSubject Cells() {
        CLSubject cells;
        m_layouter.GetOwnSubject().GetValue(m_layouter.GetTableParamId(), cells);
        return cells;
    }
    // Rows and columns count from 1. A missing cell fails the test, yet an entry is still
    // returned, since ASSERT cannot be used in a function that returns a value.
    CGridEntry CellAt(int row, int column) {
        CGridEntry cell;
        EXPECT_TRUE(Cells().GetValueByName(CApp_BaseTable::CellName(row, column), cell))
            << row << "," << column;
        return cell;
    }

    TableHost m_host;
    CApp_QuantTable m_table{2};
    CApp_TableManager* m_tables = nullptr;
    int32_t m_tableId = 0;
    uint32_t m_version = 0;
    CApp_ViewerLayouter_Table m_layouter;
    CApp_ViewerWnd m_window{false, false};
};

TEST_F(TableLayouterTest, OneChannelOfTwoElementsGivesTitlesNamesAndValues) {
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    AddChannel(0, L"Channel 1",
               {{{L"Area", L"12", red}, {L"Mean", L"3.5", red}, {L"Max", L"40", red}},
                {{L"Area", L"7", white}, {L"Mean", L"1.25", white}, {L"Max", L"9", white}}});
    Publish();
    const CLSubject cells = Cells();
    int rows = 0;
    int columns = 0;
    cells.GetValueByName(L"MaxRows", rows);
    cells.GetValueByName(L"MaxColumns", columns);
    // A row for the channel title, one for the element titles and three for the entries. The three
    // columns are the names and one for each element.
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(columns, 3);

    const CGridEntry channel = CellAt(1, 2);
    EXPECT_EQ(channel.m_text, CString(L"Channel 1"));
    // The title of the channel stands above both of its elements.
    EXPECT_EQ(channel.m_span, 2);
    EXPECT_EQ(channel.m_fontSize, 9);
    // The two cells above the column of names exist but are empty; CellAt would fail if they were
    // left out.
    EXPECT_EQ(CellAt(1, 1).m_text, CString());
    EXPECT_EQ(CellAt(2, 1).m_text, CString());
    const CGridEntry element = CellAt(2, 3);
    EXPECT_EQ(element.m_text, CString(L"Element 2"));
    EXPECT_EQ(element.m_alignment, CGridEntry::kCentred);
    EXPECT_EQ(CellAt(2, 2).m_text, CString(L"Element 1"));
    const wchar_t* names[] = {L"Area", L"Mean", L"Max"};
    const wchar_t* first[] = {L"12", L"3.5", L"40"};
    const wchar_t* second[] = {L"7", L"1.25", L"9"};
    for (int i = 0; i < 3; ++i) {
        // The first two rows are titles, so entry i stands in row 3 + i. Its name appears once, in
        // bold, and serves both elements.
        EXPECT_EQ(CellAt(3 + i, 1).m_text, CString(names[i]));
        EXPECT_TRUE(CellAt(3 + i, 1).m_bold);
        EXPECT_EQ(CellAt(3 + i, 2).m_text, CString(first[i]));
        EXPECT_FALSE(CellAt(3 + i, 2).m_bold);
        EXPECT_EQ(CellAt(3 + i, 3).m_text, CString(second[i]));
    }
    // A pure red entry is tinted; a white one stays white instead of dividing by zero.
    EXPECT_EQ(CellAt(3, 2).m_background, RGB(255, 230, 220));
    EXPECT_EQ(CellAt(3, 3).m_background, white);

    m_window.resize(400, 200);
    // Attached only now: all cells checked so far were worked out without a window.
    m_window.SetViewer(&m_layouter);
    ASSERT_NE(m_layouter.GetGrid().GetView(), nullptr);
    // Row and column 0 of the grid are its headers.
    QTableWidget* grid = m_layouter.GetGrid().GetView()->GetGridWindow();
    // The five rows of the table and the header row.
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->columnSpan(1, 2), 2);
    EXPECT_EQ(grid->item(3, 2)->text(), QString("12"));
    EXPECT_EQ(grid->item(3, 2)->background().color(), QColor(255, 230, 220));
    // Read-only, without headers, every cell framed in its border colour.
    EXPECT_FALSE(grid->item(3, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->item(1, 2)->data(CApp_ViewGridControl::kBorderColourRole).value<QColor>(),
              QColor(204, 202, 198));
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_window.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/table-layouter.png"));
}

TEST_F(TableLayouterTest, AllGroupsSideBySidePutTheChannelsBesideEachOtherOverOneColumnOfNames) {
    const COLORREF green = RGB(0, 255, 0);
    AddChannel(0, L"Channel 1", {{{L"Fi:", L"0.16", green}, {L"A1:", L"42.72", green}}});
    AddChannel(1, L"Channel 2", {{{L"Fi:", L"0.21", green}, {L"A1:", L"40.5", green}}});
    // Set before Publish, so the cells are built with it from the start.
    m_layouter.SetAllGroupsSideBySide(true);
    Publish();
    int rows = 0;
    Cells().GetValueByName(L"MaxRows", rows);
    // Two title rows and two entries. With the channels below each other, each would bring title
    // rows of its own, as the six rows in TheTableFollowsTheChannelSelection show.
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(CellAt(1, 2).m_text, CString(L"Channel 1"));
    EXPECT_EQ(CellAt(1, 3).m_text, CString(L"Channel 2"));
    EXPECT_EQ(CellAt(3, 1).m_text, CString(L"Fi:"));
    EXPECT_EQ(CellAt(4, 1).m_text, CString(L"A1:"));
    EXPECT_EQ(CellAt(3, 2).m_text, CString(L"0.16"));
    // Same row as the value of channel 1: entries of different channels share a row and the name
    // in column 1.
    EXPECT_EQ(CellAt(3, 3).m_text, CString(L"0.21"));
    EXPECT_EQ(CellAt(4, 3).m_text, CString(L"40.5"));
}

TEST_F(TableLayouterTest, TintsLightenTheEntryColour) {
    struct Case {
        COLORREF entry;
        COLORREF tint;
    };
    // A component at 255 stays there and a dark one is lifted, red and green to 230, blue to 220.
    // White has nothing to lift and comes back unchanged.
    const Case cases[] = {
        {RGB(255, 0, 0), RGB(255, 230, 220)},
        {RGB(255, 255, 255), RGB(255, 255, 255)},
        {RGB(0, 255, 0), RGB(230, 255, 220)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CApp_ViewerLayouter_Table::TintOf(c.entry), c.tint) << std::hex << c.entry;
}

TEST_F(TableLayouterTest, AnEmptyTableHasNoSize) {
    Publish();
    const CLSubject cells = Cells();
    // Starts at -1, so the zero below must have been read and is not just an untouched variable.
    int rows = -1;
    cells.GetValueByName(L"MaxRows", rows);
    EXPECT_EQ(rows, 0);
    // Only the two sizes are left; an empty table produces no cells.
    EXPECT_EQ(cells.GetParamCount(), 2);
}

} // namespace

namespace {

// Channels × ROIs elements; an element's id and its results are set by the test.
struct TestQuantification : CApp_Quantification {
    int GetChannelCount() const override { return channels; }
    int GetROICount() const override { return rois; }
    // The key is channel * 10 + roi, so both must stay below 10 for pairs to remain distinct. at()
    // throws for a pair without an id, which is why Number runs before the first validation.
    uint32_t FindElementInfo(int channel, int roi) const override { return ids.at(channel * 10 + roi); }
    bool GetElementName(int, int roi, CString& name) const override {
        name.Format(L"ROI %d", roi + 1);
        return true;
    }
    bool GetElementData(uint32_t id, CLSubject& results, COLORREF& colour, bool& updated) const override {
        results = CLSubject(true);
        CString area;
        // Ties the result to id and generation, so a test can change either: id 11 gives 110, and
        // 115 with generation 5.
        area.Format(L"%d", int(id * 10 + generation));
        results.AddParamTyped<CString>(L"Area", area);
        // A value that is not text. The outlines the tests expect list only Area, so it must not
        // become an entry.
        results.AddParamTyped<double>(L"NotText", 1.0);
        colour = RGB(255, 0, 0);
        // Reported as updated on each call. When the tests expect nothing to be published, that
        // cannot be owed to this flag; the results themselves have to be compared.
        updated = true;
        return true;
    }
    // Gives 8 by 8 pairs an id, more than the tests use, so channels and rois can change without
    // numbering again. An id is the key plus one, which makes 1 the smallest.
    void Number() {
        ids.clear();
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                ids[c * 10 + r] = uint32_t(c * 10 + r + 1);
    }

    int channels = 2;
    int rois = 2;
    // Changes the results of all elements while their ids stay the same.
    int generation = 0;
    std::map<int, uint32_t> ids;
};

using SQuantDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;

struct QuantHost : TestSubject {
    QuantHost() {
        CLSubject& own = GetOwnSubject();
        quantification = own.AddParamTyped<SQuantDescription>(L"Quantification", SQuantDescription());
        table = own.AddParamTyped<SDescription>(L"QuantTable", SDescription());
        // Empty until a test calls Select, and an empty selection leaves out no channel.
        channels = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
    }
    uint32_t quantification, table, channels;
};

class SubValidatorTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Both managers come first: the quantification is registered by name below, and the
        // validator has a table resource id of its own.
        CApp_TableManager::CreateInstance();
        CreateQuantificationManager();
        m_quantificationId = GetQuantificationManager()->RegisterName(L"SubValidatorTest");
        GetQuantificationManager()->SetObject(m_quantificationId, &m_quantification);
        m_quantification.Number();
        m_validator = std::make_unique<CApp_SubValidator_TabelCreate>();
        m_validator->SetParameterIds(m_host.quantification, m_host.table, m_host.channels);
        // The validator works on the change manager itself while the layouter is an observer, so
        // one Set on the host is enough to run both.
        m_host.GetOwnChangeManager().SetValidator(m_validator.get());
        m_layouter.SetTableId(m_host.table);
        m_host.GetOwnChangeManager().AddObserver(&m_layouter);
    }
    void TearDown() override {
        m_host.GetOwnChangeManager().RemoveObserver(&m_layouter);
        // The change manager lets go of the validator before it is destroyed, and the validator
        // goes before the table manager in which its table has an id.
        m_host.GetOwnChangeManager().SetValidator(nullptr);
        m_validator.reset();
        DestroyQuantificationManager();
        CApp_TableManager::ReleaseInstance();
        WindowFixture::TearDown();
    }
    // The object behind the id is the same each time; the new stamp alone tells the validator to
    // look at it again.
    void Changed() { m_host.Set(m_host.quantification, SQuantDescription{m_quantificationId, ++m_stamp}); }
    // Channels are named by their number from 1, so {false, true} becomes "1" = false and "2" =
    // true. The quantification is not touched, so the selection alone has to bring about the new
    // table.
    void Select(std::initializer_list<bool> selected) {
        CLSubject channels;
        int k = 0;
        for (bool on : selected) {
            CString name;
            name.Format(L"%d", ++k);
            channels.AddParamTyped<bool>(name, on);
        }
        m_host.Set(m_host.channels, channels);
    }
    // "Channel n: ROI m=Area ..." of the table, in order.
    std::vector<std::wstring> Outline() const {
        std::vector<std::wstring> lines;
        // Read from the validator's table and not from the layouter's cells, so the outline does
        // not depend on how these are arranged.
        const auto root = m_validator->GetTable().GetTableAccess();
        for (int c = 0; c < root->GetChildCount(); ++c) {
            // The access is held in a variable of its own because the cast below yields a plain
            // pointer into it.
            const auto channelAccess = root->GetChild(c);
            const auto* channel = dynamic_cast<const CApp_QuantTable_TableAccess*>(channelAccess.get());
            CString head, brief;
            int32_t position = 0;
            // Only the title is used; brief and position are passed because GetHead fills them as
            // well.
            channel->GetHead(head, brief, position);
            for (int e = 0; e < channel->GetChildCount(); ++e) {
                const auto elementAccess = channel->GetChild(e);
                const auto* element = dynamic_cast<const CApp_QuantTable_TableAccess*>(elementAccess.get());
                CString name;
                element->GetHead(name, brief, position);
                std::wstring line = std::wstring(head) + L": " + std::wstring(name);
                // The third level holds entries instead of tables, hence the cast to the other
                // access type.
                for (int i = 0; i < element->GetChildCount(); ++i) {
                    const auto entryAccess = element->GetChild(i);
                    CString entryName, value, unit;
                    COLORREF colour = 0;
                    dynamic_cast<const CApp_QuantTable_EntryAccess*>(entryAccess.get())
                        ->GetValues(entryName, value, unit, colour);
                    line += L" " + std::wstring(entryName) + L"=" + std::wstring(value);
                }
                lines.push_back(line);
            }
        }
        return lines;
    }

    QuantHost m_host;
    TestQuantification m_quantification;
    int32_t m_quantificationId = 0;
    uint32_t m_stamp = 0;
    std::unique_ptr<CApp_SubValidator_TabelCreate> m_validator;
    CApp_ViewerLayouter_Table m_layouter;
};

using Lines = std::vector<std::wstring>;

TEST_F(SubValidatorTest, TheTableFollowsTheChannelSelection) {
    Changed();
    // Worked example: channel index 1 and ROI index 0 have key 10 and id 11, which gives Area=110.
    EXPECT_EQ(Outline(), (Lines{L"Channel 1: ROI 1 Area=10", L"Channel 1: ROI 2 Area=20",
                                L"Channel 2: ROI 1 Area=110", L"Channel 2: ROI 2 Area=120"}));
    // Kept so that its stamp can be compared after the two selections.
    const SDescription first = m_host.Get<SDescription>(m_host.table);
    EXPECT_EQ(first.id, m_validator->GetTableResourceId());
    EXPECT_NE(first.id, 0);
    // The table layouter shows what was published: the channels below each other, each with a title
    // row, an element row and an entry row.
    CLSubject cells;
    m_layouter.GetOwnSubject().GetValue(m_layouter.GetTableParamId(), cells);
    int columns = 0;
    int rows = 0;
    cells.GetValueByName(L"MaxColumns", columns);
    cells.GetValueByName(L"MaxRows", rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 6);

    Select({false, true});
    // The remaining channel keeps its own number in the title, although it is now the first in the
    // table.
    EXPECT_EQ(Outline(), (Lines{L"Channel 2: ROI 1 Area=110", L"Channel 2: ROI 2 Area=120"}));
    Select({true, true});
    EXPECT_EQ(Outline(), (Lines{L"Channel 1: ROI 1 Area=10", L"Channel 1: ROI 2 Area=20",
                                L"Channel 2: ROI 1 Area=110", L"Channel 2: ROI 2 Area=120"}));
    // Each of the two selections has to publish, so the stamp grows by at least 2.
    EXPECT_GT(m_host.Get<SDescription>(m_host.table).stamp, first.stamp + 1);
}

// An element shows the results it has now: one that another element took the place of, and one whose
// results changed under the same identifier (a channel computed later, a fit done again).
TEST_F(SubValidatorTest, AnElementWhoseIdentifierOrResultsChangedIsRebuilt) {
    Changed();
    // Key 1 is the second ROI of channel 1 and key 10 the first ROI of channel 2; the new ids make
    // their areas 990 and 500.
    m_quantification.ids[1] = 99;
    m_quantification.ids[10] = 50;
    const uint32_t stamp = m_host.Get<SDescription>(m_host.table).stamp;
    Changed();
    EXPECT_EQ(Outline(), (Lines{L"Channel 1: ROI 1 Area=10", L"Channel 1: ROI 2 Area=990",
                                L"Channel 2: ROI 1 Area=500", L"Channel 2: ROI 2 Area=120"}));
    // Two elements were replaced in one pass, which counts as one publication.
    EXPECT_EQ(m_host.Get<SDescription>(m_host.table).stamp, stamp + 1);
    // The ids stay as they are and all areas rise by 5, so a check that compares identifiers alone
    // would miss this.
    m_quantification.generation = 5;
    Changed();
    EXPECT_EQ(Outline(), (Lines{L"Channel 1: ROI 1 Area=15", L"Channel 1: ROI 2 Area=995",
                                L"Channel 2: ROI 1 Area=505", L"Channel 2: ROI 2 Area=125"}));
    EXPECT_EQ(m_host.Get<SDescription>(m_host.table).stamp, stamp + 2);
    // Nothing differs: nothing is published.
    Changed();
    EXPECT_EQ(m_host.Get<SDescription>(m_host.table).stamp, stamp + 2);
}

TEST_F(SubValidatorTest, FewerChannelsOrElementsRemoveTheSurplus) {
    Changed();
    // Shrinks from the inside out: first each channel loses its second element, then the second
    // channel goes as a whole.
    m_quantification.rois = 1;
    Changed();
    EXPECT_EQ(Outline(), (Lines{L"Channel 1: ROI 1 Area=10", L"Channel 2: ROI 1 Area=110"}));
    m_quantification.channels = 1;
    Changed();
    EXPECT_EQ(Outline(), (Lines{L"Channel 1: ROI 1 Area=10"}));
    // Growing again must bring the removed parts back: 2 channels with 2 elements each make 4
    // lines. Their ids are still there from Number.
    m_quantification.channels = 2;
    m_quantification.rois = 2;
    Changed();
    EXPECT_EQ(Outline().size(), 4u);
}

} // namespace
