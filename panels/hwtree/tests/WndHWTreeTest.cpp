// The hardware-tree window as the operator opens it from the Service menu of the main frame: its panes,
// tool bar and command states over a small tree of test devices saved in the test's folder, the edits of
// the tree, the repository mode, the tree's messages from another thread, saving and closing.

#include "panels/hwtree/WndHWTree.h"
#include "panels/hwtree/WndSplitterHWTree.h"

#include "automation/core/AppEnvironment.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/testing/TreeBuilding.h"
#include "devices/logical/Folders.h"
#include "devices/logical/HardwareManipulation.h"
#include "devices/logical/Shutter.h"
#include "dialogs/BarDialogs.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/WindowHandles.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/UILoadSaveHandling.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "workspace/core/MessageBox.h"
#include "workspace/hardware/CalibrationDistributor.h"
#include "workspace/hardware/CtrlHWTree.h"
#include "workspace/hardware/CtrlPropertyEditList.h"
#include "workspace/hardware/HWTreeUpdate.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using W = CWndHWTree;

// A folder that initialises as it is told, fails to when the test says so, and counts its link changes.
class SwitchedFolder : public CFolder {
public:
    bool IsInitialized() const override { return initialised; }
    void Initialize() override {
        // The throw comes before the flag is set, so a failed attempt leaves the folder
        // uninitialised.
        if (failing)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_PERFORMACTIONERROR,
                                                                              L"SwitchedFolder", __LINE__));
        initialised = true;
    }
    void DeInitialize() override { initialised = false; }
    void OnLinkChanged() override {
        // Counted before the base class does its part. The initialisation test reads the count to
        // see how often a command relinked the tree.
        ++linkChanges;
        CFolder::OnLinkChanged();
    }
    bool initialised = false;
    bool failing = false;
    int linkChanges = 0;
};

// A folder that reports itself initialised while the test says so.
class InitialisedFolder : public CFolder {
public:
    bool IsInitialized() const override { return initialised; }
    // True from the start, so a newly added folder counts as running until the test clears the
    // flag; no Initialize call is involved.
    bool initialised = true;
};

class ServiceApp : public CMyAppClass {
public:
    bool IsServiceMode() const override { return service; }
    bool service = false;
};

// Answers the calibration question for the devices it knows and records what it was asked to open.
class RecordingDistributor : public CCalibrationDistributor {
public:
    // A real request is recorded before the answer is worked out, whatever the device, so even a
    // null one would show up in the list. The null check in the answer matters because
    // calibrateable starts as null: without it, asking for no device would be answered with yes.
    bool Calibrate(CDevice* device, bool queryOnly) override {
        if (!queryOnly)
            opened.push_back(device);
        return device != nullptr && device == calibrateable;
    }
    // A device counts as open from its first recorded request on; nothing here closes a
    // calibration again.
    bool IsCalibrationOpen(const CDevice* device) const override {
        return device != nullptr && std::find(opened.begin(), opened.end(), device) != opened.end();
    }
    CDevice* calibrateable = nullptr;
    std::vector<CDevice*> opened;
};

// Searches depth first and returns the first match, or null. The text is compared whole, so the
// caller has to include the ampersand and the tab with the shortcut.
QAction* FindEntry(const QMenu& menu, const QString& text) {
    for (QAction* entry : menu.actions()) {
        if (entry->text() == text)
            return entry;
        if (entry->menu() != nullptr)
            if (QAction* inner = FindEntry(*entry->menu(), text))
                return inner;
    }
    return nullptr;
}

// The names come in the container's order, so comparing two results also compares the order of the
// devices.
std::vector<CString> Names(const CDeviceContainer& container) {
    std::vector<CString> names;
    for (const CDevice* device : container.GetDevices())
        names.push_back(device->GetName());
    return names;
}

