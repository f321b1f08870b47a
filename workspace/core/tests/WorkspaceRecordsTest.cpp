/*
 * Tests that write workspace descriptors through an archive into memory, read the bytes back and
 * compare bars, buttons, placements and raw bytes. Records laid out by hand stand for older
 * versions, and records of a version too new must be refused with a particular error. The fixtures
 * build on one another: the first checks buttons, bars and the hide pool, the next adds whole
 * workspaces and their views, the last the legend. The tests that need live bars create them in a
 * main window and let Qt process its events before they look at geometry, because dock layout is
 * settled there.
 */
#include "controls/bars/ArrowBar.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "workspace/core/BrowserBar.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/tests/BarButtons.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Writer = std::function<void(CArchive&)>;

// Runs the writer on a storing archive and hands back what reached the stream. The inner block
// matters: the archive buffers, so it has to be closed and gone before the stream's bytes are
// taken, or the end of the record could be missing.
std::vector<BYTE> Bytes(const Writer& write) {
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        write(archive);
        archive.Close();
    }
    return stream.Bytes();
}

// The counterpart of Bytes: the stream takes the bytes over and a loading archive runs over them.
// Writer serves as the type of the reader too, since both are a call on a CArchive, and Serialize
// works in either direction. Whatever the reader throws leaves this function, which
// ExpectFormatError relies on.
void Load(std::vector<BYTE> bytes, const Writer& read) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    read(archive);
}

// Makes a bar with one button per command id and the fixed rectangle (10, 20, 80, 109). Tests that
// check a rectangle after reading expect these same four numbers, so changing them here changes
// what those tests must expect.
std::unique_ptr<CDescriptorButtonBar> Bar(int id, const wchar_t* name, std::initializer_list<UINT> buttons) {
    auto bar = std::make_unique<CDescriptorButtonBar>(id, name);
    AddButtons(*bar, buttons);
    bar->SetRect({10, 20, 80, 109});
    return bar;
}

std::vector<UINT> IdsOf(const CDescriptorButtonBar& bar) {
    return CommandIds(bar);
}

// The command, caption and cells of a bar's buttons.
struct SButtonSeen {
    UINT id;
    CString text;
    std::vector<DWORD> cells;
    // Compares id, text and cells member by member, which is what lets whole vectors of buttons be
    // compared in one expectation.
    friend bool operator==(const SButtonSeen&, const SButtonSeen&) = default;
};

SButtonSeen Seen(const CDescriptorControl& button) {
    return {button.GetCommandId(), button.GetText(), button.GetExtraIds()};
}

// Keeps the buttons in the bar's order, so comparing two results also checks that no button
// changed places.
std::vector<SButtonSeen> SeenButtons(const CDescriptorButtonBar& bar) {
    std::vector<SButtonSeen> seen;
    for (const auto& button : bar.GetButtons())
        seen.push_back(Seen(*button));
    return seen;
}

class WorkspaceRecordsTest : public platform::testing::WidgetsTest {
protected:
    // The message manager is a singleton that would outlive the test, so it is destroyed here,
    // before the base class tears down, and the next test starts without its state.
    void TearDown() override {
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }
    // Expects the read to throw a CLErrorPtr whose code, source name and line all match.
    // ADD_FAILURE is reached only when the read returns normally; an exception of another type is
    // not caught here and fails the test through the framework. The source name tells which of
    // several nested records refused, so a legend's error and that of a line inside it can be told
    // apart.
    void ExpectFormatError(std::vector<BYTE> bytes, const Writer& read, const wchar_t* source, int line) {
        try {
            Load(std::move(bytes), read);
            ADD_FAILURE() << "accepted";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetCode(), 0x20005300u);
            EXPECT_EQ(error->GetFile(), CString(source));
            EXPECT_EQ(error->GetLine(), line);
        }
    }
};

// Checks the pool's size, order and groups, then single entries. The size is asserted rather than
// expected, because the index 64 and the iterator at 65 below are valid only if the entries are
// there: 65 of the catalogue and 13 after them make 78.
TEST_F(WorkspaceRecordsTest, ThePoolHoldsTheCatalogueInItsOrder) {
    const CButtonPool& pool = CButtonPool::Get();
    const auto all = pool.GetGroup(CButtonPool::kAllGroups);
    // The catalogue's 65 entries, then the instrument panels' buttons: those that set up a scan in the
    // Basic Scan category, the beam splitter's under All Commands only; then the windows that nothing
    // else opens, each in the category of its kind.
    ASSERT_EQ(all.size(), 78u);
    EXPECT_EQ(all.front()->GetCommandId(), 35008u);
    // The last catalogue entry, index 64; the list compared next starts at index 65.
    EXPECT_EQ(all[64]->GetCommandId(), 35131u);
    std::vector<std::pair<UINT, int>> panels;
    for (auto entry = all.begin() + 65; entry != all.end(); ++entry)
        panels.emplace_back((*entry)->GetCommandId(), (*entry)->GetGroup());
    EXPECT_EQ(panels, (std::vector<std::pair<UINT, int>>{{35014, 2},
                                                         {35019, 2},
                                                         {35026, 2},
                                                         {35028, 2},
                                                         {35033, 2},
                                                         {35122, 0},
                                                         {35006, 2},
                                                         {35034, 2},
                                                         {35117, 2},
                                                         {35123, 4},
                                                         {35114, 3},
                                                         {35115, 3},
                                                         {35118, 8}}));
    EXPECT_EQ(pool.GetGroup(0).size(), 3u);
    // The list above names eight commands in group 2, so none of the 65 catalogue entries before
    // them belongs to that group.
    EXPECT_EQ(pool.GetGroup(2).size(), 8u);
    EXPECT_EQ(pool.GetGroup(5).size(), 28u);
    // The sheet's closing notice and the progress view's are no commands a button gives.
    EXPECT_EQ(pool.FindButton(35319), nullptr);
    EXPECT_EQ(pool.FindButton(35330), nullptr);
    EXPECT_EQ(pool.FindButton(35009), nullptr);
    // A pool entry is a pattern: size class 1 and a single cell of 0. Real cells come from the bar
    // that holds a button, as the next tests show.
    for (const CDescriptorControl* entry : all) {
        EXPECT_EQ(entry->GetSizeClass(), 1);
        EXPECT_EQ(entry->GetExtraIds(), std::vector<DWORD>{0});
    }
    const CDescriptorControl* play = pool.FindButton(35049);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetText(), CString(L"Play"));
    EXPECT_EQ(play->GetSubText(), CString(L"Stop"));
    EXPECT_EQ(play->GetSubTextColor(), COLORREF(0x0000FF));
    EXPECT_EQ(pool.FindButton(35010)->GetBitmapRect(), (RECT{1, 1, 28, 28}));
    EXPECT_EQ(pool.FindButton(35008)->GetBitmapRect(), (RECT{3, 3, 28, 28}));
    // The codes skip one number after 35063.
    EXPECT_EQ(pool.FindButton(35063)->GetCommandCode(), 0x90000000u + 62);
    // Counting on from 62 would give 63 here; the entry has 64 instead.
    EXPECT_EQ(pool.FindButton(35064)->GetCommandCode(), 0x90000000u + 64);
}

