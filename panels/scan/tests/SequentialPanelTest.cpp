// The sequential-scan panel on the simulated instrument, opened by its button's GUI action as the main
// frame's dispatcher runs it; its commands are recorded as macro lines.

#include "panels/scan/ViewIPS.h"
#include "panels/scan/ViewSequential.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/PanelActions.h"
#include "controls/lists/MoveItemListBox.h"
#include "dialogs/DlgSequential.h"
#include "dialogs/FileTreeImages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "shell/frames/MiniFrames.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Combines the simulated instrument with recorders for message boxes and dialogs. A test acts
// through GUI actions, buttons and mouse events, then compares scanner state, recorded macro lines
// and shown boxes. The macro keeps growing during a test, so tests that count lines clear it
// first.
class SequentialPanelTest : public PanelsOnInstrumentTest {
protected:
    // The shown panel after its button's latch.
    CViewSequential* Open() {
        // Latching comes first because it is what makes the frame visible. Hidden frames are
        // skipped, since releasing the button leaves the frame in existence. The result is null
        // when no visible frame holds the view, so callers assert it before use.
        Send(kGuiActionSequential, kButtonLatched);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFrameSequential*>(widget); frame && frame->isVisible())
                if (auto* view = frame->findChild<CViewSequential*>())
                    return view;
        return nullptr;
    }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    // Stored settings of the current instrument, as methods of the sequential scan.
    std::vector<CString> AddMethods(std::initializer_list<const wchar_t*> names) {
        // Each name is joined to the test's root folder, stored as a settings file and then added
        // by that path. The returned paths keep the order of the names, so paths[2] is the third
        // method and can be compared with the scanner's list.
        std::vector<CString> paths;
        for (const wchar_t* name : names) {
            const CString path = CString::FromUtf8((Root() / name).string());
            EXPECT_TRUE(Scanner().StoreSetting(path));
            EXPECT_TRUE(Scanner().AddSequentialMethod(path));
            paths.push_back(path);
        }
        // Runs whatever was posted while the methods were added, so none of it is still pending
        // when the caller opens the panel.
        queue->Drain();
        return paths;
    }
    // The reference points into the given view and must not be used after that view is closed.
    static CLMoveItemListBox& Methods(CViewSequential& view) {
        return *Item<CLMoveItemListBox>(view, CViewSequential::kMethodListId);
    }
    // QPushButton::click does nothing on a disabled button. If the button opens a modal dialog,
    // the call returns only when that dialog has ended.
    static void Click(CViewSequential& view, UINT id) { Item<QPushButton>(view, id)->click(); }

    // Shown() accumulates over a test, so the sizes checked are totals since the test began.
    platform::testing::MessageBoxRecorder boxes;
    // An answer has to be given before the click that opens the dialog, because the click does not
    // return until the dialog is answered.
    platform::testing::DialogRecorder dialogs;
};