// Opens the window through the frame's menu over a tree of five devices: the root, below it Optics
// and Spare, and below Optics the two shutters. Tests change the container directly or through the
// window's commands, then use Deliver, Enabled or Checked to bring the window up to date before
// looking at it.
class WndHWTreeTest : public DeviceTest {
protected:
    // Whether the calibration-data folder holds the repository file when the window is first opened.
    explicit WndHWTreeTest(bool repositoryFile = true) : m_repositoryFile(repositoryFile) {}
    void SetUp() override {
        DeviceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        // The bus hands decoupled messages to the GUI queue it finds when it starts.
        CLSubscriptionRouter::DestroyInstance();
        platform::GuiQueue::SetMain(queue);
        CLSubscriptionRouter::CreateInstance();
        treeFile = Root() / "HardwareTree.KZF";
        CDeviceTreeContainer& tree = Devices();
        tree.CreateTree(CString::FromUtf8(treeFile.string()));
        // CreateTree has already put one device into the tree, and that is the root. With the four
        // added below, the count is 5, which the new-tree test relies on.
        root = tree.GetAt(0);
        optics = AddNamedDevice<CFolder>(tree, root, L"Optics");
        shutterA = AddNamedDevice<CShutter>(tree, optics, L"Shutter A");
        shutterB = AddNamedDevice<CShutter>(tree, optics, L"Shutter B");
        // Added with a false last argument, unlike the others; the activation test starts from
        // this folder as one that is not activated.
        spare = AddNamedDevice<CFolder>(tree, root, L"Spare", false);
        tree.SaveToCurrentFile();
        AddNamedDevice<CFolder>(repository, nullptr, L"Repository");
        AddNamedDevice<CShutter>(repository, repository.GetAt(0), L"Spare Shutter");
        const CAppEnvironment& environment = CAppEnvironment::GetInstance();
        repositoryFile = std::filesystem::path(environment.GetCalibrationDataPath().ToUtf8()) /
                         environment.GetRepositoryTreeFileName().ToUtf8();
        // The file has to be in place before the menu entry below opens the window. Without it one
        // message box is already recorded when SetUp ends, which is what MissingRepositoryTest
        // checks.
        if (m_repositoryFile) {
            std::filesystem::create_directories(repositoryFile.parent_path());
            repository.SetProgramTreeNumber(GetBuildNumber());
            repository.SaveToFile(CString::FromUtf8(repositoryFile.string()));
        }

        // The frame without the GUI-action table, whose states would make an application model.
        const SProfilePaths paths = ProfilePathsUnder(Root());
        // A temporary frame, destroyed at the end of this statement, writes a profile to the
        // personal path that the real frame is given next.
        CFrameMain(paths).GetLoadSaveHandling()->SaveProfile(paths.personal);
        frame = std::make_unique<CFrameMain>(paths);
        ASSERT_TRUE(frame->Create());
        frame->show();
        frame->setWindowTitle(QStringLiteral("Quorvel"));
        frame->resize(1000, 700);
        QAction* entry = FindEntry(*MenuOf("&Tools"), QStringLiteral("Show &Hardware Tree Window\tCtrl+H"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        window = dynamic_cast<CWndHWTree*>(frame->GetHardwareTreeWindow());
        ASSERT_NE(window, nullptr);
        auto distributor = std::make_unique<RecordingDistributor>();
        // The window takes ownership of the distributor, so this raw pointer is good only while
        // the window holds it. It is taken before the move, which empties the unique_ptr.
        calibration = distributor.get();
        window->SetCalibrationDistributor(std::move(distributor));
        // Whatever opening the window published is handled now, so a test does not receive it in
        // the middle of its own steps.
        Deliver();
    }
    // The frame and its window go before the devices they show, and the device cache is reset
    // after the tree is deleted. The router is destroyed while the queue is still set and created
    // again once it is gone, so the router left behind does not start with this test's queue.
    void TearDown() override {
        if (frame)
            frame->OnClose();
        frame.reset();
        Devices().DeleteTree();
        ResetDeviceCache();
        CLSubscriptionRouter::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::CreateInstance();
        DeviceTest::TearDown();
    }

    static CDeviceTreeContainer& Devices() { return *GetDeviceTreeContainer(); }
    // Looks only at the top level of the menu bar and gives null when no title matches.
    QMenu* MenuOf(const QString& title) const {
        for (QAction* top : frame->menuBar()->actions())
            if (top->text() == title)
                return top->menu();
        return nullptr;
    }
    CCtrlHWTree& Tree() const { return *window->GetSplitter()->GetMainTree(); }
    // Matches by the device's address, not its name. The result is null when the tree control has
    // no item for the device, for instance when the device was added to the container and the
    // control was not rebuilt since.
    QTreeWidgetItem* ItemOf(CCtrlHWTree& tree, const CDevice* device) const {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (CDeviceTree::GetDevice(CCtrlHWTree::NodeOf(*it)) == device)
                return *it;
        return nullptr;
    }
    // With a null device ItemOf finds no item of a device, and a null current item clears the
    // selection. A device added directly to the container needs RebuildTree first, or this clears
    // the selection as well.
    void Select(const CDevice* device) {
        Tree().setCurrentItem(ItemOf(Tree(), device));
        Deliver();
    }
    // What the tree's selection published reaches the window.
    void Deliver() {
        // The queue is emptied before the states are updated, so that the commands reflect the
        // selection just handled.
        queue->Drain();
        frame->UpdateCommandStates();
    }
    // Published on a thread of its own; handled here once it arrived.
    template <class Message> void PublishFromWorker(Message* message) {
        std::thread worker([message] { CLPublisher::PublishNew(message); });
        // EXPECT and not ASSERT: after a timeout the function still has to reach join, because
        // destroying a thread that was not joined terminates the program.
        EXPECT_TRUE(queue->WaitForMessage(10s));
        queue->Drain();
        worker.join();
    }
    bool Enabled(UINT id) {
        // Recomputed on each query, so a test may change a device or the service mode directly and
        // ask at once.
        frame->UpdateCommandStates();
        return window->GetAction(id)->isEnabled();
    }
    bool Checked(UINT id) {
        frame->UpdateCommandStates();
        return window->GetAction(id)->isChecked();
    }
    static void Screenshot(QWidget& widget, const char* name) {
        std::filesystem::create_directories(PANELS_HWTREE_ARTIFACT_DIR);
        widget.grab().save(QString(PANELS_HWTREE_ARTIFACT_DIR) + "/" + name);
    }
    std::vector<platform::MessageBoxRequest> Boxes() { return boxes.Shown(); }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    ServiceApp app;
    platform::testing::MessageBoxRecorder boxes;
    std::filesystem::path treeFile, repositoryFile;
    // What the repository file holds.
    CDeviceTreeContainer repository;
    // Plain pointers to devices of the program's tree. A test that deletes a device must not
    // dereference its pointer afterwards.
    CDevice *root = nullptr, *optics = nullptr, *shutterA = nullptr, *shutterB = nullptr, *spare = nullptr;
    std::unique_ptr<CFrameMain> frame;
    // Becomes null by itself when the window is deleted, which is how the closing tests see that
    // it is really gone.
    QPointer<CWndHWTree> window;
    RecordingDistributor* calibration = nullptr;

private:
    bool m_repositoryFile;
};

TEST_F(WndHWTreeTest, TheServiceMenuOpensTheTreeWithItsPropertiesAndTheToolBar) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Hardware Tree --- Quorvel"));
    // Icon 130, our own picture.
    const QImage icon = window->windowIcon().pixmap(16, 16).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixelColor(3, 1), QColor(0x3C, 0x5A, 0xC8));

