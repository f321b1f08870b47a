/*
 * Drives an application manager through the parameters of its subject and checks what it does to
 * the host window, the applications it makes and its selection history. The first fixture calls
 * the manager directly with windows of its own. The second replaces the chooser and four editing
 * tools with recording applications that share one log. There a closing application posts a notice
 * to a GuiQueue, and a test delivers it by calling Drain, which leads through NoticeTarget back
 * into the manager. What happens before and after that call is therefore checked separately.
 */
#include "Applications/core/App_ApplicationManager.h"

#include "Applications/core/testing/RecordingApplication.h"
#include "foundation/LObserver.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Keeps the last window and extent it was given and writes down every call in order, so a test can
// ask both for the present state and, through calls.back(), for the manner of the last release.
class RecordingHost : public CApplicationHost {
public:
    void SetHostedWindow(QWidget* window) override {
        hosted = window;
        calls.push_back("host");
    }
    void SetHostedExtent(SIZE extent) override {
        this->extent = extent;
        calls.push_back("extent");
    }
    void ReleaseHostedWindow(bool repaint) override {
        hosted = nullptr;
        calls.push_back(repaint ? "release repaint" : "release");
    }
    QWidget* GetHostedWindow() const override { return hosted; }

    QWidget* hosted = nullptr;
    SIZE extent{0, 0};
    std::vector<std::string> calls;
};

// Stores one entry for each notification and not for each changed id, so updates.size() counts how
// often the observer was told.
class NameObserver : public CLObserver {
public:
    void OnUpdate(const std::vector<uint32_t>& changed) override { updates.push_back(changed); }
    std::vector<std::vector<uint32_t>> updates;
};

class AppApplicationManagerTest : public platform::testing::WidgetsTest {
protected:
    // The host is declared before the manager, which holds its address, so it is built first and
    // destroyed last.
    RecordingHost host;
    CApp_ApplicationManager manager{nullptr, &host};
};

TEST_F(AppApplicationManagerTest, TheGlobalSubjectStartsWithNoApplicationAndTheDefaultShowCommands) {
    const auto& ids = manager.GetParamIds();
    // Starts with text in it, so that an empty name afterwards proves that GetValue wrote the
    // value and did not just leave the variable alone.
    CString name = L"x";
    EXPECT_TRUE(manager.GetSubject().GetValue(ids.applicationName, name));
    EXPECT_TRUE(name.IsEmpty());
    for (auto [id, expected] : {std::pair{ids.viewerMode, 7u}, std::pair{ids.activeViewer, 5u},
                                std::pair{ids.hardwareControl, 0u}, std::pair{ids.hardwareStatus, 0u}}) {
        // 99 is none of the expected values, so a read that stored nothing would show up in the
        // comparison.
        UINT value = 99;
        EXPECT_TRUE(manager.GetSubject().GetValue(id, value));
        EXPECT_EQ(value, expected);
    }
    int resetCount = 0;
    EXPECT_TRUE(manager.GetSubject().GetValue(ids.resetCount, resetCount));
    EXPECT_EQ(resetCount, 1);
}

TEST_F(AppApplicationManagerTest, TheMainManagerIsTheOneMadeLastWhileItLives) {
    EXPECT_EQ(CApp_ApplicationManager::GetMainManager(), &manager);
    {
        CApp_ApplicationManager later(nullptr, nullptr);
        EXPECT_EQ(CApp_ApplicationManager::GetMainManager(), &later);
    }
    // The fixture's manager is still alive here, but it does not become the main one again: when
    // the latest manager goes, the main manager is null rather than its predecessor.
    EXPECT_EQ(CApp_ApplicationManager::GetMainManager(), nullptr);
}

