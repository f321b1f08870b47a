/*
 * Checks the dialog that selects table entries, first alone and then through the table view that
 * opens it. The dialog tests pass a list of header and row entries to Run, which queues a step for
 * the modal dialog and returns its end code; GetEntries then gives the result. The view tests bind
 * a view to the host and compare its entries and table stamp, or what it adds to a report. The
 * table manager exists from before the view until after it.
 */
#include "Applications/quantification/gui/App_QuantView_Table.h"
#include "Applications/quantification/gui/App_QuantTableSettingsDlg.h"
#include "Applications/quantification/gui/tests/QuantViewFixture.h"

#include "Applications/framework/App_ObserverWidgets.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_Report.h"
#include "controls/lists/ColorCheckListBox.h"
#include "foundation/gui/ControlId.h"
#include "panels/core/StageButton.h"
#include "platform/testing/DialogDriver.h"
#include "viewer/appviewer/App_ViewerLayouter_Table.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

using platform::testing::DialogDriver;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using Entries = std::vector<SQuantSelection>;

// The last field marks a header. A row belongs to the nearest header before it in the list, so the
// order of the entries defines the groups.
SQuantSelection Header(const wchar_t* name, bool selected) {
    return SQuantSelection{name, selected, 0, true};
}
SQuantSelection Row(const wchar_t* name, bool selected) {
    return SQuantSelection{name, selected, 0, false};
}
std::vector<bool> Flags(const Entries& entries) {
    std::vector<bool> flags;
    for (const SQuantSelection& entry : entries)
        flags.push_back(entry.selected);
    return flags;
}

// Clicks the check box of the row, as the operator does.
void ClickCheck(CLColorCheckListBox& list, int row) {
    const QRect rect = list.visualItemRect(list.item(row));
    // Three pixels in from the left edge, at half height, is where the check box of the row lies.
    const QPointF at(rect.left() + 3, rect.center().y());
    // sendEvent delivers at once, so the checks can be read as soon as this function returns. The
    // buttons argument holds the state after the event: left for the press, none for the release.
    QMouseEvent press(QEvent::MouseButtonPress, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
}

CLColorCheckListBox& ListOf(QDialog& dialog) {
    return *dynamic_cast<CLColorCheckListBox*>(GetDlgItem(dialog, CApp_QuantTableSettingsDlg::kListId));
}

std::vector<bool> Checks(const CLColorCheckListBox& list) {
    std::vector<bool> checks;
    for (int row = 0; row < list.count(); ++row)
        checks.push_back(list.GetCheck(row));
    return checks;
}

class QuantTableSettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::EnsureWidgetsApplication();
        // A widget needs an existing QApplication, hence the optional: the dialog is built here,
        // after the line above, and not together with the fixture.
        dialog.emplace();
    }

    // Runs the dialog over the entries with the step and answers its end code.
    int Run(const Entries& entries, DialogDriver::Step step) {
        dialog->SetEntries(entries);
        DialogDriver driver;
        // DoModal blocks until the dialog closes, so the step is queued first and has to end the
        // dialog itself with OK or Cancel.
        driver.Next(std::move(step));
        const int result = dialog->DoModal();
        EXPECT_EQ(driver.Asked().size(), 1u);
        if (!driver.Asked().empty()) {
            EXPECT_EQ(driver.Asked()[0].id, CApp_QuantTableSettingsDlg::kTemplateId);
        }
        return result;
    }

    std::optional<CApp_QuantTableSettingsDlg> dialog;
};

// Loose stands before any header, Intensity is on with Sum off, and Geometry is off although its
// rows Area and Perimeter are selected. The row numbers in the tests count from 0, so the headers
// are 1 and 4.
const Entries kGroups = {Row(L"Loose", true),    Header(L"Intensity", true), Row(L"Mean", true),
                         Row(L"Sum", false),     Header(L"Geometry", false), Row(L"Area", true),
                         Row(L"Perimeter", true)};

