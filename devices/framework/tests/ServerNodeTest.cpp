/*
 * Tests a tree of numbered value nodes together with the registry that queues what happens to
 * them. Creations, removals, program writes and client writes land in separate queues, and taking
 * a queue also empties it, so an assertion sees just what came in since the previous take. Client
 * writes reach observers as well, which keep pending lists of their own. The fixture supplies the
 * registry and a root node; the tests hang their nodes below that root, and TearDown removes it.
 */
#include "devices/framework/ServerNode.h"

#include "platform/com/Bstr.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr LONG kType = 7;

// An observer that counts its ProcessChanges calls and keeps what they took.
class RecordingObserver : public CServerNodeObserver {
public:
    void ProcessChanges() override {
        ++calls;
        // Replaces the content of taken with the pending changes and leaves none pending, so a
        // second take finds an empty list.
        TakePendingChanges(taken);
    }
    int calls = 0;
    CServerNodeList taken;
};

// Comparing IDs checks order as well as content, and a failed comparison prints readable numbers.
std::vector<LONG> IDs(const CServerNodeList& nodes) {
    std::vector<LONG> ids;
    for (const CServerNodeRef& node : nodes)
        ids.push_back(node->GetID());
    return ids;
}

class ServerNodeTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        root = CServerNodeRef::Adopt(
            new CServerNode(&registry, nullptr, L"Root", 0, COleVariant(), eServerNodeConst));
        // Creating the root queues it as a new node. Taking the queue here keeps it out of the
        // lists the tests compare, such as the four nodes expected after building a subtree.
        CServerNodeList created;
        registry.TakeNewNodes(created);
    }
    void TearDown() override {
        // Runs while the registry still exists; removing the root takes whatever is left below it
        // along.
        root->Remove();
        HermeticTest::TearDown();
    }

    // Each call empties the queue, so a test that needs the list twice must keep the result.
    CServerNodeList ValueChanges() {
        CServerNodeList nodes;
        registry.TakeValueChanges(nodes);
        return nodes;
    }

    // Must stay declared before root: members are destroyed in reverse order, and the nodes were
    // given this registry's address.
    CServerNodeRegistry registry;
    CServerNodeRef root;
};

