/*
 * Runs the document tree against experiments of a real store and compares its items with the
 * experiments after changes. The fixture fills two experiments before a test opens the tree; tests
 * then change the store and trigger a pass through Synchronise, a command or a message. Passes and
 * image additions share one static lock, which some tests hold on purpose to see who waits and who
 * gives up. Messages published on another thread arrive through the GUI queue, which the test's
 * thread has to drain.
 */
#include "workspace/documents/DocumentTreeCtrl.h"

#include "automation/core/ModelMessages.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/engine/ScanEngineMessages.h"

#include "platform/com/testing/Automation.h"

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Tree = CDocumentTreeCtrl;
using platform::com::testing::CallByName;

// Runs the action while another thread holds the tree's synchronisation lock.
void WhileAnotherThreadHoldsTheLock(const std::function<void()>& action) {
    // The two promises put the threads in order: the first tells the caller that the lock is
    // taken, the second lets the holder go. The action must come back by itself while the lock is
    // held, because the release follows it; an action that waited for the lock without limit would
    // hang the test.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        const std::lock_guard held(Tree::SynchronisationLock());
        locked.set_value();
        release.get_future().wait();
    });
    // Without this wait the action could run before the other thread has the lock, and the test
    // would see an ordinary pass.
    locked.get_future().wait();
    action();
    release.set_value();
    holder.join();
}

// The tree on experiments of the real store; the test's thread is the GUI thread.
class DocumentTreeOnStoreTest : public documents_testing::DocumentsTest {
protected:
    // The application object has to exist before a test creates a widget, and the queue has to be
    // set before messages from other threads can reach this one. The images go in before Open, so
    // a tree lists them from its creation.
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
        first = &AddExperiment();
        AddImage(*first, L"Plane", {{NDKind::X, 32}, {NDKind::Y, 48}});
        AddImage(*first, L"Stack", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 2}});
        second = &AddExperiment();
    }
    // The tree goes first, while the experiments its items stand for and the queue are still
    // there.
    void TearDown() override {
        m_tree.reset();
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }
    Tree& Open() {
        m_tree = std::make_unique<Tree>();
        EXPECT_TRUE(m_tree->Create(nullptr, QRect(0, 0, 260, 300), 1));
        return *m_tree;
    }
    // Gives label and icon of the direct children in tree order. A null item gives an empty list,
    // just like an item without children.
    static std::vector<std::pair<std::wstring, int>> Children(const QTreeWidgetItem* item) {
        std::vector<std::pair<std::wstring, int>> children;
        for (int i = 0; item && i < item->childCount(); ++i)
            children.emplace_back(item->child(i)->text(0).toStdWString(), Tree::IconOf(item->child(i)));
        return children;
    }
    // A missing item gives a text that differs from the expected labels, so a comparison fails
    // with a readable message instead of a null access.
    std::wstring Label(CModelExperiment& experiment) const {
        const QTreeWidgetItem* item = m_tree->FindExperimentItem(&experiment);
        return item ? item->text(0).toStdWString() : L"<none>";
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<Tree> m_tree;
    // Set in SetUp and not owned here. A test that closes one of them uses the pointer afterwards
    // just as a key for FindExperimentItem.
    CModelExperiment* first = nullptr;
    CModelExperiment* second = nullptr;
};

using Items = std::vector<std::pair<std::wstring, int>>;

TEST_F(DocumentTreeOnStoreTest, TheTreeShowsTheExperimentsWithTheirSizesImagesAndKinds) {
    Tree& tree = Open();
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(tree.Root()->text(0), QStringLiteral("Experiments"));
    // 1,536 and 2,048 bytes; the empty experiment shows its bare name; neither is saved.
    EXPECT_EQ(Children(tree.Root()),
              (Items{{first->GetName().Str() + L" (3.5 KB)", Tree::kIconExperimentChanged},
                     {second->GetName().Str(), Tree::kIconExperimentChanged}}));
    // With one byte a sample, 32 * 48 gives 1536 bytes and 32 * 32 * 2 gives 2048. The Z axis of
    // size 2 turns the second image into a stack.
    EXPECT_EQ(Children(tree.FindExperimentItem(first)),
              (Items{{L"Plane (1.5 KB)", Tree::kIconPlane}, {L"Stack (2 KB)", Tree::kIconStack}}));

    // Saving the picture fails if its folder does not exist.
    QDir().mkpath(WORKSPACE_DOCUMENTS_ARTIFACT_DIR);
    EXPECT_TRUE(tree.grab().save(WORKSPACE_DOCUMENTS_ARTIFACT_DIR "/document-tree.png"));
}