TEST_F(QuantTableSettingsDlgTest, AMemberRowShowsCheckedOnlyWhenItAndItsHeaderAreSelected) {
    ASSERT_EQ(
        Run(kGroups,
            [](QDialog& shown) {
                const CLColorCheckListBox& list = ListOf(shown);
                // A row shows its own flag combined with that of its header: Area is true and
                // Geometry false, so row 5 is unchecked. Loose has no header and shows its own
                // flag.
                EXPECT_EQ(Checks(list), (std::vector<bool>{true, true, true, false, false, false, false}));
                for (const int header : {1, 4}) {
                    ASSERT_NE(list.Record(header), nullptr);
                    EXPECT_EQ(list.GetItemColor(header), CApp_QuantTableSettingsDlg::kHeaderColour);
                }
                EXPECT_EQ(list.Record(2), nullptr);
                EXPECT_FALSE(GetDlgItem(shown, CApp_QuantTableSettingsDlg::kPlaceholderId)->isVisible());
                EXPECT_EQ(list.geometry(),
                          GetDlgItem(shown, CApp_QuantTableSettingsDlg::kPlaceholderId)->geometry());
                EXPECT_EQ(shown.windowTitle(), QString("Table Settings"));
                DialogDriver::Click(shown, IDOK);
            }),
        IDOK);
    // Area and Perimeter were shown unchecked but stay selected: without a click, the shown checks
    // are not written back to the entries.
    EXPECT_EQ(dialog->GetEntries(), kGroups) << "shown as they are, nothing changed";
}

TEST_F(QuantTableSettingsDlgTest, AHeaderClickSetsItsGroupAndRowsBeforeTheFirstHeaderBecomeUnselected) {
    ASSERT_EQ(
        Run(kGroups,
            [](QDialog& shown) {
                CLColorCheckListBox& list = ListOf(shown);
                ClickCheck(list, 1); // Intensity off; the loose row belongs to no header
                // Mean goes off with its header, and Sum already was. Loose changes too: it stands
                // before any header, so it takes the state of none, which counts as unselected.
                EXPECT_EQ(Checks(list), (std::vector<bool>{false, false, false, false, false, false, false}));
                ClickCheck(list, 4); // Geometry on
                EXPECT_EQ(Checks(list), (std::vector<bool>{false, false, false, false, true, true, true}));
                ClickCheck(list, 3); // a member row alone
                // A member click leaves its header alone: Sum is now checked under the unchecked
                // Intensity, and the result keeps that pair, entry 1 false and entry 3 true.
                EXPECT_TRUE(list.GetCheck(3));
                DialogDriver::Click(shown, IDOK);
            }),
        IDOK);
    EXPECT_EQ(Flags(dialog->GetEntries()), (std::vector<bool>{false, false, false, true, true, true, true}))
        << "the loose row took the running state of no header";
}