TEST(ServerNodeIdTest, TheFirstNodeOfAProcessIsOneAndIDsAreNeverReused) {
    // Re-executes this test alone in a fresh process, where no node was made before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, where a failed EXPECT would not reach the parent, so
    // the three IDs are folded into the exit code. The root gets 1 and its child 2; after the
    // root's removal the next node gets 3, not a freed number.
    EXPECT_EXIT(
        {
            CServerNodeRegistry registry;
            const CServerNodeRef first =
                CServerNodeRef::Adopt(new CServerNode(&registry, nullptr, L"Root", 0, COleVariant(), 2));
            const LONG firstID = first->GetID();
            const LONG childID = first->CreateChild(L"Child", 0)->GetID();
            first->Remove();
            const LONG afterRemoval = first->CreateChild(L"Later", 0)->GetID();
            std::exit(firstID == 1 && childID == 2 && afterRemoval == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ServerNodeTest, ProgramChangesOfRegisteredNodesAreListedOnceInIDOrder) {
    const CServerNodeRef first = root->CreateChild(L"First", kType, COleVariant(LONG(5)));
    const CServerNodeRef second = root->CreateChild(L"Second", kType, COleVariant(LONG(5)));
    const CServerNodeRef unregistered = root->CreateChild(L"Quiet", kType, COleVariant(LONG(5)));
    first->SetRegistered();
    second->SetRegistered();

    // An equal value changes nothing; a value of another type is refused.
    EXPECT_TRUE(first->SetValue(LONG(5)));
    // The node was created with a LONG, so a double is refused even though 5.0 equals the stored
    // 5. The type must still be VT_I4 afterwards.
    EXPECT_FALSE(first->SetValue(5.0));
    EXPECT_EQ(first->GetValue().vt, VT_I4);
    EXPECT_TRUE(ValueChanges().empty());

    // The second node is written before the first, and the first three times (6, 7, 8). The
    // expected list therefore tells ID order from write order and shows one entry per node, with
    // the last value, 8, in place.
    EXPECT_TRUE(second->SetValue(LONG(1)));
    for (LONG value : {6, 7, 8})
        EXPECT_TRUE(first->SetValue(value));
    // Without SetRegistered the write still takes effect, as the 9 below shows, but it is not
    // listed.
    EXPECT_TRUE(unregistered->SetValue(LONG(9)));
    EXPECT_EQ(IDs(ValueChanges()), (std::vector<LONG>{first->GetID(), second->GetID()}));
    EXPECT_EQ(first->GetValue().lVal, 8);
    EXPECT_EQ(unregistered->GetValue().lVal, 9);
    EXPECT_TRUE(ValueChanges().empty());
}

TEST_F(ServerNodeTest, StringAndDoubleNodesCompareByValue) {
    const CServerNodeRef text = root->CreateChild(L"Text", kType, COleVariant(L"eChaserUV"));
    const CServerNodeRef real = root->CreateChild(L"Real", kType, COleVariant(2.5));
    text->SetRegistered();
    real->SetRegistered();
    // This string has the same text in a different buffer, so comparing pointers instead of
    // characters would wrongly list a change.
    EXPECT_TRUE(text->SetValue(CString(L"eChaserUV")));
    EXPECT_TRUE(real->SetValue(2.5));
    EXPECT_TRUE(ValueChanges().empty());
    EXPECT_TRUE(text->SetValue(CString(L"UV")));
    EXPECT_TRUE(real->SetValue(3.5));
    EXPECT_EQ(ValueChanges().size(), 2u);
    EXPECT_EQ(platform::BstrToWide(text->GetValue().bstrVal), L"UV");
}

TEST_F(ServerNodeTest, RemovingANodeListsItsSubtreeChildrenFirst) {
    const CServerNodeRef top = root->CreateChild(L"Top", kType);
    const CServerNodeRef middle = top->CreateChild(L"Middle", kType);
    const CServerNodeRef bottom = middle->CreateChild(L"Bottom", kType);
    const CServerNodeRef sibling = root->CreateChild(L"Sibling", kType);
    CServerNodeList nodes;
    registry.TakeNewNodes(nodes);
    // Top, Middle, Bottom and Sibling come out in the order of their creation, parents before
    // children.
    EXPECT_EQ(IDs(nodes),
              (std::vector<LONG>{top->GetID(), middle->GetID(), bottom->GetID(), sibling->GetID()}));

    top->Remove();
    // The list still holds the four new nodes; the take replaces them instead of appending.
    registry.TakeRemovedNodes(nodes);
    // The children-first order is descending by ID here, because the parents were created first.
    // Sorting this list by ID would break it.
    EXPECT_EQ(IDs(nodes), (std::vector<LONG>{bottom->GetID(), middle->GetID(), top->GetID()}));
    for (const CServerNodeRef& node : {top, middle, bottom}) {
        // The test's own references keep the removed nodes usable, so their cut links can be
        // checked from both sides: no parent, no children and no registry entry.
        EXPECT_FALSE(node->GetParent());
        EXPECT_TRUE(node->GetChildren().empty());
        EXPECT_FALSE(registry.FindNode(node->GetID()));
    }
    EXPECT_EQ(IDs(root->GetChildren()), (std::vector<LONG>{sibling->GetID()}));
    EXPECT_EQ(registry.FindNode(sibling->GetID()).Get(), sibling.Get());
    EXPECT_EQ(sibling->GetParent().Get(), root.Get());
    registry.TakeRemovedNodes(nodes);
    EXPECT_TRUE(nodes.empty());

    // A removed node keeps taking values but lists no change.
    const CServerNodeRef value = middle->CreateChild(L"Value", kType, COleVariant(LONG(1)));
    // The parent, middle, is already out of the tree, yet it still accepts a child, which can be
    // registered and removed like another node.
    value->SetRegistered();
    value->Remove();
    EXPECT_TRUE(value->SetValue(LONG(2)));
    EXPECT_TRUE(value->SetValueFromClient(COleVariant(LONG(3))));
    EXPECT_EQ(value->GetValue().lVal, 3);
    EXPECT_TRUE(ValueChanges().empty());
    registry.TakeClientChanges(nodes);
    EXPECT_TRUE(nodes.empty());
}

TEST_F(ServerNodeTest, AClientWriteReachesTheObserversButIsNotReportedBack) {
    const CServerNodeRef writable = root->CreateChild(L"Intensity", kType, COleVariant(1.0));
    const CServerNodeRef other = root->CreateChild(L"Other", kType, COleVariant(1.0));
    writable->SetRegistered();
    RecordingObserver observer;
    writable->AddObserver(&observer);
    other->AddObserver(&observer);

    EXPECT_TRUE(writable->SetValueFromClient(COleVariant(2.0)));
    // This node is not registered, yet its client write is queued too: registration decides what
    // is reported to clients, not what is accepted from them.
    EXPECT_TRUE(other->SetValueFromClient(COleVariant(3.0)));
    // Repeating 2.0 succeeds but adds no second entry to the list below.
    EXPECT_TRUE(writable->SetValueFromClient(COleVariant(2.0)));
    EXPECT_FALSE(writable->SetValueFromClient(COleVariant(LONG(2))));
    // Neither write shows up as a program change, so a client is not sent its own value back.
    EXPECT_TRUE(ValueChanges().empty());

    CServerNodeList changed;
    registry.TakeClientChanges(changed);
    EXPECT_EQ(IDs(changed), (std::vector<LONG>{writable->GetID(), other->GetID()}));
    // Both nodes name the same observer. The set reduces it to one entry, so one ProcessChanges
    // call handles both changes.
    std::set<CServerNodeObserver*> observers;
    for (const CServerNodeRef& node : changed)
        node->CollectObservers(observers);
    // An ASSERT, because the next line dereferences the first element and must not run on an empty
    // set.
    ASSERT_EQ(observers.size(), 1u);
    (*observers.begin())->ProcessChanges();
    EXPECT_EQ(IDs(observer.taken), (std::vector<LONG>{writable->GetID(), other->GetID()}));
    observer.TakePendingChanges(changed);
    EXPECT_TRUE(changed.empty());
}

TEST_F(ServerNodeTest, ClientsCannotWriteReadOnlyOrConstantNodes) {
    const CServerNodeRef readOnly =
        root->CreateChild(L"AOTFType", kType, COleVariant(L"UV"), eServerNodeUIReadOnly);
    const CServerNodeRef constant =
        root->CreateChild(L"IntensityMin", kType, COleVariant(0.0), eServerNodeConst);
    RecordingObserver observer;
    readOnly->AddObserver(&observer);
    constant->AddObserver(&observer);

    EXPECT_FALSE(readOnly->SetValueFromClient(COleVariant(L"IR")));
    EXPECT_FALSE(constant->SetValueFromClient(COleVariant(50.0)));
    EXPECT_EQ(platform::BstrToWide(readOnly->GetValue().bstrVal), L"UV");
    EXPECT_EQ(constant->GetValue().dblVal, 0.0);
    // A refused write must leave no trace in the registry's queue or in the observer's pending
    // list.
    CServerNodeList changed;
    registry.TakeClientChanges(changed);
    EXPECT_TRUE(changed.empty());
    observer.TakePendingChanges(changed);
    EXPECT_TRUE(changed.empty());
    // The program still changes them.
    EXPECT_TRUE(constant->SetValue(1.0));
}

TEST_F(ServerNodeTest, AnObserverThatGoesStopsObserving) {
    const CServerNodeRef node = root->CreateChild(L"Value", kType, COleVariant(LONG(0)));
    {
        RecordingObserver passing;
        node->AddObserver(&passing);
        // Added twice, so that the end of the scope has to leave no entry behind for either call.
        node->AddObserver(&passing);
        std::set<CServerNodeObserver*> observers;
        node->CollectObservers(observers);
        EXPECT_EQ(observers.size(), 1u);
        // Leaves a change pending in the observer when it is destroyed at the end of this scope.
        EXPECT_TRUE(node->SetValueFromClient(COleVariant(LONG(1))));
    }
    std::set<CServerNodeObserver*> observers;
    node->CollectObservers(observers);
    EXPECT_TRUE(observers.empty());
    // A write after the observer's end must not reach the destroyed object.
    EXPECT_TRUE(node->SetValueFromClient(COleVariant(LONG(2))));

    RecordingObserver forgetting;
    node->AddObserver(&forgetting);
    EXPECT_TRUE(node->SetValueFromClient(COleVariant(LONG(3))));
    // Removal also drops the change to 3 that this node had already left pending.
    node->RemoveObserver(&forgetting);
    CServerNodeList pending;
    forgetting.TakePendingChanges(pending);
    EXPECT_TRUE(pending.empty());
}

// IDs start at 1, so 0 names no node. The root is the newest node here, so its ID plus 1000 has
// not been handed out yet.
TEST_F(ServerNodeTest, UnknownIDsFindNothing) {
    EXPECT_EQ(registry.FindNode(root->GetID()).Get(), root.Get());
    EXPECT_FALSE(registry.FindNode(0));
    EXPECT_FALSE(registry.FindNode(root->GetID() + 1000));
}

} // namespace