TEST_F(AppApplicationManagerTest, ShowingAnApplicationHidesThePreviousWindowAndTellsTheObservers) {
    NameObserver observer;
    observer.AddObservedID(manager.GetParamIds().applicationName);
    manager.AddObserver(&observer);
    QWidget frame;
    QWidget first(&frame), second(&frame);
    // A new child widget counts as hidden until it is shown. Without this call isHidden() below
    // would be true whatever the manager did. The frame itself is not shown, which does not
    // matter, since isHidden() looks at the widget's own state.
    first.show();
    manager.ShowApplication(L"FRAP", &first, {640, 480});
    manager.ShowApplication(L"FRET", &second, {800, 600});
    EXPECT_TRUE(first.isHidden());
    EXPECT_EQ(host.hosted, &second);
    EXPECT_EQ(host.extent.cx, 800);
    CString name;
    manager.GetSubject().GetValue(manager.GetParamIds().applicationName, name);
    EXPECT_EQ(name, CString(L"FRET"));
    // One notification for each ShowApplication call: replacing FRAP with FRET is not reported as
    // an extra change to an empty name in between.
    EXPECT_EQ(observer.updates.size(), 2u);

    manager.CloseApplication();
    // A direct CloseApplication asks the host to repaint, unlike the closing that makes room for
    // another selected leaf, which logs a plain "release".
    EXPECT_EQ(host.calls.back(), "release repaint");
    manager.GetSubject().GetValue(manager.GetParamIds().applicationName, name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(observer.updates.size(), 3u);
}

// The main frame's part: it hands the manager's notices back.
class NoticeTarget : public CApp_NotificationTarget {
public:
    BOOL OnNotify(WPARAM controlId, const NMHDR* header) override {
        // The notice is recorded before it is handed back, so the list keeps the order of arrival
        // even if the manager reacts by causing further notices.
        notices.emplace_back(UINT(controlId), header->code);
        // The pointer is set only after the manager has been constructed, so a notice that arrived
        // earlier would be recorded and go no further.
        if (manager != nullptr)
            manager->OnFrameNotify(header->code);
        return TRUE;
    }
    CApp_ApplicationManager* manager = nullptr;
    std::vector<std::pair<UINT, UINT>> notices;
};

// A path joins the tree ids from below the root down to the leaf with backslashes. Selections are
// compared with the whole path, but Current() gives the last id alone, here "__Merge".
constexpr const wchar_t* kMerge = L"__Processing\\__Edit\\__Merge";
constexpr const wchar_t* kSeparate = L"__Processing\\__Edit\\__Separate";
constexpr const wchar_t* kMultiMerge = L"__Processing\\__Edit\\__MultiMerge";
constexpr const wchar_t* kGamma = L"__Processing\\__Enhance\\__GammaCorrection";

// A manager whose chooser and editing tools are recording applications, with the test as the GUI thread.
class ApplicationSelectionTest : public platform::testing::WidgetsTest {
protected:
    // The queue and the message box function are in place before the manager exists, so nothing it
    // does can miss them. The makers, being members, have been built by then as well.
    void SetUp() override {
        WidgetsTest::SetUp();
        platform::GuiQueue::SetMain(queue);
        CApp_ApplicationManager::SetMessageBox(
            [this](const std::wstring& text, UINT style) { boxes.emplace_back(text, style); });
        manager = std::make_unique<CApp_ApplicationManager>(&target, &host);
        target.manager = manager.get();
    }
    void TearDown() override {
        // The manager goes first, while the queue, the message box function, the host and the
        // target are still there for whatever its destructor does. The message box function is
        // then cleared because it captures this fixture and would otherwise be left pointing at a
        // destroyed object.
        manager.reset();
        CApp_ApplicationManager::SetMessageBox({});
        platform::GuiQueue::SetMain(nullptr);
        WidgetsTest::TearDown();
    }

    const CApp_ApplicationManager::SParamIds& Ids() const { return manager->GetParamIds(); }
    // The access object is a temporary that ends with the statement, so each Write is an update of
    // its own and the manager has reacted by the time it returns. Changes that must arrive
    // together need one access object held across them.
    template <typename T> void Write(uint32_t id, const T& value) {
        manager->GetSubjectFullAccess()->SetValue(id, value);
    }
    template <typename T> T Read(uint32_t id) const {
        // Value-initialised, so a parameter that cannot be read comes back as zero or an empty
        // string instead of an undefined value.
        T value{};
        manager->GetSubject().GetValue(id, value);
        return value;
    }
    void Select(const CString& path) { Write(Ids().applicationTreeSel, path); }
    void Navigate(CApp_ApplicationManager::ENavigationCommand command) {
        Write(Ids().navigationCommand, command);
    }
    CString Selection() const { return Read<CString>(Ids().applicationTreeSel); }
    int Step() const { return Read<int>(Ids().stepValue); }
    int StepMax() const { return Read<int>(Ids().stepValueMax); }
    // An empty string means that no application is current, which is also the case between the
    // closing of one application and the delivery of its notice.
    CString Current() const {
        return manager->GetCurrentApplication() ? manager->GetCurrentApplication()->GetTreeId() : CString();
    }
    // Delivers the queued notices as the frame's event loop would.
    size_t Drain() { return queue->Drain(); }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    // Declared before the makers, which are given it by reference, and before the manager, so it
    // outlives the applications that write into it.
    SApplicationLog log;
    CRecordingMaker chooser{CApp_ApplicationManager::kChooserClass, log};
    CRecordingMaker merging{L"CApp_Application_ImageTool_Merging", log, SApplicationDescription::kImageTool};
    CRecordingMaker separation{L"CApp_Application_ImageTool_Separation", log,
                               SApplicationDescription::kImageTool};
    CRecordingMaker multiMerging{L"CApp_Application_ImageTool_MultiMerging", log,
                                 SApplicationDescription::kImageTool};
    CRecordingMaker gamma{L"CApp_Application_ImageTool_GammaCorrection", log,
                          SApplicationDescription::kImageTool};
    RecordingHost host;
    NoticeTarget target;
    std::vector<std::pair<std::wstring, UINT>> boxes;
    std::unique_ptr<CApp_ApplicationManager> manager;
};

TEST_F(ApplicationSelectionTest, ALeafSelectedWhileTheChooserRunsIsCreatedOnlyWhenTheClosingNoticeArrives) {
    // Choosing a top-level group does two things at once: it opens the chooser and makes the group
    // itself the selection.
    Write(Ids().globalApplicationTree, CString(L"__Processing"));
    EXPECT_EQ(log.events, std::vector<std::string>{"create __ProcessSelection"});
    EXPECT_EQ(Selection(), CString(L"__Processing"));
    QWidget* chooserWindow = manager->GetCurrentApplication()->GetAppWindow();
    EXPECT_EQ(host.hosted, chooserWindow);

    // A group while the chooser is current changes nothing.
    Select(L"__Processing\\__Edit");
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_EQ(Drain(), 0u);

    Select(kMerge);
    EXPECT_TRUE(chooserWindow->isHidden());
    // Still one event: the chooser's window is hidden and the host released, but the chooser
    // object has not been destroyed and the new leaf has not been created.
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_EQ(Current(), CString());
    EXPECT_EQ(host.calls.back(), "release");
    EXPECT_EQ(Drain(), 1u);
    // Each pair is the control id followed by the notice code.
    EXPECT_EQ(target.notices, (std::vector<std::pair<UINT, UINT>>{{35262u, 10u}}));
    // Delivery destroys the old application before it creates the new one, so the two do not
    // overlap.
    EXPECT_EQ(log.events, (std::vector<std::string>{"create __ProcessSelection", "destroy __ProcessSelection",
                                                    "create __Merge"}));
    EXPECT_EQ(Current(), CString(L"__Merge"));
    EXPECT_EQ(Read<CString>(Ids().applicationName), CString(L"Merge"));
    // The help id is the node id of the leaf, kept in a signed parameter. 0x90000520 is larger
    // than the greatest int, so it reads back as a negative number and the expected value needs
    // the same cast.
    EXPECT_EQ(Read<int>(Ids().currentHelpId), int(0x90000520));
    EXPECT_EQ(host.hosted, manager->GetCurrentApplication()->GetAppWindow());
}

TEST_F(ApplicationSelectionTest, TheProcessingCommandReachesTheCurrentApplicationAndReadsZeroAfterwards) {
    // Nothing is current in a fresh manager, so the leaf is created within the write and no Drain
    // is needed. Tests that open a group first have a chooser to close and must drain.
    Select(kMerge);
    ASSERT_EQ(Current(), CString(L"__Merge"));
    const struct {
        int command;
        std::vector<std::string> events;
    } cases[] = {{1, {"apply preview __Merge"}}, {2, {"apply apply __Merge"}}, {0, {}}, {-1, {}}};
    for (const auto& c : cases) {
        log.events.clear();
        Write(Ids().doProcessing, c.command);
        EXPECT_EQ(log.events, c.events) << c.command;
        // The command is put back to zero even for -1, which no application gets to see.
        EXPECT_EQ(Read<int>(Ids().doProcessing), 0);
    }

    // A reset in the same update as an apply is not processed; alone it is.
    log.events.clear();
    {
        // Both writes go through one access object and are published together when it leaves the
        // block, so the manager sees them as a single update.
        CLSubjectFullAccess access = manager->GetSubjectFullAccess();
        access->SetValue(Ids().doProcessing, 1);
        access->SetValue(Ids().resetCount, 2);
    }
    EXPECT_EQ(log.events, std::vector<std::string>{"apply preview __Merge"});
    // The counter starts at 1 and already holds 2, so a third value is needed to make a change.
    // The single "reset" in the log shows that the earlier one was dropped and not merely
    // postponed.
    Write(Ids().resetCount, 3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"apply preview __Merge", "reset __Merge"}));
}