    std::vector<UINT> buttons;
    QStringList tips;
    for (QAction* action : window->GetToolBar()->actions()) {
        // A separator is recorded as 0, so the comparison below fixes the grouping as well as the
        // order: twelve commands and five separators, seventeen entries.
        buttons.push_back(action->isSeparator() ? 0 : action->data().toUInt());
        if (!action->isSeparator())
            tips << action->toolTip();
    }
    EXPECT_EQ(buttons, (std::vector<UINT>{W::kNewHardwareTree, W::kSaveHardwareTree, 0, W::kNewDevice,
                                          W::kDeleteDevice, 0, W::kActivateDevice, W::kInitializeDevice,
                                          W::kInitializeApplication, 0, W::kRefresh, W::kSort, W::kRepository,
                                          0, W::kCalibrationDialog, 0, W::kTreeReport}));
    EXPECT_EQ(tips.front(), "New Hardware Tree");
    EXPECT_EQ(tips.back(), "HW-Tree Report");
    EXPECT_EQ(window->GetAction(W::kDeleteDevice)->statusTip(), "Delete a device");

    const CWndSplitterHWTree& splitter = *window->GetSplitter();
    EXPECT_FALSE(splitter.HasThreePanes());
    EXPECT_EQ(splitter.count(), 2);
    // The item exists although nothing has been expanded yet: the control holds the whole tree
    // from the start.
    ASSERT_NE(ItemOf(Tree(), shutterB), nullptr);

    // The property list follows the tree's selection.
    Tree().expandAll();
    Select(shutterB);
    const CCtrlPropertyEditList& properties = *splitter.GetPropertyList();
    ASSERT_GT(properties.rowCount(), 0);
    // Row 0 holds the device's name, with the value in column 1. Other tests read the same cell to
    // learn which device is shown.
    EXPECT_EQ(properties.item(0, 1)->text(), "Shutter B");
    EXPECT_TRUE(properties.isEnabled());
    Screenshot(*sub, "CWndHWTree.png");
}

