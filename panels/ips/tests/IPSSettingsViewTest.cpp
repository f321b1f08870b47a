// The stored-settings list of the instrument-parameter panel over the simulated instrument, with a
// maker folder {A.IPS, B.ips} and a user folder {C.IPS} of the test's own, the user's surface data and
// a panel stand-in whose sequential list records the settings dropped on it.

#include "panels/ips/IPSSettingsView.h"
#include "panels/ips/TreeCtrlFS.h"
#include "panels/scan/ViewIPS.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/cmd/SequentialCommands.h"
#include "commands/core/CommandLogic.h"
#include "jobs/ModelScanner.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The panel as the list sees it, with a sequential list at its right that adds what is dropped on it.
class PanelStandIn : public QWidget, public CIPSPanelFace, public CSettingDropFace {
public:
    PanelStandIn() : list(new QWidget(this)) { list->setGeometry(300, 0, 100, 200); }
    // The face's getter is const but hands out a target that can be changed, hence the cast.
    // Without the sequential list there is no target and the result is null.
    CSettingDropFace* GetSettingDropTarget() const override {
        return sequential ? const_cast<PanelStandIn*>(this) : nullptr;
    }
    bool IsVisibleShutterChecked() const override { return false; }
    bool IsUVShutterChecked() const override { return false; }
    bool GetReflectedDetectorPositions(std::vector<LONG>&) const override { return false; }
    bool GetTransmittedDetectorPositions(std::vector<LONG>&) const override { return false; }
    // The rectangle is in screen coordinates, since the dragged pointer and this list belong to
    // different widgets and share no other system.
    RECT GetMethodListRect() const override {
        const QPoint at = list->mapToGlobal(QPoint(0, 0));
        return RECT{at.x(), at.y(), at.x() + list->width(), at.y() + list->height()};
    }
    void AddMethod(const CString& path) override {
        // AddMethod runs inside the handling of a mouse release. An exception must not travel
        // through Qt's event dispatch, so it is turned into a test failure here.
        try {
            GetCommandLogic()->ExecuteAndRelease(new CCmdAddFilterSetting(path));
        } catch (const CLErrorPtr& e) {
            ADD_FAILURE() << e->GetText().ToUtf8();
        }
    }

    QWidget* list;
    bool sequential = true;
};