TEST_F(SequentialPanelTest, ItsButtonSwitchesSequentialScanningAndShowsThePanel) {
    Scanner().Initialize();
    AddMethods({L"green.IPS", L"red.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Scanner().IsSequentialScan());
    // The whole macro is compared, not just its last line: storing and adding the methods must
    // have recorded nothing, and opening the panel exactly one command.
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tScanner.EnableSequentialScan true"});
    queue->Drain();
    // QPixmap::save does not create missing folders and would return false without this.
    QDir().mkpath(PANELS_SCAN_ARTIFACT_DIR);
    EXPECT_TRUE(view->window()->grab().save(QString(PANELS_SCAN_ARTIFACT_DIR) + "/CViewSequential.png"));

    Send(kGuiActionSequential, kButtonReleased);
    EXPECT_FALSE(Scanner().IsSequentialScan());
    EXPECT_EQ(macro.back(), L"\tScanner.EnableSequentialScan false");
    EXPECT_FALSE(view->window()->isVisible());
    // The same pointer comes back because releasing the button only hides the frame; the view
    // lives on for the next latch.
    EXPECT_EQ(Open(), view);
}

TEST_F(SequentialPanelTest, ClosedByItsOwnNoticeItOpensAgainWhereItWas) {
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    view->window()->move(140, 90);
    // The position is read back instead of reusing 140, 90, because the window system may place
    // the frame elsewhere than asked.
    const QPoint at = view->window()->pos();
    // QPointer turns null when the view is destroyed; the plain pointer would dangle and could not
    // be tested.
    QPointer<CViewSequential> closed = view;
    Send(kGuiActionSequential, CGUIActionSequential::kCloseById);
    // Objects passed to deleteLater are destroyed by an event loop, and none runs here. Without
    // sending these events by hand the old view would still exist at the next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    // This is a new view, as the old one is gone, so the position must have been kept outside the
    // view.
    CViewSequential* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->window()->pos(), at);
}

TEST_F(SequentialPanelTest, RemovingSelectedMethodsGoesFromTheHighestIndexDown) {
    const std::vector<CString> paths = AddMethods({L"one.IPS", L"two.IPS", L"three.IPS", L"four.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    CLMoveItemListBox& methods = Methods(*view);
    ASSERT_EQ(methods.count(), 4);
    // The list shows the bare file name: folder and extension of two.IPS are dropped.
    EXPECT_EQ(methods.GetText(1), L"two");
    for (int row : {0, 1, 3})
        methods.item(row)->setSelected(true);
    // Drops the line recorded by opening the panel, so that the comparison below sees the removals
    // alone.
    macro.clear();
    Click(*view, CViewSequential::kRemoveId);
    // Removing from the top keeps the lower indices valid. From one, two, three, four, index 3
    // takes four, index 1 takes two and index 0 takes one, leaving three. Going upwards, removing
    // 0 first would shift three to index 1, and index 3 would no longer exist.
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tScanner.RemoveSequentialMethod \"3\"",
                                                L"\tScanner.RemoveSequentialMethod \"1\"",
                                                L"\tScanner.RemoveSequentialMethod \"0\""}));
    EXPECT_EQ(Scanner().GetSequentialMethods(), std::vector<CString>{paths[2]});
    ASSERT_EQ(methods.count(), 1);
    EXPECT_EQ(methods.GetText(0), L"three");
}