TEST_F(WndHWTreeTest, NewDeviceNeedsServiceModeAndGoesBelowTheSelectionOrToTheTopOfAnEmptyTree) {
    Select(optics);
    EXPECT_FALSE(Enabled(W::kNewDevice)) << "outside service mode";
    app.service = true;
    EXPECT_TRUE(Enabled(W::kNewDevice));

    platform::testing::DialogDriver dialogs;
    // The display name is taken from a temporary shutter, so the test does not depend on its
    // wording.
    const QString shutterName = QString::fromStdWString(CShutter().GetClassDisplayName().Str());
    const auto choose = [](const QString& name) {
        // The name is captured by value because the inner function runs later, when the dialog is
        // open and the argument of choose is gone.
        return [name](QDialog& dialog) {
            auto* list = qobject_cast<QListWidget*>(GetDlgItem(dialog, CDlgDeviceSelection::kItemList));
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << "the selected folder is a logical device";
            list->setCurrentItem(found.front());
            platform::testing::DialogDriver::Click(dialog, IDOK);
        };
    };
    // The answer has to be registered before the command, which returns only after the dialog has
    // been dealt with.
    dialogs.Next(choose(shutterName));
    window->OnCommand(W::kNewDevice);
    // Optics had two shutters, so the new device is the third child and stands at index 2.
    ASSERT_EQ(Devices().GetChildCount(optics), 3);
    EXPECT_EQ(Devices().GetChild(optics, 2)->GetClassName(), CString(L"CShutter"));

    // Cancel adds nothing.
    dialogs.Next([](QDialog& dialog) { platform::testing::DialogDriver::Click(dialog, IDCANCEL); });
    window->OnCommand(W::kNewDevice);
    EXPECT_EQ(Devices().GetChildCount(optics), 3);

    Devices().DeleteAllDevices();
    // The devices were deleted directly in the container, so the window has to read it again
    // before its states are queried.
    window->RebuildTree(true);
    EXPECT_TRUE(Enabled(W::kNewDevice)) << "an empty tree takes a device without a selection";
    EXPECT_FALSE(Enabled(W::kNewHardwareTree));
    dialogs.Next([&](QDialog& dialog) {
        // Without a selected parent the dialog has to be switched to the logical devices before
        // the folder can be found in the list; below Optics it listed them at once.
        platform::testing::DialogDriver::Click(dialog, CDlgDeviceSelection::kItemLogical);
        choose(QString::fromStdWString(CFolder().GetClassDisplayName().Str()))(dialog);
    });
    window->OnCommand(W::kNewDevice);
    ASSERT_EQ(Devices().GetCount(), 1);
    // A null parent shows that the device went to the top level.
    EXPECT_EQ(Devices().GetParent(Devices().GetAt(0)), nullptr);
    EXPECT_EQ(Devices().GetAt(0)->GetClassName(), CString(L"CFolder"));
}

TEST_F(WndHWTreeTest, ANewTreeAfterTheWarningHoldsOnlyItsRootFolder) {
    // Service mode is off here, so unlike the new-device command this one does not depend on it.
    EXPECT_TRUE(Enabled(W::kNewHardwareTree));
    // The prepared answer serves one box only. The first command is cancelled and keeps all five
    // devices; the second is accepted and replaces the tree.
    boxes.Answer(IDCANCEL);
    window->OnCommand(W::kNewHardwareTree);
    EXPECT_EQ(Devices().GetCount(), 5);
    window->OnCommand(W::kNewHardwareTree);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, L"Warning: The hardware tree will be completely destroyed!");
    // A system box of the window, named after the application.
    EXPECT_FALSE(Boxes()[1].ownStyle.has_value());
    EXPECT_EQ(Boxes()[1].style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(Boxes()[1].caption, platform::ApplicationName());
    EXPECT_EQ(Boxes()[1].owner, platform::HandleOf(window));
    ASSERT_EQ(Devices().GetCount(), 1);
    EXPECT_EQ(Devices().GetAt(0)->GetClassName(), CString(L"CFolderHardwareTree"));
    EXPECT_EQ(Tree().topLevelItemCount(), 1);
}