// A version 4 record is the version, the command id, a count of cells and the cells. For 35021,
// which is 0x88CD, with cells 7 and 8 that is 2 + 4 + 4 + 8 = 18 bytes. The caption is not among
// them: "stale" is set before writing, and the button read back shows the pool's "New".
TEST_F(WorkspaceRecordsTest, AButtonKeepsItsIdAndCellsAndTakesTheRestFromThePool) {
    auto button = PoolButton(35021, {7, 8});
    button->SetText(L"stale");
    const auto bytes = Bytes([&](CArchive& archive) { button->Serialize(archive); });
    EXPECT_EQ(bytes, (std::vector<BYTE>{4, 0, 0xCD, 0x88, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}));
    CDescriptorControl read;
    Load(bytes, [&](CArchive& archive) { read.Serialize(archive); });
    EXPECT_EQ(Seen(read), (SButtonSeen{35021, L"New", {7, 8}}));

    CDescriptorControl fromThree;
    // A version 3 record ends after the command id, so the button gets its caption from the pool
    // and has no cells.
    Load({3, 0, 0xCD, 0x88, 0, 0}, [&](CArchive& archive) { fromThree.Serialize(archive); });
    EXPECT_EQ(Seen(fromThree), (SButtonSeen{35021, L"New", {}}));

    CDescriptorControl none;
    // Version 5 is one more than the writer produces and must be refused, not read as if it were
    // version 4.
    ExpectFormatError(
        {5, 0, 0, 0, 0, 0}, [&](CArchive& archive) { none.Serialize(archive); }, L"DescriptorControl", 639);
}

TEST_F(WorkspaceRecordsTest, TheFullFormOfOldButtonsIsReadPastItsEnd) {
    // Versions 1 and 2 differ only in what stands where version 2 holds the bitmap id.
    for (WORD version : {WORD(1), WORD(2)}) {
        // Writes the long record field by field, as no current writer produces it. The order and
        // width of the values are the format itself: a DWORD moved or left out here shifts
        // everything after it.
        const auto bytes = Bytes([&](CArchive& archive) {
            archive << version << DWORD(35010) << DWORD(1) << DWORD(0) << DWORD(1) << DWORD(0);
            archive << LONG(0) << LONG(0) << LONG(48) << LONG(48) << CString(L"Open") << CString(L"Open");
            archive << LONG(3) << LONG(3) << LONG(28) << LONG(28) << DWORD(3) << DWORD(0) << DWORD(0)
                    << DWORD(1);
            // Version 1 has three values at this place and version 2 a single one. A reader that
            // took the wrong number would be 8 bytes off for the rest of the record.
            for (int i = 0; i < (version == 1 ? 3 : 1); ++i)
                archive << DWORD(661);
            archive << DWORD(0) << CString(L"Open experiment") << DWORD(1);
            // From here on a Windows LOGFONT is written member by member: five LONGs with the
            // weight 700 as the fifth, eight single bytes, then the face name as a string.
            archive << LONG(-12) << LONG(0) << LONG(0) << LONG(0) << LONG(700);
            for (int i = 0; i < 8; ++i)
                archive << BYTE(0);
            // After the face name come one more value, the count of cells, 1, and the cell itself,
            // 5. This is the {5} expected of the button read.
            archive << CString(L"Tahoma") << DWORD(0) << DWORD(1) << DWORD(5);
            // A marker behind the record. It is read back as 0xBEEF only if the reader took
            // exactly the bytes of the button, neither fewer nor more.
            archive << WORD(0xBEEF);
        });
        CDescriptorControl read;
        WORD after = 0;
        Load(bytes, [&](CArchive& archive) {
            read.Serialize(archive);
            archive >> after;
        });
        EXPECT_EQ(Seen(read), (SButtonSeen{35010, L"Open", {5}})) << version;
        EXPECT_EQ(read.GetHelpText(), CString(L"Open experiment")) << version;
        // The 661 in a version 1 record is passed over and the bitmap id stays 0; in version 2 it
        // is the bitmap id.
        EXPECT_EQ(read.GetBitmapId(), version == 2 ? 661u : 0u) << version;
        EXPECT_EQ(read.GetFontRecord().lfWeight, 700) << version;
        EXPECT_EQ(after, 0xBEEF) << version;
    }
}

// The pool has no entry for 35009, so after a round trip the bar holds 35021 and 35023 in their
// old order. The bar read into starts with id 0 and no name, so the id, name and rectangle
// expected below must have come from the record.
TEST_F(WorkspaceRecordsTest, ABarDropsTheButtonsThePoolNoLongerKnows) {
    auto bar = Bar(3, L"Mine", {35021, 35009, 35023});
    const auto bytes = Bytes([&](CArchive& archive) { bar->Serialize(archive); });
    CDescriptorButtonBar read(0, L"");
    Load(bytes, [&](CArchive& archive) { read.Serialize(archive); });
    EXPECT_EQ(read.GetId(), 3);
    EXPECT_EQ(read.GetName(), CString(L"Mine"));
    EXPECT_EQ(read.GetRect(), (RECT{10, 20, 80, 109}));
    EXPECT_EQ(IdsOf(read), (std::vector<UINT>{35021, 35023}));
    EXPECT_EQ(read.GetButtons().front()->GetText(), CString(L"New"));

    ExpectFormatError(
        {2, 0}, [&](CArchive& archive) { read.Serialize(archive); }, L"ButtonBarDescriptor", 546);
}

