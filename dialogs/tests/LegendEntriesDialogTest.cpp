// The legend-entries dialog on its own and run by the legend's "Edit" through the dialog makers.

#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgEditLegendEntries.h"

#include "foundation/gui/ControlId.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/DockLegende.h"

#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using Driver = platform::testing::DialogDriver;

// A stand-alone entry for the tests: its value text is the constant "1", so what differs between
// two entries is the id, the name and whether the entry is unique.
class TestEntry : public CLegendEntry {
public:
    TestEntry(UINT id, const wchar_t* name, bool unique = true)
        : CLegendEntry(id, name, true, false, false, unique) {}
    void Update(CLegendeControl& legend) override { legend.SetValueText(GetRow(), L"1"); }
};

class LegendEntriesDialogTest : public platform::testing::WidgetsTest {
protected:
    // Zoom, Objective and Laser go in unsorted, so the order "Objective", "Zoom" that the tests
    // find in the available list comes from the dialog and not from the table.
    void SetUp() override {
        WidgetsTest::SetUp();
        for (auto [id, name] :
             {std::pair{36515u, L"Zoom"}, std::pair{36516u, L"Objective"}, std::pair{36517u, L"Laser"}})
            table.push_back(std::make_unique<TestEntry>(id, name));
        // The spacer is the one entry that is not unique, so showing it does not take it out of
        // the available list. It is pushed last, which the test without a spacer relies on.
        table.push_back(std::make_unique<TestEntry>(CDescriptorDockLegende::kNoneId, L" -", false));
    }
    // The pointers are borrowed from the table, in table order. Collect them after the last change
    // to the table, or they dangle.
    std::vector<CLegendEntry*> All() const {
        std::vector<CLegendEntry*> all;
        for (const auto& entry : table)
            all.push_back(entry.get());
        return all;
    }
    // Gives null for an unknown name, and the tests dereference the result directly, so the name
    // must match exactly; the spacer's is " -" with its leading blank.
    CLegendEntry* Entry(const wchar_t* name) const {
        for (const auto& entry : table)
            if (entry->GetName() == CString(name))
                return entry.get();
        return nullptr;
    }
    // The dialog shown over the entries, "Laser" shown.
    void Open(CDlgEditLegendEntries& dialog) {
        // Laser is marked unavailable before the entries are handed over, so it starts in the
        // shown list alone. The available list then holds " -", "Objective" and "Zoom" as rows 0
        // to 2, the numbers the tests select by.
        Entry(L"Laser")->SetAvailable(false);
        dialog.SetEntries(All(), {Entry(L"Laser")});
        dialog.show();
    }
    // The cast gives null for a control that is no list, so the id has to be that of the available
    // or the shown list.
    static QListWidget& List(const QWidget& dialog, UINT id) {
        return *qobject_cast<QListWidget*>(GetDlgItem(dialog, id));
    }
    static QStringList Texts(const QWidget& dialog, UINT id) {
        QStringList texts;
        for (int row = 0; row < List(dialog, id).count(); ++row)
            texts << List(dialog, id).item(row)->text();
        return texts;
    }
    // As a click does: the new selection first, then the old one gone.
    static void Select(const QWidget& dialog, UINT id, std::initializer_list<int> rows) {
        QListWidget& list = List(dialog, id);
        const auto chosen = [&rows](int row) {
            return std::find(rows.begin(), rows.end(), row) != rows.end();
        };
        // Between the two loops the old and the new rows are selected together. Going from {1, 3}
        // to {1, 2} passes through {1, 2, 3}, so the buttons must come out right after the last
        // deselection too.
        for (int row = 0; row < list.count(); ++row)
            if (chosen(row))
                list.item(row)->setSelected(true);
        for (int row = 0; row < list.count(); ++row)
            if (!chosen(row))
                list.item(row)->setSelected(false);
    }
    static bool Enabled(const QWidget& dialog, UINT id) { return GetDlgItem(dialog, id)->isEnabled(); }

    // Owns the entries; the dialog, the legend and the expected lists hold plain pointers into it.
    LegendEntries table;
};