TEST_F(WndHWTreeTest, DeleteSparesInitialisedDevicesMovesTheSelectionAndEmptiesTheDeviceCache) {
    auto* running = AddNamedDevice<InitialisedFolder>(Devices(), root, L"Running");
    // The device went straight into the container; without the rebuild it has no item that could
    // be selected.
    window->RebuildTree(true);
    Select(running);
    EXPECT_FALSE(Enabled(W::kDeleteDevice));
    // Only the flag changes and no message is sent: the next query still enables the command,
    // because the state is worked out from the device each time.
    running->initialised = false;
    EXPECT_TRUE(Enabled(W::kDeleteDevice));

    // Cancel keeps the device.
    Select(shutterB);
    boxes.Answer(IDCANCEL);
    window->OnCommand(W::kDeleteDevice);
    EXPECT_NE(FindNamedDevice(Devices(), L"Shutter B", L"CShutter"), nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              L"Warning: All devices of the selected sub tree will be completely destroyed!");
    EXPECT_EQ(Boxes()[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION);

    const CString key = CHardware::MakeCacheKey(CShutter::GetThisClass());
    // The cached device is Shutter A while Shutter B is the one deleted. Finding no entry
    // afterwards shows that the deletion empties the cache as a whole, not just the entries of the
    // removed device.
    CHardware::CacheDevice(key, shutterA, CHardware::GetCacheGeneration());
    ASSERT_EQ(CHardware::LookupDevice(key), shutterA);
    window->OnCommand(W::kDeleteDevice);
    EXPECT_EQ(CHardware::LookupDevice(key), nullptr);
    EXPECT_EQ(FindNamedDevice(Devices(), L"Shutter B", L"CShutter"), nullptr);
    EXPECT_EQ(Tree().GetSelectedDevice(false), shutterA) << "the last child's previous sibling";

    // The selection moved to Shutter A by the first deletion, so this command deletes that one
    // without a new Select.
    window->OnCommand(W::kDeleteDevice);
    EXPECT_EQ(Tree().GetSelectedDevice(false), optics) << "without siblings, the parent";
    EXPECT_EQ(Devices().GetChildCount(optics), 0);
    Select(root);
    window->OnCommand(W::kDeleteDevice);
    // Deleting the root may leave either no tree at all or a tree without devices; both count as
    // empty.
    EXPECT_TRUE(Devices().GetTree() == nullptr || Devices().GetCount() == 0);
}

TEST_F(WndHWTreeTest, InitializeDeviceSwitchesTheSelectedDeviceAndShowsAFailure) {
    auto* switched = AddNamedDevice<SwitchedFolder>(Devices(), root, L"Switched");
    window->RebuildTree(true);
    // Without a selection the command has nothing to act on and must be disabled.
    Select(nullptr);
    EXPECT_FALSE(Enabled(W::kInitializeDevice));
    Select(switched);
    EXPECT_TRUE(Enabled(W::kInitializeDevice));
    EXPECT_FALSE(Checked(W::kInitializeDevice));
    window->OnCommand(W::kInitializeDevice);
    EXPECT_TRUE(switched->initialised);
    // The link count rises once for each run of the command: 1 after switching on, 2 after
    // switching off.
    EXPECT_EQ(switched->linkChanges, 1);
    EXPECT_TRUE(Checked(W::kInitializeDevice));
    // The tree is rebuilt: the device is still there and still selected.
    EXPECT_NE(ItemOf(Tree(), switched), nullptr);
    window->OnCommand(W::kInitializeDevice);
    EXPECT_FALSE(switched->initialised);
    EXPECT_FALSE(Checked(W::kInitializeDevice));

    switched->failing = true;
    // Selected again so that the failing attempt surely acts on this device, whatever the previous
    // command left selected.
    Select(switched);
    const size_t shown = Boxes().size();
    // The folder's Initialize throws, but the exception must end inside the command and reach the
    // operator as exactly one box.
    EXPECT_NO_THROW(window->OnCommand(W::kInitializeDevice));
    EXPECT_FALSE(switched->initialised);
    EXPECT_EQ(Boxes().size(), shown + 1);
    // From 2 to 3: the links are renewed after a failed initialisation too.
    EXPECT_EQ(switched->linkChanges, 3);
}

// Without the application root running there is no application to initialise: nothing changes.
TEST_F(WndHWTreeTest, InitializeApplicationWithoutTheApplicationDoesNothing) {
    const std::vector<CString> before = Names(Devices());
    EXPECT_FALSE(Checked(W::kInitializeApplication));
    EXPECT_NO_THROW(window->OnCommand(W::kInitializeApplication));
    // Names, number and order of the devices are all compared, so a device added, removed or moved
    // would be noticed.
    EXPECT_EQ(Names(Devices()), before);
    EXPECT_TRUE(Boxes().empty());
}

// The calibration-data folder holds no repository: the operator is told once, and the window's
// repository pane shows an empty tree for that file.
class MissingRepositoryTest : public WndHWTreeTest {
protected:
    // Passing false keeps SetUp from writing the repository file; everything else is prepared as
    // for the other tests.
    MissingRepositoryTest() : WndHWTreeTest(false) {}
};

TEST_F(MissingRepositoryTest, IsReportedOnceAndLeavesAnEmptyRepository) {
    // The box was recorded during SetUp, when the menu entry opened the window.
    ASSERT_EQ(Boxes().size(), 1u);
    CDeviceTreeContainer* loaded = frame->GetRepositoryTree();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPath(), CString::FromUtf8(repositoryFile.string()));
    // The empty repository still counts one device, which is also the one top-level item its pane
    // shows below.
    EXPECT_EQ(loaded->GetCount(), 1);
    window->OnCommand(W::kRepository);
    ASSERT_TRUE(window->GetSplitter()->HasThreePanes());
    EXPECT_EQ(window->GetSplitter()->GetRepositoryTree()->topLevelItemCount(), 1);

    // Opened again, the window gets the same repository and nothing is shown.
    window->parentWidget()->close();
    // Closing only schedules the deletion. processEvents alone may leave DeferredDelete events
    // waiting, so they are sent explicitly, and the rounds repeat because handling one event can
    // post others.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(window.isNull());
    frame->OnCommand(CFrameMain::kCommandShowHardwareTree);
    ASSERT_NE(frame->GetHardwareTreeWindow(), nullptr);
    // The same address means that the frame kept its container and did not load the file a second
    // time.
    EXPECT_EQ(frame->GetRepositoryTree(), loaded);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(WndHWTreeTest, ActivateSortAndCalibrationActOnTheSelectedDevice) {
    Select(spare);
    EXPECT_FALSE(Checked(W::kActivateDevice));
    window->OnCommand(W::kActivateDevice);
    EXPECT_TRUE(Devices().IsActivated(spare));
    EXPECT_TRUE(Checked(W::kActivateDevice));
    window->OnCommand(W::kActivateDevice);
    EXPECT_FALSE(Devices().IsActivated(spare));

    Select(nullptr);
    EXPECT_FALSE(Enabled(W::kActivateDevice));
    EXPECT_FALSE(Enabled(W::kSort));
    // Added without rebuilding the window, as the order is checked in the container. The root's
    // children go from Optics, Spare, Archive to Archive, Optics, Spare, which puts Spare at index
    // 2.
    AddNamedDevice<CFolder>(Devices(), root, L"Archive");
    Select(root);
    window->OnCommand(W::kSort);
    EXPECT_EQ(Devices().GetChild(root, 0)->GetName(), CString(L"Archive"));
    EXPECT_EQ(Devices().GetChild(root, 2)->GetName(), CString(L"Spare"));

    // Set before the selections below, since the devices' flags are taken from the distributor's
    // answer. Only Shutter A gets a yes, so the command and the flag must differ between the two
    // shutters.
    calibration->calibrateable = shutterA;
    Select(shutterB);
    EXPECT_FALSE(Enabled(W::kCalibrationDialog));
    EXPECT_FALSE(shutterB->IsCalibrateable());
    Select(shutterA);
    EXPECT_TRUE(Enabled(W::kCalibrationDialog));
    EXPECT_TRUE(shutterA->IsCalibrateable());
    EXPECT_FALSE(Checked(W::kCalibrationDialog));
    window->OnCommand(W::kCalibrationDialog);
    EXPECT_TRUE(Checked(W::kCalibrationDialog)) << "checked while the device's calibration is open";
    PublishFromWorker(new TM_HW_TriggerCalibrationDlg(nullptr));
    PublishFromWorker(new TM_HW_TriggerCalibrationDlg(shutterB));
    // The message without a device leaves no entry, although the recorder would have stored a
    // null. Shutter B was opened by its message even though the distributor answers no for it.
    EXPECT_EQ(calibration->opened, (std::vector<CDevice*>{shutterA, shutterB}));
}

TEST_F(WndHWTreeTest, RepositoryModeAddsTheRepositoryPaneAndTogglesBack) {
    // The frame gave the window the repository of the calibration-data folder.
    CDeviceTreeContainer* loaded = frame->GetRepositoryTree();
    ASSERT_NE(loaded, nullptr);
    // The comparison is with the container that SetUp saved, so the frame's repository really came
    // from the file.
    EXPECT_EQ(Names(*loaded), Names(repository));
    EXPECT_TRUE(Boxes().empty());
    // Selected before the switch, so that the test can see the selection survive the change of
    // panes.
    Select(optics);
    window->OnCommand(W::kRepository);
    EXPECT_TRUE(Checked(W::kRepository));
    // Fetched after the command, because the panes differ between the modes and an earlier pointer
    // could be out of date.
    CWndSplitterHWTree* splitter = window->GetSplitter();
    ASSERT_TRUE(splitter->HasThreePanes());
    ASSERT_EQ(splitter->count(), 3);
    // The layout has to be carried out before the sizes mean anything.
    QApplication::processEvents();
    const QList<int> sizes = splitter->sizes();
    // The panes are laid out as a quarter, a quarter and a half. The tolerances leave room for
    // integer division and for the splitter's handles, which take some of the width.
    EXPECT_NEAR(sizes[0], sizes[1], 2);
    EXPECT_NEAR(sizes[2], 2 * sizes[0], 4);
    CCtrlHWTree& repositoryTree = *splitter->GetRepositoryTree();
    EXPECT_TRUE(repositoryTree.IsReadOnly());
    EXPECT_EQ(Tree().GetSelectedDevice(false), optics) << "the main tree keeps its selection";

    // A repository device shows read-only; one tree at most shows a selection.
    repositoryTree.expandAll();
    repositoryTree.setFocus();
    // Sent straight to the splitter with the tree that took the focus as the parameter.
    // CWndSplitterHWTree::OnTreeFocused then clears the current item of the main tree.
    SendMessage(splitter, 0x0008, PointerParam(&repositoryTree), 0);
    EXPECT_EQ(Tree().GetSelectedDevice(false), nullptr);
    // Index 0 is the Repository folder and index 1 the Spare Shutter below it. The main tree has
    // no selection by now, so ShowProperties falls through to this one and disables the list.
    repositoryTree.setCurrentItem(ItemOf(repositoryTree, loaded->GetAt(1)));
    Deliver();
    EXPECT_FALSE(splitter->GetPropertyList()->isEnabled());
    EXPECT_EQ(splitter->GetPropertyList()->item(0, 1)->text(), "Spare Shutter");
    Screenshot(*window->parentWidget(), "CWndHWTree-repository.png");
    SendMessage(splitter, 0x0008, PointerParam(&Tree()), 0);
    EXPECT_EQ(repositoryTree.GetSelectedDevice(false), nullptr);

    window->OnCommand(W::kRepository);
    EXPECT_FALSE(Checked(W::kRepository));
    // The splitter is asked for anew: its code does not reset the repository tree once created, so
    // the return to two panes must not be read from the earlier pointer.
    EXPECT_FALSE(window->GetSplitter()->HasThreePanes());
    EXPECT_EQ(window->GetSplitter()->count(), 2);
    EXPECT_NE(ItemOf(Tree(), shutterB), nullptr);
}

TEST_F(WndHWTreeTest, TheTreesMessagesFromAWorkerRedrawShowRebuildOrEndTheEdit) {
    struct SCase {
        LONG kind;
        // Each flag tells whether the window shows a difference after the message, measured
        // against texts read before the rename.
        bool itemRenamed, propertiesRenamed, rebuilt, editEnded;
    };
    // The last case sends a number that stands for none of the named kinds and expects the window
    // to ignore it, with the editor still open.
    const SCase cases[] = {
        {TM_UI_HWTreeUpdate::kSelectedItemChanged, true, false, false, false},
        {TM_UI_HWTreeUpdate::kShowProperties, false, true, false, false},
        {TM_UI_HWTreeUpdate::kStructureChanged, true, true, true, false},
        // The ended edit takes the name it held, which redraws the item and the properties.
        {TM_UI_HWTreeUpdate::kSelectionChanging, true, true, false, true},
        {4, false, false, false, false},
    };
    Tree().expandAll();
    int round = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Select(shutterA);
        CCtrlPropertyEditList& properties = *window->GetSplitter()->GetPropertyList();
        // Both texts are read before the device is renamed. If one is unchanged afterwards, that
        // part of the window was not redrawn.
        const QString before = ItemOf(Tree(), shutterA)->text(0);
        const QString shownBefore = properties.item(0, 1)->text();
        // Each round needs a name of its own, Renamed 1, Renamed 2 and so on, because the shutter
        // keeps the name of the round before and a repeated one would hide a redraw.
        const CString name = CString(L"Renamed ") + CString(std::to_wstring(++round).c_str());
        shutterA->SetName(name);
        // The folder is added to the container only. An item for it can appear only if the message
        // made the control read the container again.
        CDevice* added = AddNamedDevice<CFolder>(Devices(), spare, name);
        // An editor is open in every round, so a message that must not end the edit is tested as
        // well. A changed structure redraws the properties and yet leaves the editor open.
        properties.BeginEdit(0, 1);
        ASSERT_NE(properties.GetEditor(), nullptr);

        PublishFromWorker(new TM_UI_HWTreeUpdate(c.kind));
        EXPECT_EQ(ItemOf(Tree(), shutterA)->text(0) != before, c.itemRenamed);
        EXPECT_EQ(properties.item(0, 1)->text() != shownBefore, c.propertiesRenamed);
        EXPECT_EQ(ItemOf(Tree(), added) != nullptr, c.rebuilt);
        EXPECT_EQ(properties.GetEditor() == nullptr, c.editEnded);
        // Ends an edit the message left open and brings the control up to date, so that the next
        // round starts with the current name shown.
        properties.CancelEdit();
        window->RebuildTree(true);
    }
}

