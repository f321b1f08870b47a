/*
 * Checks the server node tree from both sides: clients write values in batches through
 * ChangeNodes, and the model reports its own changes as events through FlushEvents. Observers on
 * the nodes count how often a batch reaches them, while a sink advised on the application's events
 * records what a flush fires. Changes gather between flushes, so the order of edits and flushes
 * within a test matters.
 */
#include "automation/ModelServerNodes.h"

#include "automation/tests/RecordingSink.h"

#include <gtest/gtest.h>

namespace {

// Counts how often clients' writes reached it.
class CountingObserver : public CServerNodeObserver {
public:
    void ProcessChanges() override {
        ++calls;
        // Fetches the nodes that changed, so a test can see both the number of calls and what one
        // call covered.
        TakePendingChanges(taken);
    }
    int calls = 0;
    CServerNodeList taken;
};

class ModelServerNodesTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        model = new CModelServerNodes;
        const CServerNodeList children = model->GetRoot()->GetChildren();
        test1 = children.at(0);
        test2 = children.at(1);
    }
    void TearDown() override {
        // The node references are dropped before the model that made the nodes is released.
        test1 = test2 = nullptr;
        model->Release();
        EventTest::TearDown();
    }

    static UDT_SERVERNODE_CHANGE Change(const CServerNodeRef& node, LONG value) {
        UDT_SERVERNODE_CHANGE change{node->GetID(), {}};
        // The type tag has to go with the value, since a variant's lVal is meaningful only under
        // VT_I4.
        change.Value.vt = VT_I4;
        change.Value.lVal = value;
        return change;
    }

    CModelServerNodes* model = nullptr;
    CServerNodeRef test1;
    CServerNodeRef test2;
};

TEST_F(ModelServerNodesTest, TheTreeStartsWithTheRootAndTwoTestNodes) {
    const CServerNodeRef root = model->GetRoot();
    EXPECT_EQ(root->GetName(), CString(L"Root"));
    EXPECT_EQ(root->GetType(), 0);
    EXPECT_EQ(root->GetAccess(), eServerNodeConst);
    EXPECT_EQ(root->GetValue().vt, VT_EMPTY);
    EXPECT_FALSE(root->GetParent());
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(test1->GetName(), CString(L"Test1"));
    EXPECT_EQ(test1->GetType(), 1);
    EXPECT_EQ(test1->GetValue().lVal, 5);
    EXPECT_EQ(test1->GetAccess(), eServerNodeUIReadWrite);
    EXPECT_EQ(test2->GetName(), CString(L"Test2"));
    EXPECT_EQ(test2->GetType(), 2);
    EXPECT_EQ(test2->GetValue().lVal, 8);
    EXPECT_EQ(test2->GetParent().Get(), root.Get());
}

TEST_F(ModelServerNodesTest, ClientWritesReachEachObserverOnceAndOnlyWhenSomethingChanged) {
    CountingObserver observer;
    test1->AddObserver(&observer);
    test2->AddObserver(&observer);
    const CServerNodeRef readOnly =
        model->GetRoot()->CreateChild(L"Fixed", 3, COleVariant(LONG(1)), eServerNodeUIReadOnly);
    readOnly->AddObserver(&observer);

    // Three writes without effect: a value equal to the present 5, a write to a node that is
    // read-only for clients, and an ID that no node has.
    const UDT_SERVERNODE_CHANGE same[] = {Change(test1, 5), Change(readOnly, 2), {12345, {}}};
    model->ChangeNodes(same);
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(readOnly->GetValue().lVal, 1);

    // Three writes to two nodes give one call with two nodes. Of the two writes to test1 the later
    // one, 7, stays, and test1 comes first in the list although test2 was written first.
    const UDT_SERVERNODE_CHANGE changes[] = {Change(test2, 9), Change(test1, 6), Change(test1, 7)};
    model->ChangeNodes(changes);
    EXPECT_EQ(observer.calls, 1);
    ASSERT_EQ(observer.taken.size(), 2u);
    EXPECT_EQ(observer.taken[0].Get(), test1.Get());
    EXPECT_EQ(test1->GetValue().lVal, 7);
    EXPECT_EQ(test2->GetValue().lVal, 9);
}

TEST_F(ModelServerNodesTest, RegisteringCopiesTheValueOut) {
    COleVariant value;
    model->RegisterNode(test2->GetID(), value);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 8);
    EXPECT_TRUE(test2->IsRegistered());
    EXPECT_FALSE(test1->IsRegistered());
    COleVariant untouched(2.5);
    // An unknown ID leaves the caller's variant as it was, type and value.
    model->RegisterNode(12345, untouched);
    EXPECT_EQ(untouched.dblVal, 2.5);
}

TEST_F(ModelServerNodesTest, TheFlushFiresRemovedChangedAndNewNodesOnce) {
    AdvisedSink sink(Events());
    model->FlushEvents(Events());
    // The nodes the model was built with count as new until the first flush, the root included;
    // the second flush has nothing left to report.
    ASSERT_EQ(sink->Dispids(), (std::vector<DISPID>{kOnNewNodes}));
    EXPECT_EQ(sink->events[0].ids,
              (std::vector<LONG>{model->GetRoot()->GetID(), test1->GetID(), test2->GetID()}));

    sink->events.clear();
    model->FlushEvents(Events());
    EXPECT_TRUE(sink->events.empty());

    COleVariant value;
    model->RegisterNode(test1->GetID(), value);
    model->RegisterNode(test2->GetID(), value);
    // Written in reverse, yet the event lists test1 before test2.
    test2->SetValue(LONG(20));
    test1->SetValue(LONG(10));
    const CServerNodeRef added = model->GetRoot()->CreateChild(L"Added", 4, COleVariant(L"text"));
    const CServerNodeRef gone = model->GetRoot()->CreateChild(L"Gone", 4);
    // Created and removed between two flushes, this node is reported in both events, and the
    // removal is fired before the new nodes.
    gone->Remove();
    model->FlushEvents(Events());
    ASSERT_EQ(sink->Dispids(),
              (std::vector<DISPID>{kOnRemoveNodes, kOnServerNodes_ValueChanges, kOnNewNodes}));
    EXPECT_EQ(sink->events[0].ids, (std::vector<LONG>{gone->GetID()}));
    EXPECT_EQ(sink->events[1].ids, (std::vector<LONG>{test1->GetID(), test2->GetID()}));
    EXPECT_EQ(sink->events[1].values[0].lVal, 10);
    EXPECT_EQ(sink->events[1].values[1].lVal, 20);
    EXPECT_EQ(sink->events[2].ids, (std::vector<LONG>{added->GetID(), gone->GetID()}));
}

} // namespace