TEST_F(ApplicationSelectionTest, AnApplicationWhoseWindowFailsIsDestroyedAndTheOperatorTold) {
    log.failStart = true;
    Select(kMerge);
    // Both events are there without a Drain: an application whose window failed is destroyed
    // within the selection itself, not by a queued notice.
    EXPECT_EQ(log.events, (std::vector<std::string>{"create __Merge", "destroy __Merge"}));
    EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
    EXPECT_EQ(boxes,
              (std::vector<std::pair<std::wstring, UINT>>{{L"Can't create the application window.", 0x840}}));
}

// An application that may not open now is not made: the page the person came from stays, without a
// word of the manager's, and the overview marks its entry again; allowed later, it opens.
TEST_F(ApplicationSelectionTest, AnApplicationThatMayNotOpenLeavesThePageAndTheSelectionAsTheyWere) {
    Select(kMerge);
    ASSERT_EQ(Current(), CString(L"__Merge"));
    const int step = Step();
    log.events.clear();
    log.askedToOpen.clear();
    log.refuseOpening = true;
    Select(kGamma);
    // The question is put with the display name, not with the tree id used in the other events.
    EXPECT_EQ(log.askedToOpen, std::vector<std::string>{"Gamma Correction"});
    EXPECT_TRUE(log.events.empty());
    // No notice is waiting, because the manager asks before it closes the present application. Had
    // it closed Merge first, there would be nothing left to stay on.
    EXPECT_EQ(Drain(), 0u);
    EXPECT_EQ(Current(), CString(L"__Merge"));
    EXPECT_FALSE(manager->GetCurrentApplication()->GetAppWindow()->isHidden());
    // The path written by Select is replaced by that of the application still open, and the
    // unchanged step below shows that the refused leaf left no entry in the history.
    EXPECT_EQ(Selection(), CString(kMerge));
    EXPECT_EQ(Step(), step);
    EXPECT_TRUE(boxes.empty());

    log.refuseOpening = false;
    Select(kGamma);
    EXPECT_EQ(Drain(), 1u);
    EXPECT_EQ(Current(), CString(L"__GammaCorrection"));
}