// The record is given as literal bytes, so a change made to writer and reader alike still shows.
// In the caption, FF FE FF is MFC's mark for a wide string and 04 its length in characters,
// followed by two bytes for each.
TEST_F(WorkspaceRecordsTest, TheHidePoolRecordIsReadFromItsBytesAndWrittenBackUnderTheNewId) {
    // Version 1, one bar: version 1, rectangle (10, 20, 80, 109), id 3, "Mine", two buttons of version 4
    // (35021 in cell 5, 35023 without cells).
    const std::vector<BYTE> record{
        0x01, 0x00, 0x01, 0x00, 0x00, 0x00,                                     // hide pool
        0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x50, 0x00, // bar, rectangle
        0x00, 0x00, 0x6D, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,             // id
        0xFF, 0xFE, 0xFF, 0x04, 0x4D, 0x00, 0x69, 0x00, 0x6E, 0x00, 0x65, 0x00, // caption
        0x02, 0x00, 0x00, 0x00,                                                 // buttons
        0x04, 0x00, 0xCD, 0x88, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00,
        0x00, 0x00, 0x04, 0x00, 0xCF, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    CSurfaceData data;
    CDescriptorSurface workspace(&data);
    workspace.AddButtonBar(Bar(0, L"Before", {35010}));
    // The pool asks this for the number of a bar it reads. The workspace holds one bar at that
    // time, so the bar stored with id 3 becomes number 1.
    const NextBarId nextId = [&workspace] { return workspace.CountButtons(); };
    CButtonBarHidePool& pool = workspace.GetHidePool();
    Load(record, [&](CArchive& archive) { pool.Serialize(archive, nextId); });

    ASSERT_EQ(pool.GetBarCount(), 1);
    const CDescriptorButtonBar& hidden = *pool.GetBars().front();
    // Numbered after the bar the workspace held before.
    EXPECT_EQ(hidden.GetId(), 1);
    EXPECT_EQ(pool.Find(1), &hidden);
    EXPECT_EQ(hidden.GetName(), CString(L"Mine"));
    EXPECT_EQ(hidden.GetRect(), (RECT{10, 20, 80, 109}));
    EXPECT_EQ(SeenButtons(hidden), (std::vector<SButtonSeen>{{35021, L"New", {5}}, {35023, L"Save", {}}}));
    // Only the pool's own bar is removed from it, not one of the same id.
    const CDescriptorButtonBar stranger(1, L"Mine");
    EXPECT_FALSE(pool.RemoveBar(&stranger));
    EXPECT_EQ(pool.GetBarCount(), 1);

    auto renumbered = record;
    // Byte 24 is the low byte of the bar's id: 6 bytes of pool header, 2 of bar version and 16 of
    // rectangle come before it. Changing 3 to 1 there gives the record the pool must write, with
    // nothing else different.
    renumbered[24] = 0x01;
    EXPECT_EQ(Bytes([&](CArchive& archive) { pool.Serialize(archive, nextId); }), renumbered);

    // An empty pool is its version and a count of 0, and reads back empty.
    CButtonBarHidePool empty;
    const auto nothing = Bytes([&](CArchive& archive) { empty.Serialize(archive, nextId); });
    EXPECT_EQ(nothing, (std::vector<BYTE>{1, 0, 0, 0, 0, 0}));
    // The pool still holds the bar read above. That it ends up empty shows that a load replaces
    // its bars and does not add to them.
    Load(nothing, [&](CArchive& archive) { pool.Serialize(archive, nextId); });
    EXPECT_EQ(pool.GetBarCount(), 0);

    // Even with a count of 0, a pool record of version 2 is refused: the version is judged whether
    // or not bars follow.
    ExpectFormatError(
        {2, 0, 0, 0, 0, 0}, [&](CArchive& archive) { pool.Serialize(archive, nextId); }, L"ButtonBarHidePool",
        85);
}

class WorkspaceLayoutTest : public WorkspaceRecordsTest {
protected:
    // Writes the whole workspace with a default main window placement. The same last argument is
    // given when reading, so both directions run under the same conditions, and the placement is
    // dropped because these tests look at bars and panels.
    std::vector<BYTE> Written(CDescriptorSurface& surface) {
        SMainWindowPlacement placement;
        return Bytes([&](CArchive& archive) { surface.SerializeWorkspace(archive, placement, 1280); });
    }
    void Read(CDescriptorSurface& surface, std::vector<BYTE> bytes) {
        SMainWindowPlacement placement;
        Load(std::move(bytes),
             [&](CArchive& archive) { surface.SerializeWorkspace(archive, placement, 1280); });
    }
    // The window becomes the owner of the central widget. It has to be shown, because Qt lays out
    // docks and page windows for a visible window, and the tests read their geometry.
    static void ShowMainWindow(QMainWindow& window) {
        window.setCentralWidget(new QWidget);
        window.resize(1000, 700);
        window.show();
    }
    // Bars in every place of the workspace.
    void Fill(CDescriptorSurface& surface) {
        // The built-in flag has to be set before the bar is moved into the view, as the pointer is
        // empty afterwards.
        auto builtIn = Bar(1, L"Program", {35021});
        builtIn->SetBuiltIn(true);
        surface.FindToolBarViewDescriptor()->AddBar(std::move(builtIn));
        surface.FindToolBarViewDescriptor()->AddBar(Bar(2, L"Docked", {35010, 35023}));
        surface.FindMenuViewDescriptor()->AddBar(Bar(3, L"Menu", {35044}));
        surface.AddButtonBar(Bar(4, L"Floating", {35062, 35063}));
        surface.GetHidePool().AddBar(Bar(5, L"Hidden", {35093}));
    }

    CSurfaceData data;
};

// Numbers follow the order of reading: the floating bar gets 1, the hidden one 2, the docked one 3
// and the menu's 4. The user's bars therefore lose the ids 2 to 5 that Fill gave them, and code
// must not keep a bar's id across a load.
TEST_F(WorkspaceLayoutTest, EveryBarOfTheWorkspaceComesBackNumberedInReadingOrder) {
    CDescriptorSurface surface(&data);
    Fill(surface);
    const auto bytes = Written(surface);

    // The reading surface has data of its own, so what it holds afterwards came through the bytes
    // or was put there by the test.
    CSurfaceData readData;
    CDescriptorSurface read(&readData);
    // Written as number 1 and present here as number 9: after the load it is still 9, and the view
    // has two bars, not a second "Program".
    auto builtIn = Bar(9, L"Program", {35021});
    builtIn->SetBuiltIn(true);
    read.FindToolBarViewDescriptor()->AddBar(std::move(builtIn));
    Read(read, bytes);
    // The built-in bar counts as one of the workspace's bars: the read ones follow it.
    ASSERT_EQ(read.GetButtonBarCount(), 1);
    EXPECT_EQ(read.GetButtonBarList()->front()->GetName(), CString(L"Floating"));
    EXPECT_EQ(read.GetButtonBarList()->front()->GetId(), 1);
    EXPECT_EQ(IdsOf(*read.GetButtonBarList()->front()), (std::vector<UINT>{35062, 35063}));
    ASSERT_EQ(read.GetHidePool().GetBarCount(), 1);
    EXPECT_EQ(read.GetHidePool().GetBars().front()->GetId(), 2);
    const auto& docked = read.FindToolBarViewDescriptor()->GetBars();
    ASSERT_EQ(docked.size(), 2u);
    EXPECT_EQ(docked[0]->GetId(), 9);
    EXPECT_EQ(docked[1]->GetName(), CString(L"Docked"));
    EXPECT_EQ(docked[1]->GetId(), 3);
    const CDescriptorMirellMenuView* menu = read.FindMenuViewDescriptor();
    ASSERT_EQ(menu->GetBars().size(), 1u);
    EXPECT_EQ(menu->GetBars().front()->GetId(), 4);
    // Five pages written come back as six.
    EXPECT_EQ(menu->GetPageCount(), 6);
    // The built-in bar and the four that were read.
    EXPECT_EQ(read.CountButtons(), 5);

    // What was read writes the same bars again.
    Read(read, bytes);
    // The second load starts from a surface already holding four read bars. Five in all, not nine,
    // shows that they were replaced while the built-in bar stayed.
    EXPECT_EQ(read.CountButtons(), 5);
    EXPECT_EQ(read.FindToolBarViewDescriptor()->GetBars().size(), 2u);
}

// Differs from the test before in that the built-in bar has number 1, the very number the first
// bar read would otherwise get. The read bars must skip it and become 2 and 3.
TEST_F(WorkspaceLayoutTest, ReadBarsStayApartFromTheBuiltInBarOfTheSameNumber) {
    const auto withAcquire = [](CDescriptorSurface& surface) {
        auto acquire = Bar(1, L"Acquire", {35021});
        acquire->SetBuiltIn(true);
        surface.FindToolBarViewDescriptor()->AddBar(std::move(acquire));
    };
    CDescriptorSurface surface(&data);
    withAcquire(surface);
    // Each new id is asked for just before its bar is added, so that the second request already
    // sees the first bar: 2 for "Mine", then 3 for "Docked".
    surface.AddButtonBar(Bar(surface.NextFreeBarId(), L"Mine", {35062}));
    surface.FindToolBarViewDescriptor()->AddBar(Bar(surface.NextFreeBarId(), L"Docked", {35010}));
    const auto bytes = Written(surface);

    CSurfaceData readData;
    CDescriptorSurface read(&readData);
    withAcquire(read);
    Read(read, bytes);
    ASSERT_EQ(read.GetButtonBarCount(), 1);
    const auto& docked = read.FindToolBarViewDescriptor()->GetBars();
    ASSERT_EQ(docked.size(), 2u);
    EXPECT_EQ(docked[0]->GetId(), 1);
    EXPECT_EQ(read.GetButtonBarList()->front()->GetId(), 2);
    EXPECT_EQ(docked[1]->GetId(), 3);
    // Bars are looked up by number alone. If "Mine" had also become 1, this search could find
    // either of the two.
    EXPECT_EQ(read.FindButton(1)->GetName(), CString(L"Acquire"));
    EXPECT_EQ(read.FindButton(2)->GetName(), CString(L"Mine"));
}

TEST_F(WorkspaceLayoutTest, OlderWorkspacesLackTheLaterPanels) {
    CDescriptorSurface surface(&data);
    CDescriptorDocumentTreeView* overview = surface.FindDocumentTreeDescriptor();
    ASSERT_NE(overview, nullptr);
    // Hidden is the opposite of the default, so a tree record that was read can be told from one
    // that was not there.
    overview->SetVisible(false);
    auto bytes = Written(surface);
    // The legend's record is the last one written (44 bytes without lines), the document tree's (30
    // bytes) comes before it.
    const std::vector<BYTE> legend =
        Bytes([&](CArchive& archive) { surface.FindDockLegendDescriptor()->Serialize(archive, surface); });
    ASSERT_EQ(legend.size(), 44u);
    EXPECT_TRUE(std::equal(legend.begin(), legend.end(), bytes.end() - 44));
    const std::vector<BYTE> withoutLegend(bytes.begin(), bytes.end() - 44);
    // 74 is the legend's 44 bytes and the document tree's 30: a version of 2 bytes, two flags of 4
    // each, a rectangle of 16 and a dock bar id of 4.
    const std::vector<BYTE> withoutTree(bytes.begin(), bytes.end() - 74);

    for (WORD version : {WORD(4), WORD(5)}) {
        // A version 5 workspace ends with the document tree, a version 4 one before it. The panels
        // missing at the end must not be read for, or the load would run past its data.
        auto old = version == 4 ? withoutTree : withoutLegend;
        // The workspace record begins with its version as a little-endian WORD, so changing the
        // first byte is enough to turn the shortened record into an older one.
        old[0] = BYTE(version);
        CSurfaceData readData;
        CDescriptorSurface read(&readData);
        Read(read, old);
        // Without its record the overview keeps its default: shown.
        EXPECT_EQ(read.FindDocumentTreeDescriptor()->IsVisible(), version == 4) << version;
    }
}

TEST_F(WorkspaceLayoutTest, TheMenuViewReadsEachOfItsVersions) {
    CDescriptorMirellMenuView menu;
    CSurfaceData unused;
    CDescriptorSurface workspace(&unused);
    // A page without bars: its version, 1, and a bar count of 0.
    const auto page = [](CArchive& archive) { archive << WORD(1) << DWORD(0); };
    const auto pages = [&](CArchive& archive, int count) {
        for (int i = 0; i < count; ++i)
            page(archive);
    };
    // `written` is how many page records stand in the stream, `pages` how many the view must
    // report after reading them.
    struct Case {
        WORD version;
        int written;
        int pages;
        DWORD orientation;
    };
    // Five pages become six in versions 2, 4 and 5, while version 1 keeps its five. Other counts
    // are left alone: 3 stays 3 in version 5 and 4 stays 4 in version 3.
    for (const Case& c : {Case{5, 5, 6, 2}, Case{5, 3, 3, 2}, Case{4, 5, 6, 1}, Case{3, 4, 4, 1},
                          Case{2, 5, 6, 1}, Case{1, 5, 5, 1}}) {
        const auto bytes = Bytes([&](CArchive& archive) {
            archive << c.version;
            if (c.version >= 4) {
                archive << DWORD(1) << DWORD(0) << LONG(0) << LONG(0) << DWORD(59422);
                // Only version 5 is believed about the orientation. Version 4 gets a 77 here, and
                // the view must still come back with 1.
                archive << DWORD(c.version == 5 ? 2 : 77) << DWORD(c.written);
            } else {
                // Before version 4 the record starts with four LONGs and two DWORDs. Version 2
                // added another DWORD, and version 3 the page count; versions 1 and 2 hold no
                // count, so their reader has to take five pages unasked.
                archive << LONG(0) << LONG(0) << LONG(0) << LONG(0) << DWORD(0) << DWORD(0);
                if (c.version >= 2)
                    archive << DWORD(1);
                if (c.version == 3)
                    archive << DWORD(c.written);
            }
            pages(archive, c.written);
        });
        CDescriptorMirellMenuView read;
        Load(bytes, [&](CArchive& archive) { read.Serialize(archive, workspace); });
        EXPECT_EQ(read.GetPageCount(), c.pages) << c.version;
        EXPECT_EQ(read.GetPlacement().orientation, c.orientation) << c.version;
    }
    ExpectFormatError(
        {6, 0}, [&](CArchive& archive) { menu.Serialize(archive, workspace); }, L"DescriptorMirellMenuView",
        308);
}

TEST_F(WorkspaceLayoutTest, AFloatingMenuViewOutsideItsOwnDockBarComesBackDockedAtTheBottom) {
    CSurfaceData unused;
    CDescriptorSurface workspace(&unused);
    // The two records differ only in the dock bar id. 59423 goes with a floating bar and keeps it
    // floating with orientation 2; 59422 is the bottom dock bar, so the floating flag contradicts
    // it and the view ends up docked with orientation 1.
    for (DWORD dockBar : {DWORD(59422), DWORD(59423)}) {
        const auto bytes = Bytes([&](CArchive& archive) {
            archive << WORD(5) << DWORD(1) << DWORD(1) << LONG(30) << LONG(40) << dockBar << DWORD(2)
                    << DWORD(0);
        });
        CDescriptorMirellMenuView menu;
        Load(bytes, [&](CArchive& archive) { menu.Serialize(archive, workspace); });
        // No window is passed: the placement is settled even where no bar can be docked.
        menu.Create(nullptr);
        EXPECT_EQ(menu.GetPlacement().floating, dockBar == 59423 ? 1u : 0u);
        EXPECT_EQ(menu.GetPlacement().orientation, dockBar == 59423 ? 2u : 1u);
    }
}

TEST_F(WorkspaceLayoutTest, RemovingTheFirstMenuEntryShowsTheNextPage) {
    CDescriptorMirellMenuView menu;
    // This bar must be gone after the load, as the first page of the record is empty.
    menu.AddBar(Bar(1, L"First", {35010}));
    CSurfaceData unused;
    CDescriptorSurface workspace(&unused);
    // A record whose second page holds a bar.
    const auto bytes = Bytes([&](CArchive& archive) {
        archive << WORD(5) << DWORD(1) << DWORD(0) << LONG(0) << LONG(0) << DWORD(59422) << DWORD(1)
                << DWORD(3);
        // The first page has no bars. The second WORD opens the second page, whose bars
        // WriteBarRecords writes after it; an empty third page follows.
        archive << WORD(1) << DWORD(0) << WORD(1);
        auto bars = ButtonBarList();
        bars.push_back(Bar(2, L"Second", {35023}));
        WriteBarRecords(archive, bars);
        archive << WORD(1) << DWORD(0);
    });
    Load(bytes, [&](CArchive& archive) { menu.Serialize(archive, workspace); });
    ASSERT_EQ(menu.GetPageCount(), 3);
    EXPECT_TRUE(menu.GetBars().empty());
    // Taking out an entry does not renumber the pages: two entries are left, and the one now shown
    // is still page 1.
    menu.RemoveEntry(0);
    EXPECT_EQ(menu.GetEntryCount(), 2);
    EXPECT_EQ(menu.GetCurrentPage(), 1);
    ASSERT_EQ(menu.GetBars().size(), 1u);
    EXPECT_EQ(menu.GetBars().front()->GetName(), CString(L"Second"));
    // There is no entry 5 among the two left, so the call changes nothing.
    menu.RemoveEntry(5);
    EXPECT_EQ(menu.GetEntryCount(), 2);

    // The removed entry stays in the record: a load starts from all of them again.
    const auto again = Bytes([&](CArchive& archive) { menu.Serialize(archive, workspace); });
    CDescriptorMirellMenuView read;
    Load(again, [&](CArchive& archive) { read.Serialize(archive, workspace); });
    EXPECT_EQ(read.GetEntryCount(), 3);
    EXPECT_EQ(read.GetCurrentPage(), 0);
    ASSERT_EQ(read.GetPage(1).size(), 1u);
    EXPECT_EQ(read.GetPage(1).front()->GetName(), CString(L"Second"));
}

TEST_F(WorkspaceLayoutTest, TheToolBarViewReadsItsOlderVersions) {
    CSurfaceData unused;
    CDescriptorSurface workspace(&unused);
    for (WORD version : {WORD(1), WORD(2)}) {
        const auto bytes = Bytes([&](CArchive& archive) {
            archive << version;
            // Version 1 has one DWORD and four LONGs in front of the visible flag; version 2
            // starts with the flag at once.
            if (version == 1)
                archive << DWORD(9) << LONG(1) << LONG(2) << LONG(3) << LONG(4);
            archive << DWORD(0);
            ButtonBarList bars;
            bars.push_back(Bar(7, L"Old", {35010}));
            WriteBarRecords(archive, bars);
        });
        CDescriptorToolBarView view;
        // Made visible first, so that the hidden state expected below can only come from the 0 in
        // the record.
        view.SetVisible(true);
        Load(bytes, [&](CArchive& archive) { view.Serialize(archive, workspace); });
        EXPECT_FALSE(view.IsVisible()) << version;
        ASSERT_EQ(view.GetBars().size(), 1u) << version;
        EXPECT_EQ(view.GetBars().front()->GetName(), CString(L"Old"));
    }
    CDescriptorToolBarView view;
    ExpectFormatError(
        {5, 0}, [&](CArchive& archive) { view.Serialize(archive, workspace); }, L"DescriptorToolBarView",
        284);
}

TEST_F(WorkspaceLayoutTest, ButtonsDroppedOnABuiltInBarComeBackWithItsOwn) {
    // A program's own button the pool does not know, in the bar every start makes again; its number
    // changes as other bars come and go.
    const auto programBar = [](int id) {
        // The command 36402 has a caption of its own, which a record holding just id and cells
        // could not bring back. The program therefore makes the bar anew and the load has to put
        // the user's buttons into it.
        auto bar = std::make_unique<CDescriptorButtonBar>(id, L"Acquire");
        CDescriptorControl own;
        own.SetCommandId(36402);
        own.SetText(L"Conti");
        own.SetExtraIds({1});
        bar->AddButtonCopy(own);
        bar->SetBuiltIn(true);
        return bar;
    };
    CDescriptorSurface surface(&data);
    // Written as number 5 and read into a bar with number 1, so the saved buttons cannot be
    // matched to their bar by its number.
    surface.FindToolBarViewDescriptor()->AddBar(programBar(5));
    CDescriptorButtonBar& acquire = *surface.FindToolBarViewDescriptor()->GetBars().front();
    CDescriptorControl dropped;
    dropped.SetCommandId(35021);
    dropped.ApplyPoolEntry();
    dropped.SetExtraIds({3});
    acquire.AddButtonCopy(dropped);
    // Two buttons in order: the program's own with cell 1, then the dropped "New" with cell 3. The
    // bar read must show the same, neither with the own button twice nor without the dropped one.
    const auto before = SeenButtons(acquire);
    const auto bytes = Written(surface);

    CSurfaceData readData;
    CDescriptorSurface read(&readData);
    read.FindToolBarViewDescriptor()->AddBar(programBar(1));
    Read(read, bytes);
    const auto& bars = read.FindToolBarViewDescriptor()->GetBars();
    // The saved bar is merged into the existing one and does not appear beside it.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(SeenButtons(*bars.front()), before);
    EXPECT_TRUE(bars.front()->IsBuiltIn());

    // A layout that kept none of its buttons leaves the bar as the program makes it.
    CDescriptorToolBarView older;
    older.AddBar(programBar(1));
    Load(Bytes([&](CArchive& archive) {
             // Shown, not floating at (0, 0) in the top dock bar, a row, no bars of the user's.
             archive << WORD(3) << DWORD(1) << DWORD(0) << LONG(0) << LONG(0) << SDockPlacement::kDockTop
                     << DWORD(1) << DWORD(0);
         }),
         [&](CArchive& archive) { older.Serialize(archive, read); });
    ASSERT_EQ(older.GetBars().size(), 1u);
    EXPECT_EQ(IdsOf(*older.GetBars().front()), (std::vector<UINT>{36402}));
}

TEST_F(WorkspaceLayoutTest, AMenuSavedFloatingInADockBarComesBackDockedAtTheBottom) {
    QMainWindow window;
    ShowMainWindow(window);
    CSurfaceData unused;
    CDescriptorSurface workspace(&unused);
    CDescriptorMirellMenuView menu;
    // Version 5: visible, floating at (40, 50) in the bottom dock bar, vertical, no pages.
    const auto bytes = Bytes([&](CArchive& archive) {
        archive << WORD(5) << DWORD(1) << DWORD(1) << LONG(40) << LONG(50) << DWORD(59422) << DWORD(2)
                << DWORD(0);
    });
    Load(bytes, [&](CArchive& archive) { menu.Serialize(archive, workspace); });
    // Create comes after the load because it uses the placement that was read. The events are then
    // processed so that the dock area and the window state can be checked.
    menu.Create(&window);
    QCoreApplication::processEvents();
    CDockMenu* bar = menu.GetBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Mirell Menu"));
    EXPECT_EQ(GetDlgCtrlID(*bar), CDescriptorMirellMenuView::kBarId);
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_EQ(window.dockWidgetArea(bar), Qt::BottomDockWidgetArea);
    EXPECT_EQ(bar->GetOrientation(), 1);
    EXPECT_EQ(menu.GetPlacement().orientation, 1u);

    // Written again, the record holds where the bar is.
    bar->setFloating(true);
    // A floating bar is moved to a place the record did not hold, so the position found after
    // writing must have been taken from the live bar.
    bar->move(120, 80);
    QCoreApplication::processEvents();
    // The bytes are not needed. Writing has a side effect that is: it brings the stored placement
    // up to date with the bar before putting it out.
    Bytes([&](CArchive& archive) { menu.Serialize(archive, workspace); });
    EXPECT_EQ(menu.GetPlacement().floating, 1u);
    EXPECT_EQ(menu.GetPlacement().dockBarId, CDescriptorMirellMenuView::kFloatingDockBar);
    // Compared with the frame's real position and not with 120, since the platform may place a
    // top-level window elsewhere than asked.
    EXPECT_EQ(menu.GetPlacement().floatingPosition.x, bar->frameGeometry().left());
}

TEST_F(WorkspaceLayoutTest, TheMenuIsASmallStripOnEveryPageButTheFirst) {
    QMainWindow window;
    ShowMainWindow(window);
    CDescriptorMirellMenuView menu;
    menu.Create(&window);
    CDockMenu& bar = *menu.GetBar();
    QCoreApplication::processEvents();
    CViewMenue& view = *bar.GetView();
    ASSERT_EQ(view.GetLayoutMode(), CViewMenue::kHorizontal);
    EXPECT_EQ(menu.GetExtent(), CDescriptorMirellMenuView::kNormalExtent);
    // The docked menu's bar offers "View", "Process", "Quantify" and the applications (on the first
    // page): the others show no mode chosen. A strip is 55 high, or as much more as the mode bar needs
    // to show at its full height.
    struct Case {
        int page;
        bool strip;
        int shown;
    } cases[] = {{2, true, -1}, {3, true, 3}, {0, false, 0}};
    // The first page comes last, so the loop also shows that a menu shrunk to a strip grows back
    // to its normal extent.
    for (const Case& c : cases) {
        menu.SelectPage(c.page);
        QCoreApplication::processEvents();
        if (c.strip) {
            EXPECT_GE(menu.GetExtent(), CDescriptorMirellMenuView::kPageExtent) << c.page;
            EXPECT_LT(menu.GetExtent(), CDescriptorMirellMenuView::kPageExtent + 10) << c.page;
        } else {
            EXPECT_EQ(menu.GetExtent(), CDescriptorMirellMenuView::kNormalExtent) << c.page;
        }
        // The extent the descriptor reports and the height the bar asks of its dock must agree, or
        // the dock would be laid out with another height than the page expects.
        EXPECT_EQ(bar.GetHorzSize().cy, menu.GetExtent()) << c.page;
        EXPECT_EQ(view.GetBar()->height(), CViewMenue::kHorizontalBarHeight) << c.page;
        EXPECT_EQ(view.GetSelectedPage(), c.shown) << c.page;
    }
    // A mode chosen on the bar selects its page.
    const auto choose = [&view](int item) {
        SendNotify(&view, view.GetBar(), CViewMenue::kControlId, UINT(item));
    };
    // The item is sent as the notification's code. Items and pages are numbered differently: item
    // 2 selects page 4.
    choose(2);
    EXPECT_EQ(menu.GetCurrentPage(), 4);
    // A page taken out of the view stays unchosen, and the bar goes back to the current mode.
    menu.RemoveEntry(0);
    // RemoveEntry counts the entries still in the view, so the same argument takes out page 0
    // first and page 1 next. Item 0 then has no page to show, and page 4 stays current.
    menu.RemoveEntry(0);
    choose(0);
    EXPECT_EQ(menu.GetCurrentPage(), 4);
    EXPECT_EQ(view.GetSelectedPage(), 4);
}

// Where the menu keeps no room of its first page, every page, the first and the start page too, is a
// strip; where it keeps it again, the page shown takes the room it had.
TEST_F(WorkspaceLayoutTest, TheMenuKeepingNoRoomOfItsFirstPageIsAStripOnEveryPage) {
    QMainWindow window;
    ShowMainWindow(window);
    CDescriptorMirellMenuView menu;
    menu.Create(&window);
    const CDockMenu& bar = *menu.GetBar();
    QCoreApplication::processEvents();
    const int normal = CDescriptorMirellMenuView::kNormalExtent,
              strip = CDescriptorMirellMenuView::kPageExtent;
    // The steps run in this order on a single menu, and each starts from the state the one before
    // left. Moving or removing a step changes what the later ones test.
    struct Case {
        const char* step;
        std::function<void()> take;
        bool strip;
    } cases[] = {
        {"the start page", [&] { menu.ShowStartPage(CViewMenue::kViewPage); }, false},
        {"no room kept", [&] { menu.KeepTheFirstPagesRoom(false); }, true},
        {"the first page", [&] { menu.SelectPage(CViewMenue::kAcquirePage); }, true},
        {"the room kept", [&] { menu.KeepTheFirstPagesRoom(true); }, false},
        {"another page", [&] { menu.SelectPage(CViewMenue::kProcessPage); }, true},
        {"the first page again, no room kept",
         [&] {
             // Starts from the process page, with the room given up before the first page is
             // selected, so the first page must open as a strip right away.
             menu.KeepTheFirstPagesRoom(false);
             menu.SelectPage(CViewMenue::kAcquirePage);
         },
         true},
    };
    for (const Case& c : cases) {
        c.take();
        QCoreApplication::processEvents();
        if (c.strip) {
            EXPECT_GE(menu.GetExtent(), strip) << c.step;
            EXPECT_LT(menu.GetExtent(), strip + 10) << c.step;
        } else {
            EXPECT_EQ(menu.GetExtent(), normal) << c.step;
        }
        // The bar's own height has to follow at each step, also where only the setting changed and
        // no page was selected.
        EXPECT_EQ(bar.GetHorzSize().cy, menu.GetExtent()) << c.step;
    }
}

// Docked, the menu keeps its first page's room above the mode bar while the page in the document area
// fits beside it; a page too high for the area takes as much of that room as it needs, down to the strip
// that shows the mode bar whole, and gives it back once it has gone.
TEST_F(WorkspaceLayoutTest, TheMenusRoomAboveTheModeBarGivesWayToAPageTooHighForTheDocumentArea) {
    QMainWindow window;
    ShowMainWindow(window);
    CDescriptorMirellMenuView menu;
    menu.Create(&window);
    QCoreApplication::processEvents();
    const CDockMenu& bar = *menu.GetBar();
    const QWidget& area = *window.centralWidget();
    // The window's height does not change, so the bar and the document area share a fixed amount:
    // whatever one gives up, the other gains.
    const int room = bar.height(), shared = bar.height() + area.height();
    ASSERT_EQ(room, CDescriptorMirellMenuView::kNormalExtent);
    struct Case {
        int page;
        int barHeight;
    } cases[] = {{shared - room, room},
                 {shared - room + 50, room - 50},
                 {shared, CDescriptorMirellMenuView::kPageExtent},
                 {0, room}};
    for (const Case& c : cases) {
        menu.SetPageHeight(c.page);
        QCoreApplication::processEvents();
        if (c.barHeight == CDescriptorMirellMenuView::kPageExtent) {
            EXPECT_GE(bar.height(), CDescriptorMirellMenuView::kPageExtent) << c.page;
            EXPECT_LT(bar.height(), CDescriptorMirellMenuView::kPageExtent + 10) << c.page;
        } else {
            EXPECT_EQ(bar.height(), c.barHeight) << c.page;
        }
        // Also at the limit, nothing is lost between the two: the bar's height and the area's
        // still add up to the same sum.
        EXPECT_EQ(bar.height() + area.height(), shared) << c.page;
    }
}

TEST_F(WorkspaceLayoutTest, EachMenuPageHasItsOwnWindowAndTakesDroppedButtonsIntoTheBarUnderThePoint) {
    QMainWindow window;
    ShowMainWindow(window);
    CDescriptorMirellMenuView menu;
    menu.Create(&window);
    QCoreApplication::processEvents();
    ASSERT_EQ(menu.GetPageCount(), CDescriptorMirellMenuView::kFreshPages);
    const QWidget* area = menu.GetBar()->GetView()->GetPageArea();
    for (int page = 0; page < menu.GetPageCount(); ++page) {
        const QWidget* pageWindow = menu.GetPageDescriptor(page)->GetPageWindow();
        ASSERT_NE(pageWindow, nullptr);
        EXPECT_EQ(pageWindow->parentWidget(), area);
        // The windows of all pages exist from the start and lie over the same area, so exactly one
        // may be visible at a time.
        EXPECT_EQ(pageWindow->isVisible(), page == 0) << page;
        EXPECT_EQ(pageWindow->geometry(), area->rect()) << page;
    }
    // An empty page fits a floating bar at the least width.
    CDescriptorAbstractMenue& second = *menu.GetPageDescriptor(1);
    const int filled = second.GetPageWindow()->width();
    ASSERT_GT(filled, CDescriptorAbstractMenue::kMinimumWidth);
    second.AdjustWidth();
    // While the page is as wide as its docked bar made it, AdjustWidth leaves that width alone,
    // even with no bars on it.
    EXPECT_EQ(second.GetPageWindow()->width(), filled);
    // Given a width other than the docked one, the page is fitted to its contents; without bars
    // that is the minimum width.
    second.GetPageWindow()->resize(300, 40);
    second.AdjustWidth();
    EXPECT_EQ(second.GetPageWindow()->width(), CDescriptorAbstractMenue::kMinimumWidth);
    menu.MovePages();

    // A bar goes to the page shown; the others keep theirs and their windows stay hidden.
    menu.SelectPage(1);
    // AddBar takes the bar over. The next call gets a reference to a temporary that is destroyed
    // at the end of the statement, so the page has to keep a copy, and the searches below find
    // that copy.
    menu.AddBar(Bar(3, L"Second", {35010}));
    menu.AddBarCopyToCurrentPage(*Bar(4, L"Copied", {35023}));
    EXPECT_FALSE(menu.GetPageDescriptor(0)->GetPageWindow()->isVisible());
    EXPECT_TRUE(second.GetPageWindow()->isVisible());
    ASSERT_EQ(second.GetButtonBarCount(), 2);
    EXPECT_EQ(menu.Find(4), second.FindBar(4));
    EXPECT_EQ(menu.CollectButtonBars().size(), 2u);
    // Bars two pixels apart.
    EXPECT_EQ(second.GetBars()[1]->GetRect().left, second.GetBars()[0]->GetRect().right + 2);

    // A button dropped onto the second bar lands there, and the bars are laid out again.
    CDescriptorButtonBar& copied = *second.FindBar(4);
    const QRect before = copied.GetBar()->geometry();
    // The first bar is pushed away from its place so that the new layout after the drop can be
    // seen: it must be back at (2, 2).
    second.FindBar(3)->GetBar()->move(300, 2);
    // The drop is given in screen coordinates, so the centre of a button in the second bar is
    // converted. Which bar takes the button depends on this point alone.
    const QWidget* target = copied.GetButtons().front()->GetWindow();
    const QPoint over = target->mapToGlobal(target->rect().center());
    EXPECT_TRUE(menu.DropOnCurrentPage(over.x(), over.y(), *PoolButton(35044, {1})));
    EXPECT_EQ(CommandIds(copied).size(), 2u);
    EXPECT_EQ(second.FindBar(3)->GetBar()->pos(), QPoint(2, 2));
    // With the first bar back in its place, the second one keeps its corner; it only gets wider by
    // the new button.
    EXPECT_EQ(copied.GetBar()->geometry().topLeft(), before.topLeft());
    EXPECT_NE(menu.ButtonFromPoint({over.x(), over.y()}), nullptr);
    // On the page area but beside both bars. No bar lies under the point, so the drop is declined
    // and the caller learns it from the result.
    const QPoint beside = area->mapToGlobal(QPoint(700, 20));
    EXPECT_FALSE(menu.DropOnCurrentPage(beside.x(), beside.y(), *PoolButton(35044, {1})));

    // The page goes with its bars; the one after it takes its place.
    EXPECT_TRUE(menu.RemoveBar(&copied));
    EXPECT_EQ(second.GetButtonBarCount(), 1);
    // Unlike RemoveEntry, this takes the page itself out. The page count falls by one, bar 3 is no
    // longer found, and the former page 2 is now page 1 and visible. `second` referred to the
    // deleted page and is not used after this.
    menu.DeletePage(1);
    EXPECT_EQ(menu.GetPageCount(), CDescriptorMirellMenuView::kFreshPages - 1);
    EXPECT_EQ(menu.Find(3), nullptr);
    EXPECT_EQ(menu.GetCurrentPage(), 1);
    EXPECT_TRUE(menu.GetPageDescriptor(1)->GetPageWindow()->isVisible());
}

TEST_F(WorkspaceLayoutTest, AFloatingMenuHoldsTheSizeOfItsWidestPage) {
    QMainWindow window;
    ShowMainWindow(window);
    CDescriptorMirellMenuView menu;
    menu.Create(&window);
    CDockMenu& bar = *menu.GetBar();
    bar.setFloating(true);
    QCoreApplication::processEvents();
    // Each extent is at least 800; a page reaching further widens a floating row.
    menu.GetPageDescriptor(2)->GetPageWindow()->resize(900, 40);
    // Whether the floating bar is a row or a column is left to the bar, so both answers are
    // provided for. In a row the page's 900 exceeds the least extent of 800 and gives 910 with 10
    // added; in a column its height of 40 does not count against 800, which gives 810.
    const bool row = bar.GetOrientation() == 1;
    // Page 2 is not the page shown. The size held must cover it nevertheless, so that changing
    // pages does not resize the floating bar.
    menu.RecalcLayout(true);
    EXPECT_TRUE(bar.IsHoldSize());
    if (row)
        EXPECT_EQ(bar.CalcFixedLayout().width(), 910);
    else
        EXPECT_EQ(bar.CalcFixedLayout().height(), 810);
    // Docked, the bar's own size is the answer again.
    bar.setFloating(false);
    QCoreApplication::processEvents();
    menu.RecalcLayout(true);
    EXPECT_FALSE(bar.IsHoldSize());
}

TEST_F(WorkspaceLayoutTest, AToolBarSavedFloatingStartsDockedAndTheMenuClosedByItsCaptionStaysClosed) {
    QMainWindow window;
    ShowMainWindow(window);
    CSurfaceData unused;
    CDescriptorSurface workspace(&unused);
    CDescriptorToolBarView toolBar;
    toolBar.SetVisible(true);
    // Version 3: shown, floating at (300, 200), top dock bar, horizontal, no bars.
    const auto bytes = Bytes([&](CArchive& archive) {
        archive << WORD(3) << DWORD(1) << DWORD(1) << LONG(300) << LONG(200) << DWORD(59419) << DWORD(1)
                << DWORD(0);
    });
    Load(bytes, [&](CArchive& archive) { toolBar.Serialize(archive, workspace); });
    // The record says floating, yet the container must come up docked at the top: of the saved
    // placement, the dock bar counts here and the floating flag does not.
    toolBar.Create(&window);
    QCoreApplication::processEvents();
    CDockContainer* container = toolBar.GetContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->windowTitle(), QStringLiteral("Toolbar Container"));
    EXPECT_EQ(GetDlgCtrlID(*container), CDescriptorToolBarView::kBarId);
    EXPECT_FALSE(container->IsFloating());
    EXPECT_EQ(window.dockWidgetArea(container), Qt::TopDockWidgetArea);
    ASSERT_NE(toolBar.GetBrowserBar(), nullptr);
    EXPECT_EQ(container->GetBrowserBar(), toolBar.GetBrowserBar());

    CDescriptorMirellMenuView menu;
    menu.Create(&window);
    CDockMenu& bar = *menu.GetBar();
    ASSERT_TRUE(bar.isVisible());
    // The notice a click on the caption's button sends comes first, then the bar hides itself. The
    // descriptor has to note the notice as a change of its own state, since ApplyVisibility goes
    // by that state and would otherwise show the bar again.
    SendNotify(&bar, &bar, CLControlBar::kHideButtonId, CLControlBar::kHideCode);
    bar.HideBar();
    menu.ApplyVisibility();
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(WorkspaceLayoutTest, TheExperimentOverviewDocksWhereItWasAndKeepsASizeWithoutOne) {
    QMainWindow window;
    window.resize(800, 600);
    CSurfaceData unused;
    CDescriptorSurface workspace(&unused);
    CDescriptorDocumentTreeView overview;
    const auto bytes = Bytes([&](CArchive& archive) {
        // The rectangle (5, 5, 5, 300) has a height of 295 but no width, so it gives no usable
        // size. Both extents then fall back to 100, the height too.
        archive << WORD(1) << DWORD(1) << DWORD(0) << LONG(5) << LONG(5) << LONG(5) << LONG(300)
                << DWORD(59421);
    });
    Load(bytes, [&](CArchive& archive) { overview.Serialize(archive, workspace); });
    overview.Create(&window);
    auto* dock = dynamic_cast<CDockingBar*>(overview.GetFrame());
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Experiment Overview"));
    EXPECT_EQ(GetDlgCtrlID(*dock), CDescriptorDocumentTreeView::kBarId);
    // 59421 in the record is the right dock bar, so the panel returns to the right.
    EXPECT_EQ(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_EQ(dock->GetVertSize().cx, 100);
    EXPECT_EQ(dock->GetVertSize().cy, 100);
    EXPECT_TRUE(overview.IsVisible());

    ExpectFormatError(
        {2, 0}, [&](CArchive& archive) { overview.Serialize(archive, workspace); },
        L"DescriptorDocumentTreeView", 96);
}

class LegendRecordTest : public WorkspaceLayoutTest {
protected:
    // The legend's record of the version: docked left, or floating at (40, 50) sized 300 x 400, with
    // the bar's record given.
    static std::vector<BYTE> Record(WORD version, bool floating, const std::function<void(CArchive&)>& bar) {
        // Builds the record around an optional part for the bar. With a null function nothing
        // follows the dock bar id, which is how the cases of versions 1 and 2 end.
        return Bytes([&](CArchive& archive) {
            archive << version << DWORD(1) << DWORD(floating ? 1 : 0);
            WriteRect(archive, floating ? RECT{40, 50, 340, 450} : RECT{0, 0, 200, 200});
            archive << DWORD(59420);
            if (bar)
                bar(archive);
        });
    }
    // The bar's record with its colours and one line record per id.
    static std::function<void(CArchive&)> Lines(std::vector<UINT> ids) {
        // The ids are captured by copy, because the function returned runs after this call has
        // ended and its argument is gone.
        return [ids](CArchive& archive) {
            archive << WORD(2) << DWORD(0x00FF00) << DWORD(0xEEEEEE) << DWORD(ids.size());
            for (UINT id : ids)
                archive << WORD(2) << DWORD(id);
        };
    }
    void ReadInto(CDescriptorDockLegende& legend, std::vector<BYTE> bytes) {
        Load(std::move(bytes), [&](CArchive& archive) { legend.Serialize(archive, workspace); });
    }
    std::vector<BYTE> WrittenBy(CDescriptorDockLegende& legend) {
        return Bytes([&](CArchive& archive) { legend.Serialize(archive, workspace); });
    }

    // Declared before the workspace that is given its address: members are constructed in this
    // order and destroyed in the reverse one.
    CSurfaceData unused;
    CDescriptorSurface workspace{&unused};
};

TEST_F(LegendRecordTest, TheRecordIsWrittenBackAsReadUntilTheBarShowsItsLines) {
    // The ids include one the table does not know, 36599, and 36512 twice. Without a bar they must
    // come back byte for byte, so that loading and saving alone loses no line.
    const auto floating = Record(3, true, Lines({36512, 36599, 36507, 36512}));
    CDescriptorDockLegende legend;
    ReadInto(legend, floating);
    EXPECT_EQ(legend.GetPlacement().floating, 1u);
    EXPECT_EQ(legend.GetPlacement().dockBarId, 59420u);
    EXPECT_EQ(legend.GetStoredRect(), (RECT{40, 50, 340, 450}));
    EXPECT_EQ(WrittenBy(legend), floating);

    // The bar shows the lines the table knows, each once, and the record follows what it shows.
    CDescriptorDockLegende docked;
    ReadInto(docked, Record(3, false, Lines({36512, 36599, 36507, 36512})));
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    docked.Create(&window);
    CLegendeControl* bar = docked.GetLegend();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetDisplayedEntries().size(), 2u);
    // An entry's row counts from 1, while the grid's items count from 0: the entry in row 1 stands
    // in grid row 0.
    EXPECT_EQ(bar->FindEntry(36512)->GetRow(), 1);
    EXPECT_EQ(bar->FindEntry(36507)->GetRow(), 2);
    EXPECT_EQ(bar->GetGrid()->item(0, 0)->background().color(), ToQColor(0xEEEEEE));
    EXPECT_EQ(window.dockWidgetArea(bar), Qt::LeftDockWidgetArea);
    // Once the bar is there, writing goes by what it shows. 36599 and the second 36512 are gone
    // from the record, and the order of first appearance is kept.
    EXPECT_EQ(WrittenBy(docked), Record(3, false, Lines({36512, 36507})));
}

TEST_F(LegendRecordTest, ALoadReplacesTheLinesTheBarShows) {
    CDescriptorDockLegende legend;
    QMainWindow window;
    legend.Create(&window);
    CLegendeControl* bar = legend.GetLegend();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->DisplayEntry(36507));
    ASSERT_TRUE(bar->DisplayEntry(36500));
    // A line already shown is not added again; the call says so by returning false.
    EXPECT_FALSE(bar->DisplayEntry(36507));

    // The bar exists already, so the load has to change it in place. 36500 moves up from the
    // second row to the first, 36512 is new, and 36507 gives up its row, which then reads -1, and
    // becomes available again.
    ReadInto(legend, Record(3, false, Lines({36500, 36512})));
    ASSERT_EQ(bar->GetDisplayedEntries().size(), 2u);
    EXPECT_EQ(bar->GetDisplayedEntries()[0]->GetId(), 36500u);
    EXPECT_EQ(bar->FindEntry(36500)->GetRow(), 1);
    EXPECT_EQ(bar->FindEntry(36512)->GetRow(), 2);
    EXPECT_EQ(bar->FindEntry(36507)->GetRow(), -1);
    EXPECT_TRUE(bar->FindEntry(36507)->IsAvailable());
    EXPECT_EQ(bar->GetGrid()->rowCount(), 2);
}

