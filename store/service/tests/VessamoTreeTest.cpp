// The element tree driven directly, as the dispatch drives it: one request at a time for a client.

#include "store/service/Vessamo.h"

#include "platform/Folders.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/VessamoSharedResources.h"
#include "store/base/tests/NestedXml.h"
#include "store/service/Revision.h"
#include "store/service/VeskStatusChangeReceiver.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace KetraVessamoServer {
namespace {

using KetraVessamo::CVeskString;

// Records what the tree reports, commit by commit.
class RecordingReceiver : public CVeskStatusChangeReceiver {
public:
    // True only for the call that newly muted the id; muting it again returns false, so a caller
    // can tell whether the mute is its own.
    bool MuteElement(ULONG id) override { return m_muted.insert(id).second; }
    void UnmuteElement(ULONG id) override { m_muted.erase(id); }
    // A change to a muted id is dropped, not kept for later. The set folds repeated changes of one
    // element into one entry and keeps the ids ascending, so tests can compare whole vectors.
    void ElementChanged(ULONG id) override {
        if (!m_muted.contains(id))
            m_pending.insert(id);
    }
    // A commit without changes leaves no entry, so the size of m_commits counts only the commits
    // that reported something.
    void CommitChanges() override {
        if (!m_pending.empty())
            m_commits.emplace_back(m_pending.begin(), m_pending.end());
        m_pending.clear();
    }

    std::vector<std::vector<ULONG>> m_commits;

private:
    std::set<ULONG> m_muted, m_pending;
};

constexpr ULONG kClient = 1;
// SetUp doesn't log this client on; tests use it as a stranger or log it on themselves.
constexpr ULONG kOtherClient = 2;

class VessamoTreeTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The receiver is registered before the first log-on, so it sees the tree's reports from
        // the start. Each test then begins with kClient logged on as "Writer".
        ASSERT_TRUE(m_tree.RegisterReceiver(&m_receiver));
        LogOn(kClient, "Writer");
    }

    void LogOn(ULONG client, const char* application) {
        As(client);
        ASSERT_TRUE(m_tree.LogOn(User(), CVeskString::FromUtf8(application)));
        Done();
    }
    static CVeskString User() { return CVeskString::FromUtf8(platform::UserName()); }

    // Begins a request of the client; Done ends it.
    void As(ULONG client) { m_tree.SetCurrentClient(client); }
    // Client 0 means that no request is running. Ending the request is also what makes the tree
    // commit its collected changes to the receiver.
    void Done() { m_tree.SetCurrentClient(0); }
    int Code(ULONG client) { return m_tree.GetClientLastError(client); }

    // Opens and ends a request of its own, so call it outside an As/Done pair: its Done would end
    // the surrounding request as well.
    ULONG Experiment(const char16_t* name = u"Experiment") {
        ULONG id = 0;
        As(kClient);
        EXPECT_TRUE(m_tree.CreateExperiment(CVeskString(name), id));
        Done();
        return id;
    }

    // Declared before the tree, which holds a pointer to it, so the tree is destroyed first and
    // the pointer stays valid throughout.
    RecordingReceiver m_receiver;
    CVessamo m_tree;
};

TEST(RevisionTest, StartsAtOneAndWrapsToOneNeverZero) {
    CRevision revision;
    EXPECT_EQ(revision.Get(), 1u);
    CRevision last(0xFFFFFFFEu);
    // 0xFFFFFFFE becomes 0xFFFFFFFF, and the next raise gives 1 instead of 0. Zero has to stay
    // free because GetElementData takes it as "the client has no revision yet".
    last.Raise();
    EXPECT_EQ(last.Get(), 0xFFFFFFFFu);
    last.Raise();
    EXPECT_EQ(last.Get(), 1u);
}