TEST_F(QuantTableSettingsDlgTest, CheckAllAndUncheckAllSetEveryEntryAndCancelKeepsTheShownOnes) {
    ASSERT_EQ(Run(kGroups,
                  [](QDialog& shown) {
                      DialogDriver::Click(shown, CApp_QuantTableSettingsDlg::kUncheckAllId);
                      EXPECT_EQ(Checks(ListOf(shown)), std::vector<bool>(7, false));
                      DialogDriver::Click(shown, CApp_QuantTableSettingsDlg::kCheckAllId);
                      EXPECT_EQ(Checks(ListOf(shown)), std::vector<bool>(7, true));
                      DialogDriver::Click(shown, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(Flags(dialog->GetEntries()), std::vector<bool>(7, true));

    // The same dialog object runs again; SetEntries inside Run replaces the result of the first
    // run.
    ASSERT_EQ(Run(kGroups,
                  [](QDialog& shown) {
                      DialogDriver::Click(shown, CApp_QuantTableSettingsDlg::kUncheckAllId);
                      DialogDriver::Click(shown, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(dialog->GetEntries(), kGroups);
}

TEST_F(QuantTableSettingsDlgTest, TwoRowsOfOneNameBothFollowTheFirstRow) {
    // The two Mean rows differ in their flags, so the result shows which of them was read.
    const Entries twins = {Header(L"Channel 1", true), Row(L"Mean", true), Header(L"Channel 2", true),
                           Row(L"Mean", false), Row(L"Sum", true)};
    ASSERT_EQ(Run(twins,
                  [](QDialog& shown) {
                      CLColorCheckListBox& list = ListOf(shown);
                      ClickCheck(list, 4); // Sum off: the walk reads every row by its name
                      EXPECT_FALSE(list.GetCheck(4));
                      DialogDriver::Click(shown, IDOK);
                  }),
              IDOK);
    // Entry 3 goes from false to true, since looking up Mean finds row 1 first; entry 4 is the one
    // clicked.
    EXPECT_EQ(Flags(dialog->GetEntries()), (std::vector<bool>{true, true, true, true, false}))
        << "the second Mean took the first Mean row's check";
}

// The view's table lives in the table manager, so the manager is created before a view and
// released after it; the host of the base fixture goes last.
class QuantViewTableTest : public QuantViewFixture {
protected:
    void SetUp() override {
        QuantViewFixture::SetUp();
        m_tables = CApp_TableManager::CreateInstance();
    }
    void TearDown() override {
        m_view.reset();
        CApp_TableManager::ReleaseInstance();
        QuantViewFixture::TearDown();
    }
    CApp_QuantView_Table& MakeView() {
        m_view = std::make_unique<CApp_QuantView_Table>();
        Open(*m_view);
        return *m_view;
    }
    // Returned by value, so a test can keep the entries from before a change and compare them
    // later.
    Entries ViewEntries() { return Own<Entries>(*m_view, m_view->GetOwnIds().TableEntries); }
    // The description names the table by its id and carries a stamp; a different stamp shows that
    // the table was built again.
    STableDescription Table() {
        return Own<STableDescription>(*m_view, m_view->GetOwnIds().GraphsAndStatitic);
    }
    // Clicks the "Table Settings" button of the tool panel.
    void ClickSettings() {
        // The view must be visible for the click to reach the button. The report box has no stage
        // button, so the loop passes over it and clicks the settings button.
        m_view->show();
        for (CApp_Observer_Button* button : Controls<CApp_Observer_Button>(*m_view))
            if (button->GetStageButton())
                QTest::mouseClick(button->GetStageButton(), Qt::LeftButton);
    }

    CApp_TableManager* m_tables = nullptr;
    std::unique_ptr<CApp_QuantView_Table> m_view;
};

TEST_F(QuantViewTableTest, ThePanelHoldsTheListsTheSettingsButtonAndTheReportBoxBesideTheTable) {
    MakeView();
    const std::vector<CApp_Observer_CheckListBox*> lists = Controls<CApp_Observer_CheckListBox>(*m_view);
    ASSERT_EQ(lists.size(), 2u);
    // The controls stack with gaps of 10: the first list ends at 20 + 175 = 195 and the second
    // starts at 205; that one ends at 380, and the button starts at 390.
    EXPECT_EQ(lists[0]->geometry(), QRect(15, 20, 160, 175));
    EXPECT_EQ(lists[1]->geometry(), QRect(15, 205, 160, 175));
    const std::vector<CApp_Observer_Button*> buttons = Controls<CApp_Observer_Button>(*m_view);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->geometry(), QRect(30, 390, 130, 40));
    ASSERT_NE(buttons[1]->GetCheckBox(), nullptr);
    EXPECT_EQ(buttons[1]->GetCheckBox()->text(), QString("Add view to report"));
    EXPECT_EQ(buttons[1]->geometry(), QRect(25, 555, 140, 25));
    EXPECT_EQ(m_view->GetTableWindow()->geometry(), QRect(205, 20, 575, 560));

    const STableDescription table = Table();
    ASSERT_NE(table.id, 0);
    EXPECT_NE(m_tables->GetObject(table.id), nullptr);
    const Entries entries = ViewEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(host.Get<Entries>(host.ids.TableEntries), entries) << "the application follows the view";
    auto* layouter = dynamic_cast<CApp_ViewerLayouter_Table*>(m_view->GetTableWindow()->GetViewer());
    ASSERT_NE(layouter, nullptr);
    CLSubject cells;
    // The grid's content is itself a subject held in a parameter of the layouter, so the row count
    // is read from it by name.
    layouter->GetOwnSubject().GetValue(layouter->GetTableParamId(), cells);
    int rows = 0;
    cells.GetValueByName(L"MaxRows", rows);
    EXPECT_GT(rows, 2) << "the statistics reach the grid";
    Screenshot(*m_view, "quant-table-view.png");
}

TEST_F(QuantViewTableTest, ACancelledSettingsDialogKeepsTheEntriesAndAConfirmedOneRebuildsTheTable) {
    MakeView();
    const Entries before = ViewEntries();
    const STableDescription table = Table();
    // The second dialog unchecks row 0 and the remaining entries are compared with the old ones,
    // so the list needs more than one entry and a first one that is selected.
    ASSERT_GT(before.size(), 1u);
    ASSERT_TRUE(before[0].selected);
    DialogDriver driver;
    // Steps are used in the order they were queued, one per dialog: the first cancels, the second
    // confirms.
    driver.Next([](QDialog& shown) {
        DialogDriver::Click(shown, CApp_QuantTableSettingsDlg::kUncheckAllId);
        DialogDriver::Click(shown, IDCANCEL);
    });
    driver.Next([](QDialog& shown) {
        ClickCheck(ListOf(shown), 0);
        DialogDriver::Screenshot(shown, QUANT_GUI_ARTIFACT_DIR, "quant-table-settings.png");
        DialogDriver::Click(shown, IDOK);
    });
    ClickSettings();
    ASSERT_EQ(driver.Asked().size(), 1u);
    EXPECT_FALSE(Own<bool>(*m_view, m_view->GetSettingsId()));
    EXPECT_EQ(ViewEntries(), before);
    // The unchanged stamp shows that a cancelled dialog causes no rebuild, although it had
    // unchecked the whole list before.
    EXPECT_EQ(Table().stamp, table.stamp);

    ClickSettings();
    ASSERT_EQ(driver.Asked().size(), 2u);
    EXPECT_FALSE(Own<bool>(*m_view, m_view->GetSettingsId()));
    const Entries after = ViewEntries();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_FALSE(after[0].selected) << "the row the operator unchecked";
    EXPECT_EQ(std::vector(after.begin() + 1, after.end()), std::vector(before.begin() + 1, before.end()));
    EXPECT_EQ(host.Get<Entries>(host.ids.TableEntries), after);
    EXPECT_NE(Table().stamp, table.stamp) << "the validator built the table again";
}

TEST_F(QuantViewTableTest, TheReportGetsTheTableOnlyWhileAskedAndAnswersTrueWithoutOne) {
    CApp_Report report{SUserData{}};
    report.CreateDocument(Path(Root() / "run" / "run.xml"));
    CApp_QuantView_Table unbound;
    KetraVessamo::CXML_DOMNode empty = report.AddBrief(L"Empty");
    // A view that was never opened has no table and still answers true; false is the answer of a
    // view whose report state is off, as the last check shows.
    EXPECT_TRUE(unbound.AddToReport(report, empty)) << "no table yet";
    KetraVessamo::CVeskString text;
    empty.GetNodeAsString(text);
    const std::string emptyXml = text.ToUtf8();

    MakeView();
    KetraVessamo::CXML_DOMNode node = report.AddBrief(L"Statistics");
    EXPECT_TRUE(m_view->AddToReport(report, node));
    node.GetNodeAsString(text);
    // The entry names differ by 5 letters, "Statistics" against "Empty"; the margin of 100 keeps
    // such a difference from passing for a table.
    EXPECT_GT(text.ToUtf8().size(), emptyXml.size() + 100) << text.ToUtf8();

    // Switched at the host, not at the view: the change has to reach the bound view before
    // AddToReport reads it.
    host.Set(host.ids.TableReportState, false);
    EXPECT_FALSE(m_view->AddToReport(report, report.AddBrief(L"Off")));
}

TEST_F(QuantViewTableTest, AClonesOnlyTieToTheApplicationIsTheQuantification) {
    MakeView();
    std::unique_ptr<CApp_QuantView> clone(m_view->Clone());
    ASSERT_NE(dynamic_cast<CApp_QuantView_Table*>(clone.get()), nullptr);
    EXPECT_EQ(Own<Entries>(*clone, clone->GetOwnIds().TableEntries), ViewEntries());
    // After this the bound view follows to false while the clone keeps true, which shows that the
    // clone's report state is not linked to the host's.
    host.Set(host.ids.TableReportState, false);
    EXPECT_TRUE(Own<bool>(*clone, clone->GetOwnIds().TableReportState));
    EXPECT_FALSE(Own<bool>(*m_view, m_view->GetOwnIds().TableReportState));
    // Removed before the unique_ptr deletes the clone at the end of the test, so the manager keeps
    // no pointer to it.
    host.GetOwnChangeManager().RemoveObserver(clone.get());
}

} // namespace