// A rebuild, as at the end of a scan, leaves the images of the experiment whose window is in front in sight
// while that window shows none of them, and the other experiment closed.
TEST_F(DocumentTreeOnStoreTest, ARebuildKeepsTheImagesOfTheFrontWindowsExperimentInSight) {
    AddImage(*second, L"Other", {{NDKind::X, 32}, {NDKind::Y, 32}});
    Tree& tree = Open();
    // Closing the item first makes the check meaningful: if it is open afterwards, the rebuild
    // opened it.
    tree.FindExperimentItem(second)->setExpanded(false);
    tree.Rebuild();
    EXPECT_TRUE(tree.FindExperimentItem(second)->isExpanded());
    EXPECT_FALSE(tree.FindExperimentItem(first)->isExpanded());
}

TEST_F(DocumentTreeOnStoreTest, ASynchronisationPassAddsNewImagesAndExperimentsAndDropsClosedOnes) {
    Tree& tree = Open();
    // Kept to compare by address later; a pass that dropped and recreated the items would show the
    // same labels and go unnoticed.
    QTreeWidgetItem* const plane = tree.FindExperimentItem(first)->child(0);
    // The name itself contains a bracket like the one that starts the size, and the image takes 32
    // * 32 * 3 = 3072 bytes, so the label ends in two bracketed parts.
    AddImage(*second, L"cell (2)", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::T, 3}});
    CModelExperiment& third = AddExperiment();
    // SendMessage returns after the command has been handled, so the results can be checked at
    // once.
    SendMessage(&tree, WM_COMMAND, Tree::kSynchroniseCommand, 0);
    EXPECT_EQ(Children(tree.FindExperimentItem(second)),
              (Items{{L"cell (2) (3 KB)", Tree::kIconPlaneSeries}}));
    EXPECT_EQ(Label(*second), second->GetName().Str() + L" (3 KB)");
    EXPECT_NE(tree.FindExperimentItem(&third), nullptr);
    EXPECT_EQ(tree.FindExperimentItem(first)->child(0), plane) << "existing items stay";

    ASSERT_EQ(first->Close(), S_OK);
    tree.Synchronise();
    EXPECT_EQ(tree.FindExperimentItem(first), nullptr);
    // Three experiments less the closed one.
    EXPECT_EQ(tree.Root()->childCount(), 2);
    // The pass after the closing meets the label "cell (2) (3 KB)" again. If the name were cut at
    // the first bracket, it would read as "cell", match no image, and the image could be listed a
    // second time.
    EXPECT_EQ(Children(tree.FindExperimentItem(second)).size(), 1u) << "a name with \" (\" is its own";
}

// Two experiments of one file name from different folders: closing one takes its item away, never the
// other's, and each item's tip names its own file.
TEST_F(DocumentTreeOnStoreTest, ClosingOneOfTwoExperimentsOfOneNameTakesOnlyItsOwnItemAway) {
    // Gives both experiments an image of the same name as well, so that neither the experiment's
    // label nor that image's name tells them apart; the path and the experiment object do.
    AddImage(*second, L"Plane", {{NDKind::X, 32}, {NDKind::Y, 48}});
    first->SetName(L"twin.xvk");
    first->SetPathName(L"/data/a/twin.xvk", false);
    second->SetName(L"twin.xvk");
    second->SetPathName(L"/data/b/twin.xvk", false);
    Tree& tree = Open();
    EXPECT_EQ(tree.FindExperimentItem(first)->toolTip(0).toStdString(), "/data/a/twin.xvk");
    EXPECT_EQ(tree.FindExperimentItem(second)->toolTip(0).toStdString(), "/data/b/twin.xvk");

    ASSERT_EQ(second->Close(), S_OK);
    tree.Synchronise();
    ASSERT_EQ(tree.Root()->childCount(), 1);
    // The right count alone would not show which twin is left, so the remaining item is looked up
    // by its experiment.
    EXPECT_EQ(tree.Root()->child(0), tree.FindExperimentItem(first));
    EXPECT_EQ(Children(tree.FindExperimentItem(first)).size(), 2u);
}

TEST_F(DocumentTreeOnStoreTest, AnImageTheProgramRenamesShowsItsNewNameAtTheNextUpdate) {
    Tree& tree = Open();
    TM_APPLOGIC_UpdateGUI update;
    update.AddModel(first);
    // This first update brings the tree up to date, which leaves the rename as the change the
    // second one has to notice.
    tree.OnMessage(&update);
    QTreeWidgetItem* const plane = tree.FindExperimentItem(first)->child(0);
    first->GetImageCollection()->GetAt(0)->SetNameAndComment(L"FRAP Series_00", L"");
    tree.OnMessage(&update);
    EXPECT_EQ(Children(tree.FindExperimentItem(first)),
              (Items{{L"FRAP Series_00 (1.5 KB)", Tree::kIconPlane}, {L"Stack (2 KB)", Tree::kIconStack}}));
    EXPECT_EQ(tree.FindExperimentItem(first)->child(0), plane) << "the item stays";
    // The text offered for editing is the bare name, without the size that the label adds.
    EXPECT_EQ(Tree::EditTextOf(plane), CString(L"FRAP Series_00"));
}

