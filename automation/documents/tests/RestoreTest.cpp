/*
 * Drives RestoreFromStore against a real store: each test first leaves experiments there as an
 * unfinished run would, then restores and checks the model, the message boxes shown and what the
 * store still holds. LeaveExperiment writes the leftovers and StoreExperiments reads the store
 * back by name. Experiments of another program come from a second process, which is this same test
 * binary started again on the disabled test at the end. A MessageBoxRecorder has to exist before
 * the restore runs, since it gives the answers and keeps the texts.
 */
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/Folders.h"
#include "platform/ipc/NamedObject.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"
#include "store/client/testing/PeerClientProcess.h"
#include "workspace/core/MessageBox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using documents_testing::DocumentsTest;
using KetraVessamo::CVeskObject;
using KetraVessamo::CVeskObject_Experiment;
using KetraVessamo::CVeskString;

// Compared character for character with the box, so a change of the product's wording has to be
// made here too.
constexpr const wchar_t* kQuestion =
    L"Quorvel has found experiment data from a previous session. Restore experiment data?";

// Store objects are given back with Release, not delete. unique_ptr skips its deleter when it
// holds null, so the call needs no check.
template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};
template <typename T> using Held = std::unique_ptr<T, Releaser<T>>;

// What a run that ended without closing its experiments leaves in the store: an experiment element with
// image elements of those names; the ids of the images.
std::vector<ULONG> LeaveExperiment(const wchar_t* name, const std::vector<const wchar_t*>& images) {
    // Held gives up only this function's hold on the object at return; the element stays in the
    // store for the restore to find.
    Held<CVeskObject_Experiment> experiment(
        CVeskObject_Experiment::CreateNewExperiment(CVeskString::FromWide(name)));
    // A function that returns a value cannot use ASSERT, hence the EXPECT followed by an early
    // return. The caller sees the failure as an empty list.
    EXPECT_NE(experiment, nullptr);
    if (!experiment)
        return {};
    // Path and description are derived from the name, so a test can predict them: First.xvk gets
    // /data/First.xvk and "about First.xvk".
    experiment->SetPath(CVeskString::FromWide(L"/data/" + std::wstring(name)));
    experiment->SetDescription(CVeskString::FromWide(L"about " + std::wstring(name)));
    std::vector<ULONG> ids;
    for (const wchar_t* image : images) {
        std::unique_ptr<CNDMultiDimImage> made =
            DocumentsTest::MakeImage(image, {{NDKind::X, 8}, {NDKind::Y, 4}}, 1, {});
        // Declared after the image, so it is released before the image is destroyed at the end of
        // each pass. Only the id outlives the pass.
        Held<KetraVessamo::CVeskImage> data(made->GetDataObject());
        EXPECT_TRUE(experiment->AddChild(data->GetDCObject_Image()));
        ids.push_back(data->GetDCObject_Image()->GetElementID());
    }
    return ids;
}

// The names of the store's experiments, in the root's order.
std::vector<std::wstring> StoreExperiments() {
    // Element 1 is taken as the root. If it cannot be had, the loop does not run and the list is
    // empty, just as for a store without experiments.
    Held<CVeskObject> root(KetraVessamo::CVessamoClient::GetInstance()->InterfaceFactory()->GetElement(1));
    std::vector<std::wstring> names;
    for (LONG i = 0; root && i < root->GetNumberOfChildren(); ++i) {
        Held<CVeskObject> child(root->GetChild(i));
        CVeskString name;
        // Children of another type, and those that give no name, are passed over.
        if (child && dynamic_cast<CVeskObject_Experiment*>(child.get()) && child->GetName(name))
            names.push_back(name.ToWide());
    }
    return names;
}

class RestoreTest : public DocumentsTest {
protected:
    // An experiment with one image, left by another program that ended without logging off.
    static void LeaveForeignExperiment() {
        // The text names the fixture and test at the end of the file; the compiler does not
        // compare them, so rename both together.
        KetraVessamo::testing::PeerClientProcess peer("RestorePeer.DISABLED_OtherProgram");
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(peer.Started());
        EXPECT_EQ(peer.ExitCode(), 0);
    }
};