TEST_F(VessamoTreeTest, IdsStartAfterTheRootAndTheTemporaryElementIsRefused) {
    const ULONG experiment = Experiment();
    EXPECT_EQ(experiment, 2u);
    As(kClient);
    // 99 is no id in this tree, so the check below can pass only if the call really wrote the
    // parent.
    ULONG parent = 99, element = 0;
    EXPECT_TRUE(m_tree.GetParentElement(experiment, parent));
    EXPECT_EQ(parent, CVessamo::kRootId);
    EXPECT_TRUE(m_tree.CreateElement(CVeskString(u"Image"), element));
    EXPECT_EQ(element, 3u);

    CVeskString text;
    ULONG revision = 0, words[5];
    LONG count = 0;
    struct Case {
        const char* what;
        bool done;
    };
    // The calls run here, in the order of the rows, while the array is being initialised; the loop
    // below only looks at the stored results.
    const Case refused[] = {
        {"name of 0", m_tree.GetElementName(CVessamo::kTempId, text)},
        {"status of 0",
         m_tree.GetStatus(CVessamo::kTempId, words[0], words[1], words[2], words[3], words[4])},
        {"children of 0", m_tree.GetNumberOfChildElements(CVessamo::kTempId, count)},
        {"lock 0", m_tree.LockElement(CVessamo::kTempId)},
        {"data of the root", m_tree.SetElementData(CVessamo::kRootId, CVeskString(u"<Data/>"), revision)},
        {"move the root", m_tree.MoveElement(CVessamo::kRootId, experiment)},
        {"no such element", m_tree.GetElementName(77, text)},
    };
    for (const auto& [what, done] : refused) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(done);
    }
    // The last error belongs to the last row, the unknown id 77, because the rows were evaluated
    // in order.
    EXPECT_EQ(Code(kClient), CVessamo::kErrorNoElement);
    Done();
}

TEST_F(VessamoTreeTest, DataKeepsItsRevisionAndIsSentOnlyWhenTheClientLacksIt) {
    const ULONG experiment = Experiment();
    As(kClient);
    ULONG revision = 0, known = 0;
    ASSERT_TRUE(m_tree.SetElementData(experiment, CVeskString(u"<Data><Size x=\"3\"/></Data>"), revision));
    // The first data raises the revision from its starting value of 1 to 2.
    EXPECT_EQ(revision, 2u);
    // Data must have the root node Data and be well formed. The refused calls write to known, so
    // revision keeps the 2 that the next checks compare with.
    EXPECT_FALSE(m_tree.SetElementData(experiment, CVeskString(u"<Other/>"), known));
    EXPECT_FALSE(m_tree.SetElementData(experiment, CVeskString(u"<Data>"), known));

    CVeskString xml;
    // The third argument is the revision the client already has. With 0 the text is sent; with the
    // current revision, as below, the call succeeds but leaves the caller's string alone.
    ASSERT_TRUE(m_tree.GetElementData(experiment, xml, 0, known));
    EXPECT_EQ(known, revision);
    EXPECT_NE(xml.ToUtf8().find("<Size x=\"3\""), std::string::npos) << xml.ToUtf8();
    // A marker text: if the tree wrote anything at all, even the same data again, the comparison
    // would fail.
    CVeskString untouched(u"mine");
    ASSERT_TRUE(m_tree.GetElementData(experiment, untouched, revision, known));
    EXPECT_EQ(untouched, CVeskString(u"mine"));

    // Replacing the data leaves the element's other nodes in their place after it.
    ULONG child = 0;
    ASSERT_TRUE(m_tree.CreateChildElement(experiment, CVeskString(u"Image"), child));
    ASSERT_TRUE(m_tree.SetElementData(experiment, CVeskString(u"<Data/>"), revision));
    LONG count = 0;
    ASSERT_TRUE(m_tree.GetNumberOfChildElements(experiment, count));
    // The child shares the element's node with the data, so replacing the data must neither remove
    // it nor count the data as a child.
    EXPECT_EQ(count, 1);
    ULONG words[5];
    ASSERT_TRUE(m_tree.GetStatus(experiment, words[0], words[1], words[2], words[3], words[4]));
    // The second status word is the data's revision.
    EXPECT_EQ(words[1], revision);
    Done();
}