// The folders hold real files, and the tests check the disk, the tree, the macro and the startup
// name against each other. Group 0 of the tree is the maker's folder and group 1 the user's.
class IPSSettingsViewTest : public PanelsOnInstrumentTest {
protected:
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // The pointer is shared by the whole program and leads to a member of this fixture, so
        // TearDown has to take it back.
        CDualMonitorPositioning::SetMainSurfaceData(&surface);
        makerFolder = fs::path(CAppEnvironment::GetInstance().GetIPSPath().Str());
        userFolder = fs::path(CUserEnvironment::GetInstance().GetIPSFolder().Str());
        // The extensions differ in case on purpose: both spellings have to be listed, and paths
        // have to keep the spelling on disk.
        for (const fs::path& file : {makerFolder / "A.IPS", makerFolder / "B.ips", userFolder / "C.IPS"}) {
            fs::create_directories(file.parent_path());
            ASSERT_TRUE(Settings().SaveSetting(CString(file.wstring())));
        }
        // Saving queues notices which an open view answers by adding the setting to its tree. They
        // are delivered now, while there is no view, so that the next one starts with only what it
        // reads from the folders.
        queue->Drain();
        macro.clear();
    }
    void TearDown() override {
        // The view is destroyed while surface data and instrument are still there; then the shared
        // pointer is cleared, and only then does the base class take the instrument down.
        panel.reset();
        CDualMonitorPositioning::SetMainSurfaceData(nullptr);
        PanelsOnInstrumentTest::TearDown();
    }
    CModelSettings& Settings() { return *app->GetHardware()->GetSettings(); }
    CIPSSettingsView& View() {
        panel = std::make_unique<PanelStandIn>();
        panel->resize(400, 220);
        auto* view = new CIPSSettingsView;
        view->setParent(panel.get());
        view->setGeometry(0, 0, 250, 200);
        panel->show();
        QApplication::processEvents();
        return *view;
    }
    static QStringList Names(const CIPSSettingsView& view, int group) {
        QStringList names;
        // For a group that does not exist the item is null and the loop ends at once, giving an
        // empty list.
        const QTreeWidgetItem* item = view.GetTree().topLevelItem(group);
        for (int index = 0; item != nullptr && index < item->childCount(); ++index)
            names << item->child(index)->text(0);
        return names;
    }
    static void Select(CIPSSettingsView& view, int group, int index) {
        // The group has to exist, since its item is used without a check.
        view.GetTree().setCurrentItem(view.GetTree().topLevelItem(group)->child(index));
    }
    // The right button over the selected item, with the menu answered by the command.
    std::vector<platform::MenuItem> RightClick(CIPSSettingsView& view, UINT command) {
        platform::testing::DialogRecorder menus;
        menus.AnswerCommand(command);
        CTreeCtrlFS& tree = view.GetTree();
        const QRect item = tree.visualItemRect(tree.currentItem());
        // The click goes to the viewport, because that is the widget of an item view which
        // receives the mouse; the item's rectangle is in its coordinates too.
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, item.center());
        const std::vector<platform::DialogRequest> asked = menus.Asked();
        // No request means that no menu was opened, as over a group node; the caller sees this as
        // an empty menu.
        return asked.empty() ? std::vector<platform::MenuItem>{} : asked[0].menu;
    }
    // The label of the selected item typed over and committed.
    static void Rename(CIPSSettingsView& view, const QString& text) {
        CTreeCtrlFS& tree = view.GetTree();
        view.OnCommand(CIPSSettingsView::kRenameId);
        auto* editor = tree.findChild<QLineEdit*>();
        // A fatal assertion leaves only this helper. The calling test goes on, so its own checks
        // still run after a missing editor.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits by a queued call and deletes the editor later.
        QApplication::processEvents();
        // processEvents does not deliver deferred deletions. Left alone, the old editor would
        // remain a child of the tree and the next Rename could find it instead of the new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only the path is put together; the file need not exist, so it serves for expected names as
    // well.
    CString UserPath(const char* name) const { return CString((userFolder / name).wstring()); }

    CSurfaceData surface;
    fs::path makerFolder, userFolder;
    std::unique_ptr<PanelStandIn> panel;
    platform::testing::MessageBoxRecorder boxes;
};

// Loading is followed from the menu through the command to the model and back to the caption. The
// macro names a setting by bare name and group, while the model keeps the full path.
TEST_F(IPSSettingsViewTest, BothFoldersAreListedAndAMakerSettingLoadsThroughItsCommand) {
    CIPSSettingsView& view = View();
    ASSERT_EQ(view.GetTree().topLevelItemCount(), 2);
    EXPECT_EQ(view.GetTree().topLevelItem(0)->text(0), "Varnok");
    EXPECT_EQ(view.GetTree().topLevelItem(1)->text(0), "User");
    // The names are shown without extension, whichever case it has on disk.
    EXPECT_EQ(Names(view, 0), QStringList({"A", "B"}));
    EXPECT_EQ(Names(view, 1), QStringList({"C"}));

    Select(view, 0, 0);
    const std::vector<platform::MenuItem> menu = RightClick(view, CIPSSettingsView::kLoadId);
    // A maker's setting offers three entries; the user's settings in the tests below offer five.
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[2].text, L"Load");
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tLoadInstrumentParameterSetting \"A\", eCompany"});
    EXPECT_EQ(Settings().GetSettingName(), CString((makerFolder / "A.IPS").wstring()));
    EXPECT_EQ(view.GetCaption(), L"Beam Path Setting:  A  (Varnok)");

    // Enter loads the selection too; a group node loads nothing.
    Select(view, 1, 0);
    QTest::keyClick(&view.GetTree(), Qt::Key_Return);
    EXPECT_EQ(macro.back(), L"\tLoadInstrumentParameterSetting \"C\", eCurrentUser");
    view.GetTree().setCurrentItem(view.GetTree().topLevelItem(0));
    // The count stays at the two loads made so far: with a group node selected LoadSelected does
    // nothing, and the right click opens no menu.
    view.LoadSelected(true);
    EXPECT_EQ(macro.size(), 2u);
    EXPECT_TRUE(RightClick(view, CIPSSettingsView::kLoadId).empty());
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSSettingsView.png"));
}