TEST_F(LegendEntriesDialogTest, TheSpacerCanBeShownSeveralTimesAndNeverLeavesTheAvailableList) {
    CDlgEditLegendEntries dialog;
    Open(dialog);
    EXPECT_EQ(Texts(dialog, CDlgEditLegendEntries::kAvailable), (QStringList{" -", "Objective", "Zoom"}));
    for (int i = 0; i < 2; ++i) {
        // Row 0 is the spacer in both rounds, because showing it leaves it there.
        Select(dialog, CDlgEditLegendEntries::kAvailable, {0});
        dialog.ShowSelected();
    }
    // Zoom is still row 2, since the two spacers shown before removed nothing from this list.
    Select(dialog, CDlgEditLegendEntries::kAvailable, {2});
    dialog.ShowSelected();
    EXPECT_EQ(Texts(dialog, CDlgEditLegendEntries::kShown), (QStringList{"Laser", " -", " -", "Zoom"}));
    EXPECT_EQ(Texts(dialog, CDlgEditLegendEntries::kAvailable), (QStringList{" -", "Objective"}));
    dialog.accept();
    EXPECT_EQ(dialog.GetShownEntries(),
              (std::vector<CLegendEntry*>{Entry(L"Laser"), Entry(L" -"), Entry(L" -"), Entry(L"Zoom")}));
    // Rows count from 1 and each spacer takes one: Laser 1, spacers 2 and 3, Zoom 4. An entry that
    // is not shown has row -1.
    EXPECT_EQ(Entry(L"Zoom")->GetRow(), 4);
    EXPECT_FALSE(Entry(L"Zoom")->IsAvailable());
    EXPECT_TRUE(Entry(L"Objective")->IsAvailable());
    EXPECT_EQ(Entry(L"Objective")->GetRow(), -1);
}

TEST_F(LegendEntriesDialogTest, ARemovedUniqueEntryReturnsInItsSortedPlaceAndTheSpacerJustGoes) {
    CDlgEditLegendEntries dialog;
    Open(dialog);
    Select(dialog, CDlgEditLegendEntries::kAvailable, {0});
    dialog.ShowSelected();
    Select(dialog, CDlgEditLegendEntries::kShown, {0, 1});
    dialog.RemoveSelected();
    EXPECT_EQ(Texts(dialog, CDlgEditLegendEntries::kAvailable),
              (QStringList{" -", "Laser", "Objective", "Zoom"}));
    // Laser comes back selected at row 1, between the spacer and Objective.
    EXPECT_TRUE(List(dialog, CDlgEditLegendEntries::kAvailable).item(1)->isSelected());
    EXPECT_TRUE(Texts(dialog, CDlgEditLegendEntries::kShown).isEmpty());
    // The shown list is empty now, so no selection is left for these three buttons to act on.
    EXPECT_FALSE(Enabled(dialog, CDlgEditLegendEntries::kRemove));
    EXPECT_FALSE(Enabled(dialog, CDlgEditLegendEntries::kUp));
    EXPECT_FALSE(Enabled(dialog, CDlgEditLegendEntries::kDown));
}

TEST_F(LegendEntriesDialogTest, UpAndDownNeedOneBlockAwayFromTheirEnd) {
    CDlgEditLegendEntries dialog;
    Open(dialog);
    Select(dialog, CDlgEditLegendEntries::kAvailable, {0, 1, 2});
    dialog.ShowSelected();
    ASSERT_EQ(Texts(dialog, CDlgEditLegendEntries::kShown),
              (QStringList{"Laser", " -", "Objective", "Zoom"}));
    // Rows 1 and 3 have a gap, so neither direction works; 1 and 2 are one block with a neighbour
    // on both sides; row 0 cannot go up and row 3 cannot go down. The row lists live as long as
    // the array, so a Case must not be copied out of this scope.
    struct Case {
        std::initializer_list<int> rows;
        bool up, down;
    } cases[] = {{{1, 3}, false, false}, {{1, 2}, true, true}, {{0}, false, true}, {{3}, true, false}};
    for (const Case& c : cases) {
        Select(dialog, CDlgEditLegendEntries::kShown, c.rows);
        EXPECT_EQ(Enabled(dialog, CDlgEditLegendEntries::kUp), c.up) << *c.rows.begin();
        EXPECT_EQ(Enabled(dialog, CDlgEditLegendEntries::kDown), c.down) << *c.rows.begin();
    }
    // The block moves as a whole and keeps its inner order: Laser, which stood above it, drops
    // from row 0 to row 2.
    Select(dialog, CDlgEditLegendEntries::kShown, {1, 2});
    dialog.MoveUp();
    EXPECT_EQ(Texts(dialog, CDlgEditLegendEntries::kShown),
              (QStringList{" -", "Objective", "Laser", "Zoom"}));
    EXPECT_EQ(Texts(dialog, CDlgEditLegendEntries::kAvailable), (QStringList{" -"}));
    EXPECT_TRUE(Enabled(dialog, CDlgEditLegendEntries::kShow)) << "the spacer stays available";
}

