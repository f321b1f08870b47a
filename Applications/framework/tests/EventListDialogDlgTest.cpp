/*
 * Checks an event list dialog against the table it shows: its texts, deleting and renaming events,
 * and hiding and showing. The fixture puts six events into a table of the action manager and
 * publishes the table's id and a show flag in a subject, to which the dialog is connected. Edits
 * made in the list have to reach the table and raise the stamp in the published description.
 * Closing the dialog clears the flag, and setting the flag shows it again.
 */
#include "Applications/framework/EventListDialogDlg.h"

#include "controls/lists/ListControl.h"
#include "foundation/LSubjectOwner.h"
#include "platform/testing/QtTestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using SDescription = CEventListDialogDlg::SDescription;

// Six events of an experiment in the program's action table, shown by a dialog connected to the
// application's subject.
class EventListDialogDlgTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        auto table = std::make_unique<CApp_ExperimentActionTable>();
        for (int i = 0; i < 6; ++i) {
            CApp_ExperimentAction action;
            action.m_name =
                KetraVessamo::CVeskString(CString::FromUtf8("Event " + std::to_string(i)).ToUtf16());
            // The times run from 0 to 7.5 and the types repeat as 0, 1, 2, so event 1 is at 1.5
            // and event 5 has type 2.
            action.m_time = 1.5 * i;
            action.m_type = i % 3;
            table->Add(action);
        }
        CApp_ExperimentActionManager* manager = CApp_ExperimentActionManager::CreateInstance();
        // The manager takes over the table; from here on it is reached by its id.
        tableId = manager->Add(L"Experiment 1", std::move(table));
        description = owner.GetOwnSubject().AddParamTyped(L"Events", SDescription{tableId, 1});
        show = owner.GetOwnSubject().AddParamTyped(L"ShowEvents", true);
        host = std::make_unique<QWidget>();
        host->show();
        dialog = new CEventListDialogDlg(host.get());
        // Both parameters already hold their values, a table with stamp 1 and a true show flag, so
        // the dialog can fill and show itself from the start.
        dialog->Connect(description, show);
        owner.GetOwnChangeManager().AddObserver(dialog);
        QCoreApplication::processEvents();
    }
    // The widgets go first, while the manager still holds the table that the list shows.
    void TearDown() override {
        host.reset();
        CApp_ExperimentActionManager::ReleaseInstance();
        WidgetsTest::TearDown();
    }
    // Looked up anew at each call and dereferenced unchecked, so the id must still be registered
    // with the manager.
    CApp_ExperimentActionTable& Table() { return *CApp_ExperimentActionManager::GetInstance()->Get(tableId); }
    CLListControl& List() { return *dialog->GetList(); }
    std::vector<std::string> TableNames() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Table().GetCount(); ++i)
            names.push_back(CString::FromUtf16(Table().GetAt(i).m_name.View()).ToUtf8());
        return names;
    }
    // Gives null while no cell is being edited, which Edit uses to check that the editor has
    // opened.
    CInPlaceEdit* Editor() { return List().viewport()->findChild<CInPlaceEdit*>(); }
    void Edit(const char* typed, Qt::Key end) {
        List().EditCell(0, 0);
        ASSERT_NE(Editor(), nullptr);
        // With everything selected the typed text replaces the old name instead of being added to
        // it.
        Editor()->selectAll();
        QTest::keyClicks(Editor(), typed);
        QTest::keyClick(Editor(), end);
        // An editor closed by deleteLater stays a child of the viewport until its delete event is
        // delivered. Delivering it here keeps the next Edit from finding the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CLSubjectOwner owner{true};
    int32_t tableId = 0;
    uint32_t description = 0;
    uint32_t show = 0;
    std::unique_ptr<QWidget> host;
    CEventListDialogDlg* dialog = nullptr;
};

TEST_F(EventListDialogDlgTest, TheListShowsTheEventsWithTimesOfTwoDecimals) {
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Event Monitor"));
    ASSERT_EQ(List().rowCount(), 6);
    EXPECT_EQ(List().horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(List().horizontalHeaderItem(2)->text(), QStringLiteral("Type"));
    EXPECT_EQ(List().GetItemText(1, 0), L"Event 1");
    // The time is padded to five characters, hence the leading space.
    EXPECT_EQ(List().GetItemText(1, 1), L" 1.50");
    EXPECT_EQ(List().GetItemText(5, 2), L"2");
    // Saving the picture does not create directories, so the path is made first; mkpath also
    // succeeds if it exists.
    ASSERT_TRUE(QDir().mkpath(FRAMEWORK_ARTIFACT_DIR));
    EXPECT_TRUE(dialog->grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/event-monitor.png"));
}

TEST_F(EventListDialogDlgTest, DeletingTheSelectionRemovesExactlyThoseEventsFromListAndTable) {
    // In this mode the second selectRow adds to the selection instead of replacing it.
    List().setSelectionMode(QAbstractItemView::MultiSelection);
    // The rows are apart on purpose: once row 2 is gone, event 5 sits at row 4, so a deletion that
    // went on with the old index would miss it.
    List().selectRow(2);
    List().selectRow(5);
    dialog->DeleteSelected();
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"Event 0", "Event 1", "Event 3", "Event 4"}));
    ASSERT_EQ(List().rowCount(), 4);
    EXPECT_EQ(List().GetItemText(2, 0), L"Event 3");
    SDescription announced;
    owner.GetOwnSubject().GetValue(description, announced);
    EXPECT_EQ(announced.id, tableId);
    // The fixture published stamp 1, so a larger one shows that the description was written again
    // for the same table.
    EXPECT_GT(announced.stamp, 1u) << "the edit is announced to the application";
}

TEST_F(EventListDialogDlgTest, ARenameReachesTheTableAndACancelledOneChangesNothing) {
    Edit("Ignored", Qt::Key_Escape);
    EXPECT_EQ(TableNames()[0], "Event 0");
    EXPECT_EQ(List().GetItemText(0, 0), L"Event 0");

    Edit("Bleach start", Qt::Key_Return);
    EXPECT_EQ(TableNames()[0], "Bleach start");
    EXPECT_EQ(List().GetItemText(0, 0), L"Bleach start");

    // 300 characters would show a name cut off by a fixed buffer or an editor limit below that
    // length.
    const std::string longName(300, 'n');
    Edit(longName.c_str(), Qt::Key_Return);
    EXPECT_EQ(TableNames()[0], longName) << "a long name is taken whole";
}

TEST_F(EventListDialogDlgTest, ClosingOnlyClearsTheShowParameterWhichShowsTheDialogAgain) {
    dialog->close();
    bool shown = true;
    owner.GetOwnSubject().GetValue(show, shown);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialog->isVisible());
    // The dialog was hidden, not destroyed, so the flag alone brings it back with its six rows.
    owner.GetFullAccess()->SetValue(show, true);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(List().rowCount(), 6);
}

} // namespace