TEST_F(DocumentTreeOnStoreTest, ModelMessagesSynchroniseWhileAnUpdateWithoutModelsIsIgnored) {
    Tree& tree = Open();
    AddImage(*second, L"Late", {{NDKind::X, 16}, {NDKind::Y, 16}});
    // Without a model added, the message must leave the tree as it is, although an image is
    // waiting to be listed.
    TM_APPLOGIC_UpdateGUI empty;
    tree.OnMessage(&empty);
    EXPECT_TRUE(Children(tree.FindExperimentItem(second)).empty());
    TM_APPLOGIC_UpdateGUI update;
    update.AddModel(second);
    tree.OnMessage(&update);
    // 16 * 16 bytes are 256, a quarter of a kilobyte.
    EXPECT_EQ(Children(tree.FindExperimentItem(second)), (Items{{L"Late (0.25 KB)", Tree::kIconPlane}}));
}

TEST_F(DocumentTreeOnStoreTest, AModelMessageSynchronisesOnlyWhenTheExperimentsChangedSinceTheLastPass) {
    Tree& tree = Open();
    TM_APPLOGIC_UpdateGUI update;
    update.AddModel(second);
    // After this pass the tree has seen the present state, so the same message again finds nothing
    // to do.
    tree.OnMessage(&update);
    // An item gone from the tree shows whether a message runs a pass.
    delete tree.FindExperimentItem(first)->child(0);
    // The experiments are as before and the deleted item is not one of their changes, so the gap
    // in the tree stays.
    tree.OnMessage(&update);
    EXPECT_EQ(Children(tree.FindExperimentItem(first)).size(), 1u) << "nothing changed, no pass";

    // A change whose pass is skipped for the lock is taken up by the next message.
    AddImage(*second, L"Late", {{NDKind::X, 16}, {NDKind::Y, 16}});
    WhileAnotherThreadHoldsTheLock([&] { tree.OnMessage(&update); });
    EXPECT_TRUE(Children(tree.FindExperimentItem(second)).empty());
    // The skipped pass must not have marked the change as seen. With the lock free, this message
    // runs a full pass, which lists the new image and also puts back the item deleted above.
    tree.OnMessage(&update);
    EXPECT_EQ(Children(tree.FindExperimentItem(second)), (Items{{L"Late (0.25 KB)", Tree::kIconPlane}}));
    EXPECT_EQ(Children(tree.FindExperimentItem(first)).size(), 2u);
}

// A rebuilt tree is as the experiments were then: an image that came and went again since the last pass,
// as a failed scan's, goes at the next update after the rebuild that listed it.
TEST_F(DocumentTreeOnStoreTest, AnImageARebuildListedGoesAtTheUpdateAfterItsRemoval) {
    Tree& tree = Open();
    // Changed already, as an experiment scanned into before is: the removal leaves it as it was.
    second->SetModified(true);
    TM_APPLOGIC_UpdateGUI update;
    update.AddModel(second);
    // Sets the state that later messages are compared with: the second experiment modified and
    // without images.
    tree.OnMessage(&update);
    CNDMultiDimImage& late = AddImage(*second, L"Late", {{NDKind::X, 16}, {NDKind::Y, 16}});
    TM_SCN_IMAGESIZE_REDUCED reduced(&late);
    tree.OnMessage(&reduced);
    ASSERT_EQ(Children(tree.FindExperimentItem(second)), (Items{{L"Late (0.25 KB)", Tree::kIconPlane}}));
    // After the removal the experiment looks just as it did at the last pass. Compared with that
    // pass alone nothing has changed, so the update can notice the removal only if the rebuild in
    // between counts as the newer state.
    ASSERT_TRUE(second->RemoveImage(&late, true));
    tree.OnMessage(&update);
    EXPECT_TRUE(Children(tree.FindExperimentItem(second)).empty());
}

TEST_F(DocumentTreeOnStoreTest, APassWaitingLongerThanASecondForTheLockIsSkipped) {
    Tree& tree = Open();
    AddImage(*second, L"Late", {{NDKind::X, 16}, {NDKind::Y, 16}});
    // Synchronise has to return by itself here, with the tree untouched, since the lock is
    // released after it.
    WhileAnotherThreadHoldsTheLock([&] { tree.Synchronise(); });
    EXPECT_TRUE(Children(tree.FindExperimentItem(second)).empty());
    tree.Synchronise();
    EXPECT_EQ(Children(tree.FindExperimentItem(second)).size(), 1u);
}