TEST_F(LegendEntriesDialogTest, WithNothingAvailableShowingIsOff) {
    // It has to go before All() collects the pointers. With the spacer present the available list
    // could not become empty.
    table.pop_back(); // no spacer
    CDlgEditLegendEntries dialog;
    for (const auto& entry : table)
        entry->SetAvailable(false);
    dialog.SetEntries(All(), All());
    dialog.show();
    EXPECT_EQ(List(dialog, CDlgEditLegendEntries::kAvailable).count(), 0);
    EXPECT_FALSE(Enabled(dialog, CDlgEditLegendEntries::kShow));
    EXPECT_FALSE(Enabled(dialog, CDlgEditLegendEntries::kRemove));
}

TEST_F(LegendEntriesDialogTest, TheLegendsEditRunsTheDialogAndTakesTheShownLinesAndColoursOnlyOnOK) {
    // The makers must be registered before the first click, because the fallback below hands the
    // legend's request to them.
    RegisterDialogMakers();
    QMainWindow window;
    window.resize(700, 500);
    window.show();
    auto* legend = new CLegendeControl;
    // The table comes before the selection, whose id 36517 stands for Laser.
    legend->SetEntryTable(&table);
    ASSERT_TRUE(legend->CreateBar(&window, RECT{0, 0, 300, 200}));
    legend->SetSelection({RGB(128, 128, 128), RGB(255, 255, 255), {36517}});

    Driver dialogs;
    // A colour request is answered with OK and red without a window. Other requests go to the
    // registered makers, and the dialog they create is run by the handler queued with Next.
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        if (request.kind == platform::DialogRequest::Kind::Colour)
            return platform::DialogAnswer{IDOK, {}, {}, 0, 0, RGB(255, 0, 0)};
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    dialogs.Next([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit legend entries");
        Driver::Click(dialog, CDlgEditLegendEntries::kEditGrid);
        // The swatch carries its colour as a decimal number; red sits in the lowest byte, so the
        // text is "255".
        EXPECT_EQ(Driver::Text(dialog, CDlgEditLegendEntries::kGridSwatch), QString::number(RGB(255, 0, 0)));
        Select(dialog, CDlgEditLegendEntries::kAvailable, {0});
        Driver::Click(dialog, CDlgEditLegendEntries::kShow);
        Driver::Click(dialog, IDCANCEL);
    });
    // The click returns after the dialog has closed, so the handler has to be queued before it and
    // the results can be checked right after it.
    legend->GetEditButton()->click();
    EXPECT_EQ(legend->GetSelection().gridLineColor, RGB(128, 128, 128)) << "cancelled";
    EXPECT_EQ(legend->GetDisplayedEntries(), (std::vector<CLegendEntry*>{Entry(L"Laser")}));

    dialogs.Next([](QDialog& dialog) {
        Driver::Click(dialog, CDlgEditLegendEntries::kEditBackground);
        // The cancelled run left no trace, so rows 0 and 2 are the spacer and Zoom again.
        Select(dialog, CDlgEditLegendEntries::kAvailable, {0, 2});
        Driver::Click(dialog, CDlgEditLegendEntries::kShow);
        Driver::Screenshot(dialog, DIALOGS_ARTIFACT_DIR, QStringLiteral("legend-entries-dialog.png"));
        Driver::Click(dialog, IDOK);
    });
    legend->GetEditButton()->click();
    EXPECT_EQ(legend->GetSelection().backgroundColor, RGB(255, 0, 0));
    // Still the grey from the start: the red grid colour was cancelled, and the second run changed
    // the background alone.
    EXPECT_EQ(legend->GetSelection().gridLineColor, RGB(128, 128, 128));
    EXPECT_EQ(legend->GetSelection().ids, (std::vector<UINT>{36517, CDescriptorDockLegende::kNoneId, 36515}));
    EXPECT_EQ(legend->GetGrid()->rowCount(), 3);
    EXPECT_EQ(Entry(L"Zoom")->GetRow(), 3);
}

} // namespace