TEST_F(IPSSettingsViewTest, MakerSettingsAreNeitherRenamedNorRemoved) {
    CIPSSettingsView& view = View();
    Select(view, 0, 1);
    // The refusal comes before any editing starts, so there is a message and no editor in the
    // tree.
    view.OnCommand(CIPSSettingsView::kRenameId);
    EXPECT_EQ(view.GetTree().findChild<QLineEdit*>(), nullptr);
    QTest::keyClick(&view.GetTree(), Qt::Key_Delete);
    const std::vector<platform::MessageBoxRequest> shown = boxes.Shown();
    // One message for each of the two attempts, in their order.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"Varnok instrument parameter settings are not changeable !");
    EXPECT_EQ(shown[1].text, L"Varnok instrument parameter settings are not removeable !");
    EXPECT_EQ(shown[1].ownStyle, std::optional<UINT>(0x800));
    EXPECT_TRUE(fs::exists(makerFolder / "B.ips"));
}

// The startup name is stored as a full path, so a rename has to change it together with the file
// and the label. A refused name must leave all three as they were.
TEST_F(IPSSettingsViewTest, TheDefaultFollowsARenameThatMovedTheFileAndNamesThatLeaveTheFolderAreRefused) {
    CIPSSettingsView& view = View();
    Select(view, 1, 0);
    EXPECT_EQ(RightClick(view, CIPSSettingsView::kSetAsDefaultId).size(), 5u);
    EXPECT_EQ(surface.GetStartupIPSName(), UserPath("C.IPS"));
    ASSERT_EQ(view.GetSelectedItemText(), L"C");
    // Once the menu is gone it says what each start restores of the default.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this compares the
    // beginning of the text and leaves the rest open.
    EXPECT_EQ(boxes.Shown()[0].text.rfind(L"Each start loads \"C\" as a double-click does", 0), 0u);

    // One name differs from the present one only in case, one leads out of the folder, one begins
    // with a dot and one contains a tab.
    for (const QString& refused : {QString("c"), QString("../x"), QString(".hidden"), QString("a\tb")}) {
        Rename(view, refused);
        EXPECT_EQ(Names(view, 1), QStringList({"C"})) << refused.toStdString();
    }
    // The message about the default and one for each of the four refused names: 1 + 4 = 5.
    EXPECT_EQ(boxes.Shown().size(), 5u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Can't rename the instrument parameter setting");
    EXPECT_TRUE(fs::exists(userFolder / "C.IPS"));
    // "../x" taken literally would have put the file beside the user's folder, so that is where
    // the test looks.
    EXPECT_FALSE(fs::exists(userFolder.parent_path() / "x.IPS"));

    Rename(view, "D");
    EXPECT_EQ(Names(view, 1), QStringList({"D"}));
    EXPECT_FALSE(fs::exists(userFolder / "C.IPS"));
    EXPECT_TRUE(fs::exists(userFolder / "D.IPS"));
    EXPECT_EQ(surface.GetStartupIPSName(), UserPath("D.IPS"));
}

TEST_F(IPSSettingsViewTest, AFailedMoveIsShownAndLeavesLabelAndDefault) {
    CIPSSettingsView& view = View();
    Select(view, 1, 0);
    view.OnCommand(CIPSSettingsView::kSetAsDefaultId);
    // This brings out the queued message about the default now, which makes it the first of the
    // two boxes counted below.
    QCoreApplication::processEvents();
    Select(view, 1, 0);
    // With the file gone the move on disk must fail although the new name itself is acceptable.
    fs::remove(userFolder / "C.IPS");
    Rename(view, "D");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].ownStyle, std::optional<UINT>(0x800));
    // Label and startup name change only after a successful move, so both still say C.
    EXPECT_EQ(Names(view, 1), QStringList({"C"}));
    EXPECT_EQ(surface.GetStartupIPSName(), UserPath("C.IPS"));
}