TEST_F(ApplicationSelectionTest, AnApplicationClosingItselfWhileItAppliesLivesUntilTheNoticeIsDelivered) {
    Select(kMerge);
    // The application now asks to be closed from inside its own apply call. Destroying it there
    // would delete an object whose method is still running, so only the link to it is cut at once
    // and the destruction waits for the queue.
    log.closeOnApply = true;
    Write(Ids().doProcessing, 2);
    EXPECT_EQ(log.Count("destroy __Merge"), 0);
    EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
    EXPECT_EQ(Drain(), 1u);
    EXPECT_EQ(log.Count("destroy __Merge"), 1);
    EXPECT_EQ(Read<CString>(Ids().applicationName), CString());
}

TEST_F(ApplicationSelectionTest, EveryApplicationClosedBeforeTheNoticeIsDestroyedByIt) {
    Select(kMerge);
    // Closes Merge and leaves __Separate waiting for the notice. The next selection overrides it
    // before the notice arrives, which is why it is never created.
    Select(kSeparate);
    // No application is current while the notice is on its way, so the next one is created at once.
    Select(kMultiMerge);
    EXPECT_EQ(Current(), CString(L"__MultiMerge"));
    Select(kGamma);
    // Two closings, two notices: one for Merge and one for MultiMerge.
    EXPECT_EQ(Drain(), 2u);
    EXPECT_EQ(log.Count("destroy __Merge"), 1);
    EXPECT_EQ(log.Count("destroy __MultiMerge"), 1);
    EXPECT_EQ(log.Count("create __Separate"), 0);
    EXPECT_EQ(Current(), CString(L"__GammaCorrection"));
    log.events.clear();
    // The leaf selected last must have survived both notices and still receive commands. Losing it
    // to a leftover notice would leave the log empty here.
    Write(Ids().doProcessing, 1);
    EXPECT_EQ(log.events, std::vector<std::string>{"apply preview __GammaCorrection"});
}