// A job adds its images on its own thread while the tree lists them: the addition waits for the tree's
// reading of the lists.
TEST_F(DocumentTreeOnStoreTest, AnImageAJobAddsWaitsWhileTheTreeReadsTheLists) {
    std::unique_ptr<CNDMultiDimImage> image = MakeImage(L"Late", {{NDKind::X, 16}, {NDKind::Y, 16}}, 1, {});
    // Declared outside the block because the future of std::async waits for its task when
    // destroyed. Inside the block it would be destroyed before the lock guard, while the task is
    // still waiting for that lock, and the test would hang.
    std::future<bool> added;
    {
        const std::lock_guard reading(Tree::SynchronisationLock());
        // The launch policy forces a thread of its own; a deferred call would run inside get and
        // never meet the held lock.
        added = std::async(std::launch::async, [&] { return second->AddImage(image.get(), 0); });
        EXPECT_EQ(added.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        EXPECT_EQ(second->GetImageCollection()->GetCount(), 0);
    }
    EXPECT_TRUE(added.get());
    // The experiment holds the image after the addition, so the unique_ptr must give it up instead
    // of deleting it.
    image.release();
    EXPECT_EQ(second->GetImageCollection()->GetCount(), 1);
}

TEST_F(DocumentTreeOnStoreTest, ASavedUnchangedExperimentShowsTheSavedIconAndAChangeTurnsItBack) {
    Tree& tree = Open();
    CFileFormatArray formats;
    first->GetFileFilter(formats);
    const auto format = std::find_if(formats.begin(), formats.end(), [](const SFileFormat& entry) {
        return entry.extension == CString(L"xvk");
    });
    // Stops here if the format is missing, because the iterator is dereferenced below.
    ASSERT_NE(format, formats.end());
    const std::filesystem::path path = RealVessamoServiceTest::Root() / "saved.xvk";
    ASSERT_EQ(
        CallByName(documents_testing::DispatchOf(first).Get(), u"SaveAs", DISPATCH_METHOD,
                   {COleVariant(path.wstring().c_str()), COleVariant(format->typeName), COleVariant(LONG(0))})
            .hr,
        S_OK);
    // Saving is not expected to repaint the tree by itself; the refresh reads name and state
    // again. It keeps the items, so the pointer taken next still serves after the second refresh.
    tree.RefreshExperimentLabels();
    QTreeWidgetItem* item = tree.FindExperimentItem(first);
    EXPECT_EQ(Tree::IconOf(item), Tree::kIconExperimentSaved);
    // The label follows the experiment's new name and keeps its size.
    EXPECT_EQ(Label(*first), first->GetName().Str() + L" (3.5 KB)");

    AddImage(*first, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    tree.RefreshExperimentLabels();
    EXPECT_EQ(Tree::IconOf(item), Tree::kIconExperimentChanged);
}

// Notes the thread of every delivery.
class ThreadRecordingTree : public Tree {
public:
    // The thread is noted before the base class handles the message, and the handling stays that
    // of the real tree.
    void OnMessage(CLSubscriptive* message) override {
        threads.push_back(std::this_thread::get_id());
        Tree::OnMessage(message);
    }
    std::vector<std::thread::id> threads;
};

TEST_F(DocumentTreeOnStoreTest, AModelMessageFromAWorkerThreadIsHandledOnTheGuiThread) {
    // A local tree replaces the one of the fixture, so there is just one receiver to count, and it
    // is gone before TearDown.
    ThreadRecordingTree tree;
    ASSERT_TRUE(tree.Create(nullptr, QRect(0, 0, 260, 300), 1));
    AddImage(*second, L"Late", {{NDKind::X, 16}, {NDKind::Y, 16}});
    std::future<void> worker =
        std::async(std::launch::async, [this] { CLPublisher::PublishNew(new TM_APPLOGIC_NewModel(second)); });
    // Publishing may wait until the GUI thread has handled the message, so this thread keeps
    // draining the queue and does not block in get. The limit of 50 ms lets the loop look at the
    // worker again when no message comes.
    while (worker.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        if (m_queue->WaitForMessage(std::chrono::milliseconds(50)))
            m_queue->Drain();
    worker.get();
    // Comparing the whole list checks two things: one delivery, and that one on the test's thread.
    EXPECT_EQ(tree.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(Children(tree.FindExperimentItem(second)).size(), 1u);
}

} // namespace