TEST_F(IPSSettingsViewTest, DeleteAsksThenRemovesFileItemAndDefault) {
    CIPSSettingsView& view = View();
    Select(view, 1, 0);
    // C is made the default so that the deletion also has a startup name to clear.
    view.OnCommand(CIPSSettingsView::kSetAsDefaultId);
    Select(view, 1, 0);
    // The first question is answered with the second button, which refuses: the file must survive
    // the Delete key.
    boxes.Answer(kMessageBoxSecondButton);
    QTest::keyClick(&view.GetTree(), Qt::Key_Delete);
    EXPECT_TRUE(fs::exists(userFolder / "C.IPS"));

    boxes.Answer(kMessageBoxFirstButton);
    EXPECT_EQ(RightClick(view, CIPSSettingsView::kDeleteId).size(), 5u);
    // Both boxes are questions about deleting, one from the key and one from the menu. Events have
    // not been processed since the default was set, so its queued message is not among them.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Do you really want to remove the parameter setting C ?");
    EXPECT_EQ(boxes.Shown()[1].ownStyle, std::optional<UINT>(0x884));
    EXPECT_FALSE(fs::exists(userFolder / "C.IPS"));
    EXPECT_TRUE(Names(view, 1).isEmpty());
    // A startup name left behind would point to a file that no longer exists.
    EXPECT_TRUE(surface.GetStartupIPSName().IsEmpty());
}

TEST_F(IPSSettingsViewTest, ASavedNewSettingIsAppendedAndSelectedWithTheCaptionNamingIt) {
    CIPSSettingsView& view = View();
    const CString path = UserPath("X.IPS");
    ASSERT_TRUE(Settings().SaveSetting(path));
    // The view learns of the saved file through the queue, so nothing changes in the tree until it
    // is drained.
    queue->Drain();
    EXPECT_EQ(Names(view, 1), QStringList({"C", "X"}));
    EXPECT_EQ(view.GetSelectedItemText(), L"X");
    EXPECT_EQ(view.GetCaption(), L"Beam Path Setting:  X  (User)");
    // Listing and selecting the new setting is not a load and must leave no line in the macro.
    EXPECT_TRUE(macro.empty());
}

// The caption names the setting in force, with its group where the list holds it: a setting of neither
// folder shows no empty group, one of a folder named with a doubled separator shows its group.
TEST_F(IPSSettingsViewTest, TheCaptionNamesTheSettingInForceWithItsGroupWhereTheListHoldsIt) {
    const struct {
        CString path;
        const wchar_t* caption;
    } cases[] = {
        {CString((userFolder.parent_path() / "working" / "StartUp.IPS").wstring()),
         L"Beam Path Setting:  StartUp"},
        {CString(makerFolder.wstring()) + L"//A.IPS", L"Beam Path Setting:  A  (Varnok)"},
        {CString((userFolder / "C.IPS").wstring()), L"Beam Path Setting:  C  (User)"},
    };
    for (const auto& c : cases) {
        // Only the name in the model is changed, and before the view is made, so the caption has
        // to come from the model when the view opens and not from a selection in the tree.
        Settings().SetSettingName(c.path);
        EXPECT_EQ(View().GetCaption().ToUtf8(), CString(c.caption).ToUtf8()) << c.path.ToUtf8();
    }
}