TEST_F(VessamoTreeTest, AnotherApplicationReadsButCannotWrite) {
    const ULONG experiment = Experiment();
    LogOn(kOtherClient, "Reader");
    As(kOtherClient);
    CVeskString name;
    bool allowed = true;
    EXPECT_TRUE(m_tree.GetElementName(experiment, name));
    // The question itself succeeds even when the answer is no. The flag starts as true so that the
    // false below must come from the call.
    EXPECT_TRUE(m_tree.CheckWriteAccess(experiment, allowed));
    EXPECT_FALSE(allowed);
    EXPECT_FALSE(m_tree.SetElementName(experiment, CVeskString(u"Taken")));
    EXPECT_EQ(Code(kOtherClient), CVessamo::kErrorOtherApplication);
    // Reading the owner is still allowed after the refused write, and it names the application
    // that SetUp logged on.
    EXPECT_TRUE(m_tree.GetOwnerApplicationName(experiment, name));
    EXPECT_EQ(name, CVeskString(u"Writer"));
    Done();
}

TEST_F(VessamoTreeTest, LogOnMustNameTheServiceUser) {
    As(kOtherClient);
    EXPECT_FALSE(m_tree.LogOn(CVeskString(u"somebody-else"), CVeskString(u"App")));
    EXPECT_EQ(Code(kOtherClient), CVessamo::kErrorOtherUser);
    // The refused attempt leaves the client logged off, so the right name still works; only the
    // repeat after a success is an error.
    EXPECT_TRUE(m_tree.LogOn(User(), CVeskString(u"App")));
    EXPECT_FALSE(m_tree.LogOn(User(), CVeskString(u"App")));
    EXPECT_EQ(Code(kOtherClient), CVessamo::kErrorLoggedOnAlready);
    Done();
}

TEST_F(VessamoTreeTest, DeletedElementLivesWhileItsCreatorHoldsIt) {
    const ULONG experiment = Experiment();
    As(kClient);
    ULONG image = 0, parent = 9;
    ASSERT_TRUE(m_tree.CreateChildElement(experiment, CVeskString(u"Image"), image));
    ASSERT_TRUE(m_tree.DeleteElement(image));
    // Deleting moves the element below the temporary element, because the lock its creator got
    // with it still holds it. The unlock below gives up that lock, and only then is the id
    // unknown.
    EXPECT_TRUE(m_tree.GetParentElement(image, parent));
    EXPECT_EQ(parent, CVessamo::kTempId);
    ASSERT_TRUE(m_tree.UnlockElement(image));
    CVeskString name;
    EXPECT_FALSE(m_tree.GetElementName(image, name));
    // With the experiment at id 2 this asks for 102, which was never given out.
    EXPECT_FALSE(m_tree.UnlockElement(experiment + 100));
    Done();
}

TEST_F(VessamoTreeTest, DisconnectReleasesLocksAndLogOffDeletesOwnExperiments) {
    const ULONG kept = Experiment(u"Kept");
    As(kClient);
    ULONG loose = 0;
    ASSERT_TRUE(m_tree.CreateElement(CVeskString(u"Loose"), loose));
    Done();
    // The loose element was held by its client's lock alone and goes with it; the experiment hangs
    // below the root and stays.
    m_tree.OnClientShutDown(kClient);
    CVeskString name;
    // This client isn't logged on, yet it can read names. The failure for the loose element
    // therefore shows that it is gone, not that access was denied.
    As(kOtherClient);
    EXPECT_TRUE(m_tree.GetElementName(kept, name));
    EXPECT_FALSE(m_tree.GetElementName(loose, name));
    Done();

    // A client that logs off takes its experiments with it.
    As(kClient);
    // The shutdown released the locks but not the log-on, so logging off still succeeds once and
    // fails the second time.
    ASSERT_TRUE(m_tree.LogOff());
    EXPECT_FALSE(m_tree.LogOff());
    EXPECT_EQ(Code(kClient), CVessamo::kErrorNotLoggedOn);
    Done();
    As(kOtherClient);
    EXPECT_FALSE(m_tree.GetElementName(kept, name));
    Done();
}