TEST_F(ApplicationSelectionTest, ResettingClosesTheApplicationAndEmptiesTheSelection) {
    Write(Ids().globalApplicationTree, CString(L"__Processing"));
    Select(kMerge);
    // The group opened the chooser, so Merge exists only after the chooser's notice has been
    // delivered.
    Drain();
    ASSERT_EQ(Current(), CString(L"__Merge"));
    // The selection and the group are emptied at once, whereas the application is destroyed by the
    // notice that is still queued.
    manager->ResetApplications();
    EXPECT_EQ(Selection(), CString());
    EXPECT_EQ(Read<CString>(Ids().globalApplicationTree), CString());
    EXPECT_EQ(Drain(), 1u);
    EXPECT_EQ(log.events.back(), "destroy __Merge");
    EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
    EXPECT_EQ(Read<CString>(Ids().applicationName), CString());
    EXPECT_EQ(Read<int>(Ids().currentHelpId), 0);
}

TEST_F(ApplicationSelectionTest, TheHistoryKeepsThreeHundredEntriesAndStopsAtItsEnds) {
    Write(Ids().globalApplicationTree, CString(L"__Quantify"));
    // With the group written above this makes 301 entries for a history of 300, so one has to go.
    // The step counts from zero, hence 299 for the last entry.
    for (int i = 1; i <= 300; ++i) {
        CString path;
        path.Format(L"__Quantify\\%d", i);
        Select(path);
    }
    EXPECT_EQ(StepMax(), 299);
    EXPECT_EQ(Step(), 299);
    EXPECT_EQ(Selection(), CString(L"__Quantify\\300"));
    // At the newest entry there is nowhere to go: the step and the selection stay as they are
    // instead of wrapping round.
    Navigate(CApp_ApplicationManager::eNavigateForward);
    EXPECT_EQ(Step(), 299);
    EXPECT_EQ(Selection(), CString(L"__Quantify\\300"));

    // The oldest entry, the group itself, went.
    Write(Ids().stepValue, 0);
    EXPECT_EQ(Selection(), CString(L"__Quantify\\1"));
    Navigate(CApp_ApplicationManager::eNavigateBack);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Selection(), CString(L"__Quantify\\1"));
    Navigate(CApp_ApplicationManager::eNavigateForward);
    EXPECT_EQ(Selection(), CString(L"__Quantify\\2"));
    // The command is reset once it has been handled, so the parameter does not keep showing an old
    // request.
    EXPECT_EQ(Read<CApp_ApplicationManager::ENavigationCommand>(Ids().navigationCommand),
              CApp_ApplicationManager::eNavigateNone);
}