TEST_F(SequentialPanelTest, DraggingAMethodReordersTheScanWithoutACommand) {
    const std::vector<CString> paths = AddMethods({L"one.IPS", L"two.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    CLMoveItemListBox& methods = Methods(*view);
    methods.item(0)->setSelected(true);
    macro.clear();
    // Moves row 0 below row 1 in the list box. The scanner's order is compared after the panel has
    // received the notice sent next.
    methods.MoveSelectionDown();
    // As the list reports a block it moved inside.
    SendMessage(view, WM_COMMAND, MAKEWPARAM(CViewSequential::kMethodListId, CLMoveItemListBox::kMovedInside),
                0);
    EXPECT_EQ(Scanner().GetSequentialMethods(), (std::vector<CString>{paths[1], paths[0]}));
    // A reorder changes the scanner directly and leaves no macro line, unlike adding the mode
    // switch or a removal.
    EXPECT_TRUE(macro.empty());
}

TEST_F(SequentialPanelTest, ADoubleClickOnlyInLineModeAndBeforeTheFirstScanShowsTheMessage) {
    AddMethods({L"one.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    QListWidget& methods = Methods(*view);
    // The rectangle is asked for at every call, so it fits the current layout. The events go to
    // the viewport, which is the widget that receives an item view's mouse input.
    const auto doubleClick = [&] {
        const QRect item = methods.visualItemRect(methods.item(0));
        QTest::mouseDClick(methods.viewport(), Qt::LeftButton, {}, item.center());
    };
    // No scan has been made in these modes either, so the silence comes from the mode and not from
    // an earlier scan.
    for (LONG mode : {1, 2}) {
        Scanner().SetSequentialScanMode(mode);
        doubleClick();
        EXPECT_TRUE(boxes.Shown().empty()) << mode;
    }
    Scanner().SetSequentialScanMode(0);
    // Confirms that the scanner accepted mode 0; otherwise a missing box below could be blamed on
    // the double click.
    ASSERT_EQ(Scanner().GetSequentialScanMode(), 0);
    doubleClick();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Please make first a scan with the current sequential setting.");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(33));
}

TEST_F(SequentialPanelTest, WhileAScanRunsOnlyTheMethodListStaysEnabledAndNothingIsDragged) {
    const std::vector<CString> paths = AddMethods({L"one.IPS", L"two.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    CLMoveItemListBox& methods = Methods(*view);
    // The method list is left out on purpose, because it is the one control expected to stay
    // enabled.
    std::vector<QWidget*> controls{Item<QWidget>(*view, CViewSequential::kParameterListId),
                                   Item<QWidget>(*view, CViewSequential::kModeComboId)};
    for (UINT id : {CViewSequential::kAddId, CViewSequential::kRemoveId, CViewSequential::kLoadId,
                    CViewSequential::kSaveId})
        controls.push_back(Item<QWidget>(*view, id));
    // The first method pressed and dropped below the second.
    const auto dragFirstBelowSecond = [&] {
        QWidget& port = *methods.viewport();
        // The press lands in the middle of the first row. The drop point lies just above the
        // second row's bottom edge, so it counts as below that row: with a row from y 16 to 31,
        // the drop is at y 30.
        const QPoint from = methods.visualItemRect(methods.item(0)).center();
        const QPoint to = methods.visualItemRect(methods.item(1)).bottomLeft() + QPoint(20, -1);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
            // For a move, Qt expects no changed button but the left one still held, and for the
            // release the left one changed and none held. A drag is recognised by the held
            // buttons, so these two arguments must stay distinct.
            QMouseEvent event(type, QPointF(at), port.mapToGlobal(QPointF(at)), button, buttons, {});
            QApplication::sendEvent(&port, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };

    // An assertion that fails inside the lambda leaves only the lambda; the checks after the scan
    // still run.
    WhileScanning([&] {
        ASSERT_TRUE(app->IsBusy());
        for (QWidget* control : controls)
            EXPECT_FALSE(control->isEnabled()) << GetDlgCtrlID(*control);
        EXPECT_TRUE(methods.isEnabled());
        dragFirstBelowSecond();
        EXPECT_EQ(Scanner().GetSequentialMethods(), paths);
    });
    for (QWidget* control : controls)
        EXPECT_TRUE(control->isEnabled()) << GetDlgCtrlID(*control);
    // The same gesture now does reorder the methods. This proves that the unchanged order during
    // the scan was the panel's refusal and not a drop that missed.
    dragFirstBelowSecond();
    EXPECT_EQ(Scanner().GetSequentialMethods(), (std::vector<CString>{paths[1], paths[0]}));
}

// The laser view of the instrument-parameter-setting panel as the sequential-scan panel sees it.
class CRecordingLaserView : public QWidget, public CObject, public CLaserControlFace {
public:
    // Every index is appended, so the test can tell a single call from repeated ones.
    void ShowSequence(int index) override { shown.push_back(index); }
    void ShowCurrent() override {}
    bool IsVisibleShutterChecked() const override { return false; }
    bool IsUVShutterChecked() const override { return false; }
    std::vector<int> shown;
};

TEST_F(SequentialPanelTest, ADoubleClickInLineModeAfterAScanShowsTheMethodsSequenceInTheLaserView) {
    // Must be in place before the instrument-parameter panel is opened, so that the laser view
    // found in that panel is the recording one.
    const CStandInClass<CRecordingLaserView> laserClass("CIPSLaserControlView");
    Scanner().Initialize();
    AddMethods({L"one.IPS", L"two.IPS"});
    Send(kGuiActionIPS, kButtonLatched);
    ASSERT_NE(CViewIPS::GetOpenPanel(), nullptr);
    // The cast gives null if the panel holds another kind of laser view, and the assertion then
    // stops the test before the pointer is used.
    auto* laser = dynamic_cast<CRecordingLaserView*>(CViewIPS::GetOpenPanel()->GetLaserControlView());
    ASSERT_NE(laser, nullptr);
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    Scanner().SetSequentialScanMode(0);
    // As the start of a scan between lines prepares it.
    ASSERT_TRUE(CScanND::GetInstance()->GetResponder().GetSequentialConfigurator().PrepareLineMux());
    // This state decides what a double click does in mode 0: with it the sequence is shown,
    // without it the user is told to make a scan first.
    ASSERT_TRUE(Scanner().IsSequentialSettingScanned());

    QListWidget& methods = Methods(*view);
    // The double click's first press selects the method.
    const QPoint second = methods.visualItemRect(methods.item(1)).center();
    QTest::mouseClick(methods.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(methods.viewport(), Qt::LeftButton, {}, second);
    // Indices start at 0, so the second method is 1. A single entry also shows that the plain
    // click before the double click did not call the laser view.
    EXPECT_EQ(laser->shown, std::vector<int>{1});
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SequentialPanelTest, TheModeComboAndTheParameterGroupsFollowTheModesMask) {
    Scanner().Initialize();
    // Set before the panel opens, so the combo has to pick up the scanner's mode while it is being
    // built.
    Scanner().SetSequentialScanMode(1);
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    auto& groups = *Item<QListWidget>(*view, CViewSequential::kParameterListId);
    auto& modes = *Item<QComboBox>(*view, CViewSequential::kModeComboId);
    ASSERT_GT(groups.count(), 0);
    // The mode is held in the entry's data; its row in the combo need not be the same number.
    EXPECT_EQ(modes.currentData().toInt(), 1);

    // Refers to the scanner's own mask, so the check after the toggle sees the change without
    // fetching the mask again.
    const CInstrumentSettingsMask& mask = *Scanner().GetSequentialMask(1);
    QListWidgetItem& first = *groups.item(0);
    // The group number comes from the item's data, as the row says nothing about which group it
    // shows.
    const int group = first.data(Qt::UserRole).toInt();
    const bool was = mask.IsGroupSet(group);
    macro.clear();
    // The state is flipped from what it was, because setting an unchanged check state makes the
    // list emit no change and the panel would not react.
    first.setCheckState(was ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(mask.IsGroupSet(group), !was);
    ASSERT_EQ(macro.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the line is left open.
    EXPECT_EQ(macro[0].rfind(L"\t' SetInstrumentSettingsMaskSequential:", 0), 0u) << macro[0];

    // Between lines only the laser groups are offered.
    const int lines = modes.findData(0);
    // findData returns -1 when no entry carries the mode.
    ASSERT_GE(lines, 0);
    modes.setCurrentIndex(lines);
    // Qt emits activated only for a choice made by the user. setCurrentIndex alone would change
    // the shown entry without that signal, so it is emitted by hand.
    emit modes.activated(lines);
    EXPECT_EQ(macro.back(), L"\tScanner.SetSequentialScanMode 0");
    EXPECT_EQ(Scanner().GetSequentialScanMode(), 0);
    // The expected number is taken from the mask of mode 0 itself, so the check holds if groups
    // are added later.
    const int lineGroups = int(Scanner().GetSequentialMask(0)->GetGroupsInContext(0x1).size());
    EXPECT_EQ(groups.count(), lineGroups);
}

TEST_F(SequentialPanelTest, LoadAndSaveNameAFileInTheGroupsFolderAndRefuseOtherPlaces) {
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    const CString folder = CUserEnvironment::GetInstance().GetIPSFolder();
    // Answers the next dialog with Mine in its name field, without a driver stepping through it.
    dialogs.AnswerRecord({{CDlgSequential::kItemName, L"Mine"}});
    Click(*view, CViewSequential::kSaveId);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CDlgSequential::kId);
    ASSERT_FALSE(folder.IsEmpty());
    // The typed name is completed with the user's settings folder and the extension .SEQ.
    const CString saved = folder + L"/Mine.SEQ";
    EXPECT_EQ(macro.back(), L"\t' SaveSequentialSetting:" + saved.Str());

    {
        // The user's group of the chosen setting.
        platform::testing::DialogDriver driver;
        // The step is registered before the click, because the load dialog runs inside Click and
        // ends only when the step presses OK.
        driver.Next([](QDialog& dialog) {
            auto& tree = dynamic_cast<CDlgSequential&>(dialog).GetTree();
            // Root 1 is the user's group, after the company's at 0. Its first child is the setting
            // just saved.
            QTreeWidgetItem* mine = tree.topLevelItem(1)->child(0);
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(mine).center());
            platform::testing::DialogDriver::Click(dialog, IDOK);
        });
        Click(*view, CViewSequential::kLoadId);
    }
    EXPECT_EQ(macro.back(), L"\t' LoadSequentialSetting:" + saved.Str());

    // A name that leaves the folder is refused before any file is touched.
    const size_t lines = macro.size();
    // Tries a path through the parent folder, the parent itself, and a name with a backslash,
    // which separates folders on Windows.
    for (const wchar_t* name : {L"../Mine", L"..", L"a\\b"}) {
        dialogs.AnswerRecord({{CDlgSequential::kItemName, name}});
        Click(*view, CViewSequential::kSaveId);
    }
    // An unchanged size means that no refused name got as far as being recorded as a save.
    EXPECT_EQ(macro.size(), lines);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x800));
    EXPECT_EQ(boxes.Shown()[0].text, L"The name cannot be used for a file.");
}

// The sequential dialog from the panel's buttons, over company and user settings whose extensions
// differ in case.
class SequentialDialogTest : public SequentialPanelTest {
protected:
    void SetUp() override {
        SequentialPanelTest::SetUp();
        company = CAppEnvironment::GetInstance().GetIPSPath();
        user = CUserEnvironment::GetInstance().GetIPSFolder();
        for (const char* name : {"Beads.SEQ", "Cells.seq"})
            Touch(company, name);
        // Other.IPS shares its base name with Other.seq. It must not appear in the dialog's tree,
        // and it must survive when Other.seq is deleted.
        for (const char* name : {"Mine.SEQ", "Other.seq", "Other.IPS"})
            Touch(user, name);
        // Only the address is handed over, and the object belongs to this fixture.
        CDualMonitorPositioning::SetMainSurfaceData(&surface);
    }
    void TearDown() override {
        // Withdraws the address before the fixture and its surface member are destroyed; otherwise
        // the pointer would outlive the object.
        CDualMonitorPositioning::SetMainSurfaceData(nullptr);
        SequentialPanelTest::TearDown();
    }
    static void Touch(const CString& folder, const char* name) {
        // An ofstream does not create folders, so a missing one would leave the test without its
        // file and without an error.
        std::filesystem::create_directories(folder.ToUtf8());
        std::ofstream(std::filesystem::path(folder.ToUtf8()) / name) << "x";
    }
    static bool Exists(const CString& folder, const char* name) {
        return std::filesystem::exists(std::filesystem::path(folder.ToUtf8()) / name);
    }
    // The roots, each followed by its settings, each with its image.
    static std::vector<QString> Items(const QTreeWidget& tree) {
        std::vector<QString> items;
        // The iterator walks depth first, which puts each root directly before its children. It
        // takes a non-const tree, hence the cast; nothing is changed. An item labelled Beads with
        // image 6 becomes "Beads:6".
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
            items.push_back((*it)->text(0) + ":" + QString::number(CFileTreeImages::Get(**it)));
        return items;
    }
    // Labels are compared exactly, including case. Null means that the root has no such setting,
    // which is also how the deletion is checked.
    static QTreeWidgetItem* Setting(const QTreeWidget& tree, int root, const char* name) {
        for (int i = 0; i < tree.topLevelItem(root)->childCount(); ++i)
            if (tree.topLevelItem(root)->child(i)->text(0) == QString::fromUtf8(name))
                return tree.topLevelItem(root)->child(i);
        return nullptr;
    }
    static void TypeLabel(const QTreeWidget& tree, const QString& name) {
        // The label editor is a line edit that the tree creates while renaming. Hidden ones are
        // passed over, since only the visible one takes the input.
        for (QLineEdit* editor : tree.findChildren<QLineEdit*>())
            if (editor->isVisible()) {
                editor->setText(name);
                QTest::keyClick(editor, Qt::Key_Return);
                // The delegate commits the edit from its queue.
                QCoreApplication::sendPostedEvents();
                return;
            }
        ADD_FAILURE() << "no label editor for " << name.toStdString();
    }
    // Opens the dialog with the panel's button and runs the step on it.
    void Run(UINT button, const std::function<void(CDlgSequential&, CTreeCtrlSequential&)>& step) {
        // The dialog is modal, so Click returns only after the step has closed it. Every step must
        // therefore end by closing the dialog. The references captured by the lambdas stay valid
        // because this frame waits meanwhile.
        CViewSequential* view = Open();
        ASSERT_NE(view, nullptr);
        platform::testing::DialogDriver driver;
        driver.SetFallback([this](const platform::DialogRequest& request) {
            platform::DialogAnswer answer;
            // Notes how many entries the menu had and returns the default answer, so no command is
            // chosen from it.
            if (request.kind == platform::DialogRequest::Kind::PopupMenu)
                menus.push_back(request.menu.size());
            return answer;
        });
        driver.Next([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CDlgSequential&>(shown);
            step(dialog, dialog.GetTree());
        });
        Click(*view, button);
    }
    std::vector<std::wstring> BoxTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }
    static void Screenshot(QWidget& window, const char* name) {
        platform::testing::DialogDriver::Screenshot(window, PANELS_SCAN_ARTIFACT_DIR,
                                                    QString::fromLatin1(name));
    }
    void RightClick(CTreeCtrlSequential& tree, QTreeWidgetItem* item) {
        // The item is made current first, because a right click opens the menu only over the
        // selected item.
        tree.setCurrentItem(item);
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(item).center());
    }

    CString company, user;
    CSurfaceData surface;
    // One number of entries per popup menu, in the order they were opened.
    std::vector<size_t> menus;
};

TEST_F(SequentialDialogTest, LoadListsBothFoldersWithTheStartupSettingMarkedAndKeepsTheCompanysOnes) {
    // Has to be set before the dialog opens, as the mark and the initial selection are expected as
    // soon as it is shown.
    surface.SetStartupIPSName(user + L"/Other.seq");
    Run(CViewSequential::kLoadId, [&](CDlgSequential& dialog, CTreeCtrlSequential& tree) {
        EXPECT_EQ(dialog.windowTitle(), "Load Sequential Scan Settings");
        EXPECT_FALSE(GetDlgItem(dialog, CDlgSequential::kItemName)->isEnabled());
        // Settings are found whatever the case of their extension, and Other appears once although
        // Other.IPS lies beside it. Other has a different image from Mine because it is the
        // startup setting.
        EXPECT_EQ(Items(tree),
                  (std::vector<QString>{"Varnok:0", "Beads:6", "Cells:6", "User:1", "Mine:7", "Other:5"}));
        EXPECT_EQ(tree.currentItem(), Setting(tree, 1, "Other"));
        // The company's settings offer only Load, and cannot be deleted.
        RightClick(tree, Setting(tree, 0, "Beads"));
        RightClick(tree, Setting(tree, 1, "Mine"));
        // Not over the selected item: no menu.
        tree.setCurrentItem(Setting(tree, 0, "Beads"));
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {},
                          tree.visualItemRect(Setting(tree, 1, "Mine")).center());
        // Three right clicks gave two menus: one entry for the company's Beads, three for the
        // user's Mine, and none for the click beside the selection.
        EXPECT_EQ(menus, (std::vector<size_t>{1, 3}));
        tree.setCurrentItem(Setting(tree, 0, "Cells"));
        QTest::keyClick(&tree, Qt::Key_Delete);
        dialog.OnRename();
        EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{
                                  L"Varnok sequential instrument parameter settings are not removeable !",
                                  L"Varnok sequential instrument parameter settings are not changeable !"}));
        EXPECT_TRUE(Exists(company, "Cells.seq"));
        // Return chooses without confirming.
        QTest::keyClick(&tree, Qt::Key_Return);
        EXPECT_EQ(platform::testing::DialogDriver::Text(dialog, CDlgSequential::kItemName), "Cells");
        EXPECT_TRUE(dialog.isVisible());
        Screenshot(dialog, "sequential.png");
        // Ends the modal dialog so that Run can return.
        platform::testing::DialogDriver::Click(dialog, IDCANCEL);
    });
}

TEST_F(SequentialDialogTest, ARenameNeverReplacesAFileAndDeletingTheStartupSettingClearsItsName) {
    const CString startup = user + L"/Other.seq";
    surface.SetStartupIPSName(startup);
    boxes.Answer(kMessageBoxFirstButton);
    Run(CViewSequential::kLoadId, [&](CDlgSequential& dialog, CTreeCtrlSequential& tree) {
        QTreeWidgetItem* mine = Setting(tree, 1, "Mine");
        // The first two names are refused as file names. The third is valid but taken: Mine.SEQ
        // would become Other.SEQ, which differs from the existing Other.seq only in the
        // extension's case, and that still counts as a clash.
        for (const char* typed : {"a/b", "..", "Other"}) {
            tree.setCurrentItem(mine);
            dialog.OnRename();
            TypeLabel(tree, QString::fromUtf8(typed));
            // After a refusal the label must fall back to the old name, or the tree would show a
            // setting that has no file.
            EXPECT_EQ(mine->text(0), "Mine") << typed;
        }
        EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"The name cannot be used for a file.",
                                                         L"The name cannot be used for a file.",
                                                         L"Can't rename the sequential setting Mine."}));
        EXPECT_TRUE(Exists(user, "Mine.SEQ"));
        EXPECT_TRUE(Exists(user, "Other.seq"));
        tree.setCurrentItem(mine);
        dialog.OnRename();
        TypeLabel(tree, "Renamed");
        EXPECT_EQ(mine->text(0), "Renamed");
        // The renamed file keeps the extension as it was spelled before.
        EXPECT_TRUE(Exists(user, "Renamed.SEQ"));
        EXPECT_FALSE(Exists(user, "Mine.SEQ"));

        // From here the macro holds only what the deletion records, which allows the count of one
        // after the dialog.
        macro.clear();
        tree.setCurrentItem(Setting(tree, 1, "Other"));
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(Setting(tree, 1, "Other"), nullptr);
        platform::testing::DialogDriver::Click(dialog, IDCANCEL);
    });
    // Deletion takes effect at once; leaving the dialog with Cancel does not bring the file back.
    EXPECT_FALSE(Exists(user, "Other.seq"));
    EXPECT_TRUE(Exists(user, "Other.IPS"));
    // The startup name pointed at the deleted file, so it must not remain.
    EXPECT_TRUE(surface.GetStartupIPSName().IsEmpty());
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_EQ(macro[0], L"\t' RemoveOneFilterSetting:" + startup.Str());
}