TEST_F(VessamoTreeTest, ChangesAreReportedOncePerRequestAndNotForTheNewElementItself) {
    const ULONG experiment = Experiment();
    // The log-on in SetUp reported nothing, and creating the experiment reported only its parent,
    // the root, whose children changed.
    ASSERT_EQ(m_receiver.m_commits.size(), 1u);
    EXPECT_EQ(m_receiver.m_commits[0], std::vector<ULONG>{CVessamo::kRootId});

    m_receiver.m_commits.clear();
    As(kClient);
    ULONG revision = 0;
    ASSERT_TRUE(m_tree.SetElementName(experiment, CVeskString(u"Renamed")));
    ASSERT_TRUE(m_tree.SetElementData(experiment, CVeskString(u"<Data/>"), revision));
    // Both changes are held back until the request ends; Done then delivers them as one commit
    // with the id listed once.
    EXPECT_TRUE(m_receiver.m_commits.empty());
    Done();
    ASSERT_EQ(m_receiver.m_commits.size(), 1u);
    EXPECT_EQ(m_receiver.m_commits[0], std::vector<ULONG>{experiment});
}

TEST_F(VessamoTreeTest, ElementCannotMoveBelowItself) {
    const ULONG experiment = Experiment();
    As(kClient);
    ULONG child = 0, grandChild = 0;
    ASSERT_TRUE(m_tree.CreateChildElement(experiment, CVeskString(u"Collection"), child));
    ASSERT_TRUE(m_tree.CreateChildElement(child, CVeskString(u"Image"), grandChild));
    // Moving an element below its own descendant would close a loop and cut both off from the
    // root. The parent read afterwards shows that the refused moves changed nothing.
    EXPECT_FALSE(m_tree.MoveElement(child, grandChild));
    EXPECT_FALSE(m_tree.MoveElement(child, child));
    EXPECT_EQ(Code(kClient), CVessamo::kErrorNoElement);
    ULONG parent = 0;
    EXPECT_TRUE(m_tree.GetParentElement(grandChild, parent));
    EXPECT_EQ(parent, child);
    Done();
}