TEST_F(LegendRecordTest, OlderVersionsAreReadToTheirEndAndUnknownOnesRefused) {
    // Has to exist before the first record is read, so that a message box raised by a read is
    // recorded and does not wait for a click.
    platform::testing::MessageBoxRecorder boxes;
    struct Case {
        WORD version;
        std::function<void(CArchive&)> bar;
        std::vector<UINT> lines;
    };
    // Version 1 of the bar's record holds nothing; an old line record names no line.
    const auto oldLine = [](CArchive& archive) {
        // Two line records in one bar: the first, of version 1, is a string, three numbers and two
        // more strings, and has to be read through to reach the second, of version 2, which gives
        // 36508.
        archive << WORD(2) << DWORD(0x808080) << DWORD(0xFFFFFF) << DWORD(2) << WORD(1) << CString(L"x")
                << DWORD(1) << DWORD(2) << DWORD(3) << CString(L"y") << CString(L"z") << WORD(2)
                << DWORD(36508);
    };
    for (const Case& c :
         {Case{1, nullptr, {36507}}, Case{2, nullptr, {36507}}, Case{0, Lines({36512}), {36512}},
          Case{3, [](CArchive& archive) { archive << WORD(1); }, {36507}}, Case{3, oldLine, {36508}}}) {
        CDescriptorDockLegende legend;
        // Gives the legend a line first. Where a record brings no lines, 36507 must survive; where
        // it brings some, they must replace it.
        ReadInto(legend, Record(3, false, Lines({36507})));
        auto bytes = Record(c.version, true, c.bar);
        // A marker behind the record, read separately below. It comes out right only if the legend
        // consumed its own bytes exactly, whichever version they had.
        const auto end = Bytes([](CArchive& archive) { archive << DWORD(0xC0FFEE); });
        bytes.insert(bytes.end(), end.begin(), end.end());
        DWORD after = 0;
        Load(bytes, [&](CArchive& archive) {
            legend.Serialize(archive, workspace);
            archive >> after;
        });
        // The marker proves the length, the rectangle and the selection the contents: a reader
        // could skip the right number of bytes and still keep the old values.
        EXPECT_EQ(after, 0xC0FFEEu) << c.version;
        EXPECT_EQ(legend.GetStoredRect(), (RECT{40, 50, 340, 450})) << c.version;
        EXPECT_EQ(legend.GetSelection().ids, c.lines) << c.version;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().text, L"Assert");

    // Three nested records have versions of their own: the legend's, the bar's and the line's.
    // Each is made one too high in turn while those around it stay valid, and the source named in
    // the error must be that of the level that refused.
    CDescriptorDockLegende legend;
    ExpectFormatError(
        Record(4, false, nullptr), [&](CArchive& archive) { legend.Serialize(archive, workspace); },
        L"DescriptorDockLegende", 136);
    ExpectFormatError(
        Record(3, false, [](CArchive& archive) { archive << WORD(3); }),
        [&](CArchive& archive) { legend.Serialize(archive, workspace); }, L"LegendeControl", 130);
    ExpectFormatError(
        Record(3, false,
               [](CArchive& archive) {
                   // A valid bar record with a count of 1, then a line record of version 3, so the
                   // refusal happens while the lines are being read.
                   archive << WORD(2) << DWORD(0) << DWORD(0) << DWORD(1) << WORD(3) << DWORD(36507);
               }),
        [&](CArchive& archive) { legend.Serialize(archive, workspace); }, L"EntryObj", 99);
}

} // namespace
