#include "viewer/appviewer/App_ViewerLayouter_Table.h"

#include "automation/reports/App_QuantTable.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <QDir>
#include <QTableWidget>
#include <gtest/gtest.h>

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
        m_tables = CApp_TableManager::CreateInstance();
        m_tableId = m_tables->RegisterName(L"TableLayouterTest");
        m_tables->SetObject(m_tableId, &m_table);
        m_layouter.SetTableId(m_host.description);
        m_host.GetOwnChangeManager().AddObserver(&m_layouter);
    }
    void TearDown() override {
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
            auto element = channel->AddTable(int32_t(e));
            CString name;
            name.Format(L"Element %d", int(e + 1));
            element->SetHead(name, L"");
            for (const SEntry& entry : elements[e])
                element->AddEntry()->SetValues(entry.name, entry.value, L"", entry.colour);
        }
    }
    void Publish() { m_host.Set(m_host.description, SDescription{m_tableId, ++m_version}); }
    CLSubject Cells() {
        CLSubject cells;
        m_layouter.GetOwnSubject().GetValue(m_layouter.GetTableParamId(), cells);
        return cells;
    }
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
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(columns, 3);

    const CGridEntry channel = CellAt(1, 2);
    EXPECT_EQ(channel.m_text, CString(L"Channel 1"));
    EXPECT_EQ(channel.m_span, 2);
    EXPECT_EQ(channel.m_fontSize, 9);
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
    m_window.SetViewer(&m_layouter);
    QTableWidget* grid = m_layouter.GetGrid().GetGridWindow();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->columnSpan(0, 1), 2);
    EXPECT_EQ(grid->item(2, 1)->text(), QString("12"));
    EXPECT_EQ(grid->item(2, 1)->background().color(), QColor(255, 230, 220));
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_window.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/table-layouter.png"));
}

TEST_F(TableLayouterTest, TintsLightenTheEntryColour) {
    struct Case {
        COLORREF entry;
        COLORREF tint;
    };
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
    int rows = -1;
    cells.GetValueByName(L"MaxRows", rows);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(cells.GetParamCount(), 2);
}

} // namespace