TEST_F(WndHWTreeTest, SaveAndCloseWriteTheTreeAndAFailedSaveOnCloseIsShown) {
    shutterA->SetName(L"Saved Shutter");
    window->OnCommand(W::kSaveHardwareTree);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"The hardware tree is now saved!");
    EXPECT_EQ(Boxes()[0].style, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(Boxes()[0].owner, platform::HandleOf(window));
    CDeviceTreeContainer readBack;
    readBack.LoadFromFile(CString::FromUtf8(treeFile.string()));
    // The file is read into a container of its own, so the comparison shows what was written and
    // not what is in memory.
    EXPECT_EQ(Names(readBack), Names(Devices()));

    // Renamed after the save command, so only the save on closing can bring this name into the
    // file.
    shutterB->SetName(L"Closed Shutter");
    QPointer<QWidget> sub = window->parentWidget();
    sub->close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(window.isNull());
    // The frame must forget the closed window, or the menu command further down could not open a
    // new one.
    EXPECT_EQ(frame->GetHardwareTreeWindow(), nullptr);
    CDeviceTreeContainer closed;
    closed.LoadFromFile(CString::FromUtf8(treeFile.string()));
    EXPECT_EQ(FindNamedDevice(closed, L"Closed Shutter", L"CShutter") != nullptr, true);

    // A tree whose folder has gone cannot be saved: the operator is told, and the window still closes.
    frame->OnCommand(CFrameMain::kCommandShowHardwareTree);
    window = dynamic_cast<CWndHWTree*>(frame->GetHardwareTreeWindow());
    ASSERT_NE(window, nullptr);
    const std::filesystem::path gone = Root() / "gone" / "HardwareTree.KZF";
    // The window stays open while the program's tree is replaced by one whose path lies in a
    // folder the test does not create. The save on closing therefore has nowhere to write.
    Devices().CreateTree(CString::FromUtf8(gone.string()));
    const size_t shown = Boxes().size();
    window->parentWidget()->close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(window.isNull());
    // One box more than before the close: the failed save is reported once, and the check above
    // shows that it did not keep the window open.
    EXPECT_EQ(Boxes().size(), shown + 1);
}

TEST_F(WndHWTreeTest, TheReportNamesItsFile) {
    window->OnCommand(W::kTreeReport);
    const std::vector<platform::MessageBoxRequest> shown = Boxes();
    ASSERT_FALSE(shown.empty());
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // text starts with the prefix.
    EXPECT_EQ(shown.back().text.rfind(L"AnalyseFile: ", 0), 0u);
    // The prefix is 13 characters long, counting the colon and the space, so the rest of the text
    // is the file name alone.
    EXPECT_EQ(shown.back().text.substr(13), GetAnalyseFileName().GetString());
}

} // namespace