TEST_F(ApplicationSelectionTest, UpPassesOverApplicationLeavesToTheirGroupAndFromAGroupToTheRoot) {
    Select(L"__Applications\\__FLIP");
    Navigate(CApp_ApplicationManager::eNavigateUp);
    EXPECT_EQ(Selection(), CString(L"__Applications"));
    Select(kMerge);
    Drain();
    Navigate(CApp_ApplicationManager::eNavigateUp);
    EXPECT_EQ(Selection(), CString(L"__Processing\\__Edit"));
    Select(L"__Quantify");
    Navigate(CApp_ApplicationManager::eNavigateUp);
    // The root has the empty path, so going up from a top-level group yields an empty selection
    // and the root as the selected node.
    EXPECT_EQ(Selection(), CString());
    EXPECT_EQ(manager->GetSelectedTreeNode(), manager->GetTree().GetRoot());
}

TEST_F(ApplicationSelectionTest, EachTopLevelGroupKeepsItsOwnHistoryAndStep) {
    Write(Ids().globalApplicationTree, CString(L"__Processing"));
    Select(L"__Processing\\__Edit");
    Select(kMerge);
    Select(L"__Processing\\__Enhance");
    Navigate(CApp_ApplicationManager::eNavigateBack);
    // The history is now 0 the group, 1 __Edit, 2 Merge, 3 __Enhance, and going back from 3 leads
    // to 2.
    ASSERT_EQ(Step(), 2);

    Write(Ids().globalApplicationTree, CString(L"__Quantify"));
    EXPECT_EQ(Selection(), CString(L"__Quantify"));
    // The other group starts with itself as its only entry, whatever the first group has
    // collected.
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(StepMax(), 0);
    EXPECT_EQ(manager->GetGlobalTreeNode()->data.treeId, CString(L"__Quantify"));

    Write(Ids().globalApplicationTree, CString(L"__Processing"));
    // Coming back restores the place in the history and not just the group. The entry after it has
    // been kept too, so going forward still reaches __Enhance.
    EXPECT_EQ(Selection(), CString(kMerge));
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(StepMax(), 3);
    Navigate(CApp_ApplicationManager::eNavigateForward);
    EXPECT_EQ(Selection(), CString(L"__Processing\\__Enhance"));
}

TEST_F(ApplicationSelectionTest, TextsComeFromTheHelpFileAndRecordsLastForTheRun) {
    CString caption, text, tip;
    EXPECT_TRUE(manager->GetApplicationTexts(L"__Merge", caption, text, tip));
    EXPECT_EQ(caption, CString(L"Merge"));
    EXPECT_EQ(tip, caption);
    // The lookup reports failure but still fills in the caption with the id, so a caller has
    // something to show.
    EXPECT_FALSE(manager->GetApplicationTexts(L"__Unknown", caption, text, tip));
    EXPECT_EQ(caption, CString(L"__Unknown"));
    EXPECT_TRUE(manager->GetContextHelpText(L"__Apply", caption, text));
    EXPECT_EQ(caption, CString(L"Apply"));

    // An application without an entry is named by its tree id.
    class CUnknown : public CApp_Application::SAppDescription {
    public:
        CUnknown() : SAppDescription(L"__Unknown") {}
        CApp_Application* CreateApplication() const override { return nullptr; }
    } description;
    // The application is built directly from the description, so the null returned by
    // CreateApplication plays no part here.
    CRecordingApplication application(description, log);
    application.SetManager(manager.get());
    EXPECT_EQ(application.GetDisplayName(), CString(L"__Unknown"));

    struct SRecord : CApp_PersistentInformation {
        using CApp_PersistentInformation::CApp_PersistentInformation;
    };
    CApp_PersistentInformation* record =
        manager->FindPersistentInformation(TCApp_PersistentInformationDecription<SRecord>());
    // A new description object is passed each time, so getting the same pointer shows that the
    // record is found by what the description describes and not by the object's address.
    EXPECT_EQ(manager->FindPersistentInformation(TCApp_PersistentInformationDecription<SRecord>()), record);
}

} // namespace