TEST_F(SequentialDialogTest, ADoubleClickOrTheMenusLoadChoosesTheSettingWithItsGroup) {
    // The dialogs are created here and not through Run, because the result of DoModal and the
    // chosen group and name have to be read after closing.
    platform::testing::DialogDriver driver;
    driver.SetFallback([](const platform::DialogRequest& request) {
        platform::DialogAnswer answer;
        if (request.kind == platform::DialogRequest::Kind::PopupMenu) {
            // Answers the popup as if Load had been picked, which is what ends the second dialog.
            answer.result = IDOK;
            answer.command = CDlgSequential::kMenuLoad;
        }
        return answer;
    });
    driver.Next([](QDialog& dialog) {
        auto& tree = dynamic_cast<CDlgSequential&>(dialog).GetTree();
        const QPoint at = tree.visualItemRect(Setting(tree, 1, "Mine")).center();
        // The single click selects the setting; the double click then confirms it, with no press
        // on OK.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    });
    driver.Next([this](QDialog& dialog) {
        auto& tree = dynamic_cast<CDlgSequential&>(dialog).GetTree();
        const QPoint at = tree.visualItemRect(Setting(tree, 0, "Cells")).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        RightClick(tree, Setting(tree, 0, "Cells"));
    });
    // The pairs are in the order of the steps registered above: the double click on the user's
    // Mine, then the menu on the company's Cells.
    for (const auto& [group, name] : {std::pair{L"User", L"Mine"}, std::pair{L"Varnok", L"Cells"}}) {
        CDlgSequential dialog(CDlgSequential::kLoadMode);
        ASSERT_EQ(dialog.DoModal(), IDOK) << name;
        EXPECT_EQ(dialog.GetGroup(), CString(group));
        EXPECT_EQ(dialog.GetName(), CString(name));
    }
}

TEST_F(SequentialDialogTest, SavingUnderANameThatDiffersOnlyInCaseAsksToOverwrite) {
    // One answer per box in the order they appear: the notice about the missing name, No to the
    // first overwrite question, Yes to the second.
    for (const int answer : {kMessageBoxFirstButton, kMessageBoxSecondButton, kMessageBoxFirstButton})
        boxes.Answer(answer);
    Run(CViewSequential::kSaveId, [&](CDlgSequential& dialog, CTreeCtrlSequential&) {
        EXPECT_EQ(dialog.windowTitle(), "Save Sequential Scan Settings");
        EXPECT_EQ(Item<QPushButton>(dialog, IDOK)->text(), "Save");
        // Pressed with the name field still empty; the box appears and the dialog stays open for
        // the next steps.
        platform::testing::DialogDriver::Click(dialog, IDOK);
        // The folder holds Mine.SEQ, so MINE matches it only when case is ignored.
        platform::testing::DialogDriver::Type(dialog, CDlgSequential::kItemName, "MINE");
        platform::testing::DialogDriver::Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible()) << "No keeps it open";
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    ASSERT_EQ(BoxTexts().size(), 3u);
    EXPECT_EQ(BoxTexts()[0], L"There was no name for the sequential setting.");
    EXPECT_EQ(BoxTexts()[1].rfind(L"This sequential instrument parameter setting already exists", 0), 0u);
    // The setting is saved under the spelling that was typed, not under that of the existing file.
    EXPECT_EQ(macro.back(), L"\t' SaveSequentialSetting:" + user.Str() + L"/MINE.SEQ");
}

} // namespace