// Both answers run in one fixture, so the store carries over from the Yes pass to the No pass. The
// foreign experiment of the first pass is still there when the second adds another, which is why
// the last check expects Foreign twice.
TEST_F(RestoreTest, OneQuestionRestoresOrDeletesThisProgramsExperimentsAndLeavesOthers) {
    for (const int answer : {IDYES, IDNO}) {
        LeaveForeignExperiment();
        LeaveExperiment(L"First.xvk", {L"A", L"B"});
        LeaveExperiment(L"Second.xvk", {L"C"});
        platform::testing::MessageBoxRecorder boxes;
        boxes.Answer(answer);
        Experiments().RestoreFromStore();

        // One box for two experiments: the question is asked once for the whole restore. ASSERT
        // guards the indexing below.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kQuestion);
        // The mask drops icon and default-button bits: MB_YESNO with a question icon is 0x24, and
        // 0x24 & 0xF gives 4, which is MB_YESNO.
        EXPECT_EQ(boxes.Shown()[0].style & MB_TYPEMASK, MB_YESNO);
        if (answer == IDYES) {
            ASSERT_EQ(Experiments().GetChildCount(), 2);
            EXPECT_EQ(Experiments().GetExperiment(0)->GetName(), CString(L"First.xvk"));
            EXPECT_EQ(Experiments().GetExperiment(0)->GetPathName(), CString(L"/data/First.xvk"));
            EXPECT_EQ(Experiments().GetExperiment(0)->GetDescription(), CString(L"about First.xvk"));
            EXPECT_EQ(Experiments().GetExperiment(0)->GetImageCollection()->GetCount(), 2);
            EXPECT_EQ(Experiments().GetExperiment(1)->GetImageCollection()->GetCount(), 1);
            // Restoring keeps the elements in the store, and Foreign comes first because it was
            // left first.
            EXPECT_EQ(StoreExperiments(),
                      (std::vector<std::wstring>{L"Foreign", L"First.xvk", L"Second.xvk"}));
            // The restored experiments took their numbers.
            CModelExperiment& added = AddExperiment();
            // Two experiments came back, so the next number is 3 although neither restored name
            // contains one.
            EXPECT_EQ(added.GetName(), CString(L"Experiment3.xvk"));
            // Closing removes the restored and the added experiments from the store, which also
            // clears the way for the No pass.
            Experiments().CloseAll();
            EXPECT_EQ(StoreExperiments(), std::vector<std::wstring>{L"Foreign"});
        } else {
            EXPECT_EQ(Experiments().GetChildCount(), 0);
            EXPECT_EQ(StoreExperiments(), (std::vector<std::wstring>{L"Foreign", L"Foreign"}));
        }
    }
}

TEST_F(RestoreTest, AnExperimentWithoutImagesIsDeletedWithoutAQuestion) {
    LeaveExperiment(L"Empty.xvk", {});
    // No answer is prepared, as no box is expected.
    platform::testing::MessageBoxRecorder boxes;
    Experiments().RestoreFromStore();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Experiments().GetChildCount(), 0);
    EXPECT_TRUE(StoreExperiments().empty());
}

TEST_F(RestoreTest, AnUnreachableImageIsReportedAndDeletedAndTheNextOneStillComesBack) {
    const std::vector<ULONG> ids = LeaveExperiment(L"Run.xvk", {L"One", L"Two", L"Three"});
    // The run has ended: this client no longer maps the images.
    for (const ULONG id : ids)
        ASSERT_TRUE(WaitForProxyRelease(id));
    // The second image's mapped memory loses its bytes while the service keeps it mapped: it can no
    // longer be opened.
    CVeskString mapping;
    KetraVessamo::CVessamoClient& client = *KetraVessamo::CVessamoClient::GetInstance();
    // The lock is taken to learn the name of the mapping that holds the second image's memory.
    ASSERT_TRUE(client.__Vessamo()->LockElementMemory(ids[1], mapping));
    // canonical follows links to the real file and throws if there is none, so the truncation
    // cannot silently hit nothing.
    std::filesystem::resize_file(
        std::filesystem::canonical(platform::NamedObjectPath("filemapping", mapping.ToWide())), 0);

    platform::testing::MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    // The restore deletes the element, and the test's lock with it.
    Experiments().RestoreFromStore();
    // Box 0 is the question, box 1 the report on the lost image.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"The Image: Run.xvk/Two could not be restored");
    ASSERT_EQ(Experiments().GetChildCount(), 1);
    CNDImageCollection& images = *Experiments().GetExperiment(0)->GetImageCollection();
    // The gap closes: Three was left at index 2 and comes back at index 1.
    ASSERT_EQ(images.GetCount(), 2);
    EXPECT_EQ(images.GetAt(0)->GetName(), CString(L"One"));
    EXPECT_EQ(images.GetAt(1)->GetName(), CString(L"Three"));
}

// The other program; it runs only when a test above starts it.
class RestorePeer : public platform::testing::HermeticTest {};

// Runs in the second process. Each failing step has its own exit code, 10 for the client, 11 for
// the log-on and 12 for the experiment, so the parent's check on 0 shows where it stopped.
int LeaveForeign() {
    if (!KetraVessamo::CVessamoClient::CreateAndInitInstance())
        return 10;
    if (!KetraVessamo::CVessamoClient::GetInstance()->LogOn(CVeskString::FromUtf8(platform::UserName()),
                                                            u"Othello"))
        return 11;
    return LeaveExperiment(L"Foreign", {L"Foreign image"}).size() == 1 ? 0 : 12;
}

// The DISABLED_ prefix makes googletest skip it in a normal run.
TEST_F(RestorePeer, DISABLED_OtherProgram) {
    KetraVessamo::testing::RunPeer(LeaveForeign);
}

} // namespace