TEST_F(VessamoTreeTest, ElementsNestNoDeeperThanTheBoundAndDeepTreesGoWithoutRecursion) {
    const ULONG experiment = Experiment();
    As(kClient);
    ULONG deepest = experiment;
    // The experiment is level 1, so the loop begins with level 2 and ends with an element exactly
    // at the bound. deepest is both the parent and the place for the new id, so each turn goes one
    // level down.
    for (int depth = 2; depth <= CVessamo::kMaxElementDepth; ++depth)
        ASSERT_TRUE(m_tree.CreateChildElement(deepest, CVeskString(u"Level"), deepest)) << depth;
    ULONG refused = 0;
    EXPECT_FALSE(m_tree.CreateChildElement(deepest, CVeskString(u"Level"), refused));
    EXPECT_EQ(Code(kClient), CVessamo::kErrorBadParameter);
    // A loose element with a child cannot go below the deepest either.
    ULONG loose = 0, looseChild = 0;
    ASSERT_TRUE(m_tree.CreateElement(CVeskString(u"Loose"), loose));
    ASSERT_TRUE(m_tree.CreateChildElement(loose, CVeskString(u"Child"), looseChild));
    ULONG parent = 0;
    ASSERT_TRUE(m_tree.GetParentElement(deepest, parent));
    // The target lies one level above the bound: the loose element itself would just fit, but its
    // child would be one level too deep. The check must therefore count the height of the moved
    // subtree.
    EXPECT_FALSE(m_tree.MoveElement(loose, parent));
    EXPECT_EQ(Code(kClient), CVessamo::kErrorBadParameter);

    bool changed = false;
    // These calls walk the whole chain at its greatest depth. Creating the elements has set the
    // change flags.
    EXPECT_TRUE(m_tree.GetChangeFlagRecursive(experiment, changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(m_tree.ResetChangeFlagRecursive(experiment));
    CVeskString header, infos;
    ASSERT_TRUE(m_tree.CreateXMLSaveHeader(experiment, header, infos));
    CVeskString rebuilt;
    // Rebuilt below the root, the copy reaches exactly the same depth as the original and so still
    // fits the bound.
    EXPECT_TRUE(m_tree.CreateElementsFromXMLSaveHeader(CVessamo::kRootId, header, rebuilt));
    Done();
    // The client's end releases every lock; the log-off destroys the whole experiment.
    m_tree.OnClientShutDown(kClient);
    As(kClient);
    ASSERT_TRUE(m_tree.LogOff());
    EXPECT_FALSE(m_tree.GetParentElement(deepest, parent));
    Done();
}

TEST_F(VessamoTreeTest, ElementDataThatIsNoXmlOrNestsTooDeepIsRefused) {
    const ULONG experiment = Experiment();
    As(kClient);
    ULONG revision = 0;
    const auto nested = [](int levels) { return KetraVessamo::testing::NestedXml(u"Data", levels); };
    EXPECT_TRUE(m_tree.SetElementData(experiment, nested(CVessamo::kMaxElementDepth - 1), revision));
    // One level above the bound and 200000 levels must fail with the same code; the second would
    // exhaust the stack of a reader that recursed without a limit. The last text is not closed.
    for (const CVeskString& refused :
         {nested(CVessamo::kMaxElementDepth + 1), nested(200000), CVeskString(u"<Data>")}) {
        EXPECT_FALSE(m_tree.SetElementData(experiment, refused, revision));
        EXPECT_EQ(Code(kClient), CVessamo::kErrorBadParameter);
    }
    Done();
}

TEST_F(VessamoTreeTest, ElementMovedFromTheTemporaryElementKeepsItsSubtree) {
    const ULONG experiment = Experiment();
    As(kClient);
    ULONG image = 0, part = 0, revision = 0;
    ASSERT_TRUE(m_tree.CreateElement(CVeskString(u"Image"), image));
    ASSERT_TRUE(m_tree.CreateChildElement(image, CVeskString(u"Part"), part));
    ASSERT_TRUE(m_tree.MoveElement(image, experiment));
    // The managers below follow the node into the main document.
    ASSERT_TRUE(m_tree.SetElementData(part, CVeskString(u"<Data a=\"1\"/>"), revision));
    CVeskString header, infos;
    ASSERT_TRUE(m_tree.CreateXMLSaveHeader(image, header, infos));
    EXPECT_NE(header.ToUtf8().find("a=\"1\""), std::string::npos) << header.ToUtf8();
    Done();
}

TEST_F(VessamoTreeTest, SaveHeaderRebuildsTheSubtree) {
    const ULONG experiment = Experiment(u"Original");
    As(kClient);
    ULONG image = 0, revision = 0;
    ASSERT_TRUE(m_tree.CreateChildElement(experiment, CVeskString(u"Image"), image));
    ASSERT_TRUE(m_tree.SetElementData(image, CVeskString(u"<Data><Pixel v=\"7\"/></Data>"), revision));
    CVeskString header, infos, result;
    ASSERT_TRUE(m_tree.CreateXMLSaveHeader(experiment, header, infos));
    // The infos name a memory block by the element's id: the experiment is 2 and the image 3, so
    // MemBlock_3 is expected.
    EXPECT_NE(infos.ToUtf8().find("MemBlock_" + std::to_string(image)), std::string::npos) << infos.ToUtf8();

    ASSERT_TRUE(m_tree.CreateElementsFromXMLSaveHeader(CVessamo::kRootId, header, result));
    LONG count = 0;
    ASSERT_TRUE(m_tree.GetNumberOfChildElements(CVessamo::kRootId, count));
    // The copy stands beside the original below the root. New children go to the end, so index 1
    // is the copy.
    ASSERT_EQ(count, 2);
    ULONG copy = 0, copiedImage = 0;
    ASSERT_TRUE(m_tree.GetChildElement(CVessamo::kRootId, 1, copy));
    ASSERT_TRUE(m_tree.GetChildElement(copy, 0, copiedImage));
    CVeskString name, xml;
    ASSERT_TRUE(m_tree.GetElementName(copy, name));
    EXPECT_EQ(name, CVeskString(u"Original"));
    ASSERT_TRUE(m_tree.GetElementData(copiedImage, xml, 0, revision));
    EXPECT_NE(xml.ToUtf8().find("v=\"7\""), std::string::npos) << xml.ToUtf8();

    // A header of another version is refused with a code of its own, not as a bad parameter.
    EXPECT_FALSE(m_tree.CreateElementsFromXMLSaveHeader(
        CVessamo::kRootId, CVeskString(u"<KetraVessamoHeader Version=\"2\"/>"), result));
    EXPECT_EQ(Code(kClient), CVessamo::kErrorBadSaveHeader);
    Done();
}

TEST_F(VessamoTreeTest, TestWritesOnlyTheServiceDiagnosticFile) {
    Experiment();
    const std::filesystem::path named = Root() / "chosen";
    CVeskString text = CVeskString::FromUtf8(named.string());
    As(kClient);
    EXPECT_TRUE(m_tree.Test(text));
    Done();
    // The text passed in comes back inside the answer but is not used as a file name; the
    // diagnostic file has a fixed name in the data folder.
    EXPECT_EQ(text, CVeskString(u"Habe: ") + CVeskString::FromUtf8(named.string()) + u" erhalten");
    EXPECT_FALSE(std::filesystem::exists(named.string() + ".xml"));
    EXPECT_TRUE(std::filesystem::exists(platform::DataDir() / CVessamo::kDiagnosticFileName));
}

TEST_F(VessamoTreeTest, TempDirMustBeAPrivateFolderOfTheServiceUser) {
    const std::filesystem::path open = Root() / "open";
    std::filesystem::create_directory(open);
    // Set explicitly, because the mode given by create_directory is cut by the process's umask.
    chmod(open.c_str(), 0777);
    // Its parent doesn't exist either, so accepting this path includes creating both levels.
    const std::filesystem::path fresh = Root() / "blocks" / "mine";
    As(kOtherClient);
    // The same path is accepted further down for kClient, so the missing log-on is the only reason
    // for this refusal.
    EXPECT_FALSE(m_tree.SetTempDir(CVeskString::FromUtf8(fresh.string())));
    EXPECT_EQ(Code(kOtherClient), CVessamo::kErrorNotLoggedOn);
    Done();

    As(kClient);
    for (const char* refused : {"relative/folder", open.c_str()}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(m_tree.SetTempDir(CVeskString::FromUtf8(refused)));
        EXPECT_EQ(Code(kClient), CVessamo::kErrorOtherUser);
    }
    ASSERT_TRUE(m_tree.SetTempDir(CVeskString::FromUtf8(fresh.string())));
    Done();
    struct stat status {};
    ASSERT_EQ(stat(fresh.c_str(), &status), 0);
    // The mask removes the file type bits; what remains must give the owner full access and nobody
    // else any.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    CVeskString stored;
    ASSERT_TRUE(KetraVessamo::CVessamoSharedResources::GetTempDirPath(stored));
    EXPECT_EQ(stored.ToUtf8(), fresh.string());
}

} // namespace
} // namespace KetraVessamoServer