TEST_F(IPSSettingsViewTest, ADropOnTheSequentialListAddsTheSettingAndADropElsewhereNothing) {
    app->GetScanner()->EnableSequentialScan(true);
    CIPSSettingsView& view = View();
    CTreeCtrlFS& tree = view.GetTree();
    // The drag is played event by event, and the cursor id is returned so that each case can tell
    // what the user saw before letting go.
    const auto drag = [&](int index, QPoint drop) {
        Select(view, 0, index);
        const QPoint start = tree.visualItemRect(tree.currentItem()).center();
        QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, start);
        // The event is built by hand so that it carries the held left button. A step of 30 pixels
        // is well beyond Qt's usual distance for starting a drag.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(30, 0),
                         tree.viewport()->mapToGlobal(start + QPoint(30, 0)), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(tree.viewport(), &move);
        EXPECT_TRUE(view.IsDragging());
        const QPoint global = panel->mapToGlobal(drop);
        // From here on the events go to the view and no longer to the tree, with positions that
        // may lie outside the view; the screen position is what relates them to the list.
        QMouseEvent over(QEvent::MouseMove, view.mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(&view, &over);
        // The cursor has to be read before the release, which ends the drag.
        const WORD cursor = view.GetDragCursorId();
        QMouseEvent release(QEvent::MouseButtonRelease, view.mapFromGlobal(global), global, Qt::LeftButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(&view, &release);
        EXPECT_FALSE(view.IsDragging());
        return cursor;
    };
    // x = 280 falls between the view, which ends at 250, and the list, which starts at 300: the
    // plain drag cursor is shown and nothing is recorded.
    EXPECT_EQ(drag(0, QPoint(280, 100)), CIPSSettingsView::kDragCursorId);
    EXPECT_TRUE(macro.empty());
    EXPECT_EQ(drag(1, QPoint(350, 100)), CIPSSettingsView::kDropCursorId);
    // The command gets the full path with the extension as it is on disk, "B.ips". Only the second
    // drag has left a line.
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tScanner.AddSequentialMethod \"" +
                                               (makerFolder / "B.ips").wstring() + L"\""});
}

TEST_F(IPSSettingsViewTest, ASettingListedWithItsExtensionInAnyCaseIsTheFileItsPathNames) {
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before any path is looked up.
    std::ofstream(userFolder / "Lambda.seq") << "sequence";
    // Where a file exists its own spelling wins: ".IPS" finds B.ips and ".SEQ" finds Lambda.seq.
    // For "New" there is no file, and the path keeps the extension as it was asked for.
    const struct {
        CString group;
        const wchar_t* name;
        const wchar_t* extension;
        fs::path expected;
    } cases[] = {
        {CIPSBase::MakerGroup(), L"A", L".IPS", makerFolder / "A.IPS"},
        {CIPSBase::MakerGroup(), L"B", L".IPS", makerFolder / "B.ips"},
        {CIPSBase::UserGroup(), L"Lambda", L".SEQ", userFolder / "Lambda.seq"},
        {CIPSBase::UserGroup(), L"New", L".SEQ", userFolder / "New.SEQ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::path(CIPSBase::SettingPath(c.group, c.name, c.extension).Str()), c.expected) << c.name;
}

class SettingsInPanelTest : public IPSSettingsViewTest {};

TEST_F(SettingsInPanelTest, TheOpenedPanelShowsTheSettingsAndItsFrameCaption) {
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    auto* view = dynamic_cast<CIPSSettingsView*>(panel->GetChildView(CViewIPS::kSettingsId));
    ASSERT_NE(view, nullptr);
    panel->window()->resize(800, 600);
    QApplication::processEvents();
    EXPECT_GE(view->width(), 100);
    EXPECT_LE(view->width(), 350);
    // The static getters report the selection of the open panel's list; before anything is
    // selected the group is empty.
    EXPECT_EQ(CViewIPS::GetSelectedGroup(), L"");
    view->GetTree().setCurrentItem(view->GetTree().topLevelItem(1)->child(0));
    view->LoadSelected(false);
    EXPECT_EQ(CViewIPS::GetSelectedName(), L"C");
    // The frame takes over the caption of the list, so the load must reach the window title as
    // well.
    EXPECT_EQ(panel->window()->windowTitle(), "Beam Path Setting:  C  (User)");
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(panel->window()->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CViewIPS-settings.png"));
}

} // namespace
