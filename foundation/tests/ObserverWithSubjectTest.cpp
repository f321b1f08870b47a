/*
 * Exercises observers that own a subject and keep its parameters equal to those of the parent
 * subject they are registered with. Pairs of IDs are recorded by ConnectSubjectID, or a nested
 * subject is mapped by MapParentID, and AddObserver on the parent's manager then joins the two
 * sides. Changes enter from the parent through WriteThrough or from either subject through a
 * full-access handle. Recording observers on both managers show which IDs were reported and how
 * often, so a value that echoes back would be seen. Two tests use the connectors alone, one on two
 * local subjects and one on bare IDs.
 */
#include "foundation/LObserverWithSubject.h"
#include "foundation/tests/SubjectFixture.h"

namespace {

using Ids = std::vector<uint32_t>;
using Pairs = std::deque<std::pair<uint32_t, uint32_t>>;

// A component with settings of its own, counting how often its parent told it of a change.
class Tool : public CLObserverWithSubject {
public:
    Tool() : CLObserverWithSubject(true) {}

    // Because this overrides the base handler, the forwarded call is what lets the base class
    // react to the IDs; counting alone would swallow the notification.
    void OnUpdate(const Ids& ids) override {
        ++m_told;
        CLObserverWithSubject::OnUpdate(ids);
    }
    void OnConnected() override { ++m_connected; }

    CLSubject& Own() { return GetOwnSubject(); }
    // The qualified name matters: GetFullAccess called on the tool itself opens the parent's
    // subject, while this one opens the tool's own.
    CLSubjectFullAccess OwnAccess() const { return CLSubjectOwner::GetFullAccess(); }

    int m_told = 0;
    // Rises once per registration that takes effect, so adding an observed ID later brings it to
    // 2, while repeating AddObserver leaves it unchanged.
    int m_connected = 0;
};

// GoogleTest builds a new fixture for each test, so IDs, observers and cycle counts never carry
// over. As a member, m_parent also outlives the tools and recording observers that are local to a
// test body.
class ObserverWithSubjectTest : public platform::testing::HermeticTest {
protected:
    CLSubject& Parent() { return m_parent.GetOwnSubject(); }
    CLChangeManager& ParentManager() { return m_parent.GetOwnChangeManager(); }

    // A failed read marks the test as failed but does not stop it, and the value-initialised T,
    // such as 0, is the starting value handed to the read. T cannot be deduced from the arguments,
    // so callers must name the parameter's type.
    template <typename T> static T Value(const CLSubject& subject, const CString& name) {
        T value{};
        EXPECT_TRUE(subject.GetValueByName(name, value)) << name.ToUtf8();
        return value;
    }

    CountingOwner m_parent;
};

TEST_F(ObserverWithSubjectTest, TheConnectorPairsOnlyParametersOfOneValueType) {
    CLSubject parent(true);
    CLSubject own(true);
    // Names and types cross here: gain is an int in the parent but a double in own. The pairs that
    // fit are therefore gain with count (int) and rate with gain (double).
    uint32_t parentGain = parent.AddParamTyped(L"gain", 1);
    uint32_t parentRate = parent.AddParamTyped(L"rate", 1.5);
    uint32_t ownGain = own.AddParamTyped(L"gain", 2.0);
    uint32_t ownCount = own.AddParamTyped(L"count", 3);

    CLSubjectConnector connector(&parent, &own);
    EXPECT_FALSE(connector.Connect(parentGain, ownGain)) << "int to double";
    // Zero is not accepted as an ID, and neither is an ID that the own subject does not hold, as
    // on the next line.
    EXPECT_FALSE(connector.Connect(parentGain, 0));
    EXPECT_FALSE(connector.Connect(parentGain, ownCount + 1000));
    EXPECT_TRUE(connector.Connect(parentGain, ownCount));
    EXPECT_TRUE(connector.Connect(parentGain, ownCount));
    EXPECT_EQ(connector.GetPairs().size(), 1u) << "a pair connected twice is stored once";
    // The parent's name comes first and the own name second, so this pairs two doubles even though
    // their names differ.
    EXPECT_TRUE(connector.ConnectNames(L"rate", L"gain"));
    EXPECT_FALSE(connector.ConnectByName()) << "the two gains differ in type";

    parent.SetValue(parentGain, 7);
    // True copies from the parent to own: count goes from 3 to 7 and gain from 2.0 to 1.5. False,
    // used further down, copies the other way.
    EXPECT_TRUE(connector.Synchronize(true));
    EXPECT_EQ(Value<int>(own, L"count"), 7);
    EXPECT_EQ(Value<double>(own, L"gain"), 1.5);

    own.SetValue(ownGain, 2.5);
    EXPECT_TRUE(connector.Synchronize(false));
    EXPECT_EQ(Value<double>(parent, L"rate"), 2.5);

    parent.RemoveParam(parentRate);
    EXPECT_TRUE(connector.Synchronize(true)) << "a pair whose parameter is gone is dropped";
    // The side says in which subject the name is looked up. Own gain was paired with rate, so the
    // parent's gain keeps its pair with count.
    EXPECT_TRUE(connector.DisconnectName(L"gain", CLIDConnector::ESide::Own));
    EXPECT_EQ(connector.GetPairs(), (Pairs{{parentGain, ownCount}}));
}

TEST_F(ObserverWithSubjectTest, PairsRecordedBeforeRegistrationAreCheckedWhenItComes) {
    uint32_t parentGain = Parent().AddParamTyped(L"gain", 1);
    uint32_t parentRate = Parent().AddParamTyped(L"rate", 1.5);
    Tool tool;
    uint32_t ownGain = tool.Own().AddParamTyped(L"gain", 0);
    // The literal 0 makes this an int, while the parent's rate is a double. Nothing notices the
    // mismatch until registration.
    uint32_t ownRate = tool.Own().AddParamTyped(L"rate", 0);
    EXPECT_TRUE(tool.ConnectSubjectID(parentGain, ownGain));
    EXPECT_TRUE(tool.ConnectSubjectID(parentRate, ownRate)) << "recorded without checks";
    EXPECT_EQ(tool.GetConnector(), nullptr);

    ParentManager().AddObserver(&tool);
    EXPECT_EQ(tool.m_connected, 1);
    EXPECT_EQ(tool.GetParentSubject(), &Parent());
    ASSERT_NE(tool.GetConnector(), nullptr);
    EXPECT_EQ(tool.GetConnector()->GetPairs(), (Pairs{{parentGain, ownGain}}))
        << "the double-to-int pair is dropped";
    // Losing its pair does not end the observation: parentRate stays among the observed IDs
    // although no own parameter is tied to it.
    EXPECT_EQ(tool.GetObservedIDs(), (Ids{parentGain, parentRate}));
}

TEST_F(ObserverWithSubjectTest, ConnectedParametersStayEqualBothWays) {
    uint32_t parentGain = Parent().AddParamTyped(L"gain", 1);
    Tool tool;
    uint32_t ownGain = tool.Own().AddParamTyped(L"gain", 0);
    tool.ConnectSubjectID(parentGain, ownGain);
    ParentManager().AddObserver(&tool);
    tool.UpdateWithoutIds();
    EXPECT_EQ(Value<int>(tool.Own(), L"gain"), 1) << "a full refresh brings the parent's values over";

    // Both views are added after the refresh, so their call lists hold only the writes made below.
    RecordingObserver ownView({ownGain});
    tool.GetOwnChangeManager().AddObserver(&ownView);
    RecordingObserver parentView({parentGain});
    ParentManager().AddObserver(&parentView);

    uint32_t parentCount = Parent().GetParamChangeCount(parentGain);
    WriteThrough(ParentManager(), parentGain, 7);
    EXPECT_EQ(Value<int>(tool.Own(), L"gain"), 7);
    EXPECT_EQ(ownView.m_calls, (std::vector<Ids>{{ownGain}}));
    EXPECT_EQ(parentView.m_calls, (std::vector<Ids>{{parentGain}}));
    // The write itself accounts for the one extra change. If the tool had sent the 7 back to the
    // parent, the count could have grown by more.
    EXPECT_EQ(Parent().GetParamChangeCount(parentGain), parentCount + 1) << "nothing came back";

    // Taken as a snapshot because earlier updates may already have raised the counter; only the
    // difference counts.
    int told = tool.m_told;
    {
        // The inner block ends the handle's life before the checks, so they look at the state
        // after the whole write has been completed.
        CLSubjectFullAccess access = tool.OwnAccess();
        access->SetValue(ownGain, 9);
    }
    EXPECT_EQ(Value<int>(Parent(), L"gain"), 9);
    EXPECT_EQ(parentView.m_calls, (std::vector<Ids>{{parentGain}, {parentGain}}));
    EXPECT_EQ(tool.m_told, told) << "the parent's cycle leaves the tool out";
    EXPECT_EQ(ownView.m_calls.size(), 2u);

    // A write into the parent through the tool's own handle leaves the tool out as well.
    {
        CLSubjectFullAccess access = tool.GetFullAccess();
        access->SetValue(parentGain, 11);
    }
    EXPECT_EQ(tool.m_told, told);
    EXPECT_EQ(parentView.m_calls.size(), 3u);
}

TEST_F(ObserverWithSubjectTest, ANewRegistrationKeepsThePairsMadeBefore) {
    uint32_t parentGain = Parent().AddParamTyped(L"gain", 1);
    uint32_t parentRate = Parent().AddParamTyped(L"rate", 2);
    Tool tool;
    uint32_t ownGain = tool.Own().AddParamTyped(L"gain", 0);
    uint32_t ownRate = tool.Own().AddParamTyped(L"rate", 0);
    tool.ConnectSubjectID(parentGain, ownGain);
    ParentManager().AddObserver(&tool);

    EXPECT_TRUE(tool.ConnectSubjectID(parentRate, ownRate));
    EXPECT_EQ(tool.GetChangeManager(), &ParentManager()) << "a new observed ID registers it again";
    // An owner registering it again as well changes nothing.
    ParentManager().AddObserver(&tool);
    // The first AddObserver gives one and the added parentRate gives the second. The explicit
    // repeat adds none.
    EXPECT_EQ(tool.m_connected, 2);
    EXPECT_EQ(tool.GetConnector()->GetPairs(), (Pairs{{parentGain, ownGain}, {parentRate, ownRate}}));

    WriteThrough(ParentManager(), parentGain, 5);
    WriteThrough(ParentManager(), parentRate, 6);
    EXPECT_EQ(Value<int>(tool.Own(), L"gain"), 5);
    EXPECT_EQ(Value<int>(tool.Own(), L"rate"), 6);
}

TEST_F(ObserverWithSubjectTest, AToolMayEndWhileItIsRegistered) {
    uint32_t parentGain = Parent().AddParamTyped(L"gain", 1);
    auto tool = std::make_unique<Tool>();
    uint32_t ownGain = tool->Own().AddParamTyped(L"gain", 0);
    tool->ConnectSubjectID(parentGain, ownGain);
    ParentManager().AddObserver(tool.get());
    // This view outlives the tool whose manager it watches, so it must be detached when the tool
    // goes; the null manager checked below shows that it holds no stale pointer.
    RecordingObserver ownView;
    tool->GetOwnChangeManager().AddObserver(&ownView);
    tool.reset();
    EXPECT_EQ(ownView.GetChangeManager(), nullptr);
    // The destroyed tool has to be out of the parent's manager by now, or this cycle would call
    // into freed memory.
    WriteThrough(ParentManager(), parentGain, 2);
    EXPECT_EQ(m_parent.m_cycles, 1);
}

TEST_F(ObserverWithSubjectTest, AMappedParameterUnfoldsItsNestedSubject) {
    CLSubject nested(true);
    nested.AddParamTyped(L"a", 1);
    uint32_t parentNested = Parent().AddParamTyped(L"nested", nested);
    Tool tool;
    // Only the parent's ID is given. The own parameters are created from the content of the nested
    // subject, so the tool needs none beforehand.
    tool.MapParentID(parentNested);
    ParentManager().AddObserver(&tool);
    tool.UpdateWithoutIds();
    EXPECT_EQ(Value<int>(tool.Own(), L"a"), 1);
    uint32_t ownA = tool.Own().FindParamByName(L"a")->GetId();
    Ids mapped;
    tool.GetMappedIDs(mapped, parentNested);
    EXPECT_EQ(mapped, (Ids{ownA}));
    mapped.clear();
    tool.GetMappedIDs(mapped, parentNested + 1000);
    EXPECT_TRUE(mapped.empty());

    RecordingObserver ownView;
    tool.GetOwnChangeManager().AddObserver(&ownView);
    nested.AddParamTyped(L"b", 2.5);
    WriteThrough(ParentManager(), parentNested, nested);
    ASSERT_TRUE(tool.Own().HasParam(L"b"));
    uint32_t ownB = tool.Own().FindParamByName(L"b")->GetId();
    EXPECT_EQ(Value<double>(tool.Own(), L"b"), 2.5);
    // Only b is reported: a still has the value 1, so its ID is not in the list although the whole
    // nested subject was written.
    EXPECT_EQ(ownView.m_calls, (std::vector<Ids>{{ownB}}));

    nested.RemoveParam(nested.FindParamByName(L"a")->GetId());
    WriteThrough(ParentManager(), parentNested, nested);
    EXPECT_FALSE(tool.Own().HasParam(L"a"));
    // Parameters that remain keep their own IDs when the nested subject changes, so observers and
    // callers holding ownB stay valid.
    EXPECT_EQ(tool.Own().FindParamByName(L"b")->GetId(), ownB);

    {
        CLSubjectFullAccess access = tool.OwnAccess();
        access->SetValue(ownB, 4.0);
    }
    CLSubject current;
    ASSERT_TRUE(Parent().GetValue(parentNested, current));
    EXPECT_EQ(Value<double>(current, L"b"), 4.0) << "an own change goes back into the nested subject";

    // Parameters that came from a mapping go away with it.
    tool.ClearMappings();
    EXPECT_FALSE(tool.Own().HasParam(L"b"));
}

TEST_F(ObserverWithSubjectTest, TheIdConnectorKeepsPairsInOrderAndCountsEachChange) {
    using ESide = CLIDConnector::ESide;
    CLIDConnector connector;
    // Taken before the two refused calls, so the check for start + 3 also shows that a refusal
    // counts as no change.
    uint32_t start = connector.GetChangeCount();
    EXPECT_FALSE(connector.Connect(0, 1));
    // Lists of different length are refused as a whole.
    EXPECT_FALSE(connector.ConnectAll({1}, {}));
    // Pairs are formed by position, giving (1, 10), (2, 20) and (3, 10). One own ID may therefore
    // belong to several parents.
    EXPECT_TRUE(connector.ConnectAll({1, 2, 3}, {10, 20, 10}));
    EXPECT_EQ(connector.GetChangeCount(), start + 3);

    // The side names where the given ID belongs, and the result comes from the other side. Zero
    // means no match, which is unambiguous because zero cannot be connected.
    EXPECT_EQ(connector.Lookup(2, ESide::Parent), 20u);
    EXPECT_EQ(connector.Lookup(10, ESide::Own), 1u) << "the first pair that matches";
    EXPECT_EQ(connector.Lookup(5, ESide::Parent), 0u);
    // Results follow the input order: 3 gives 10, 5 has no pair and is skipped, and 1 gives 10
    // again, so duplicates stay.
    EXPECT_EQ(connector.MapIDs({3, 5, 1}, ESide::Parent), (Ids{10, 10}));

    // Removes both (1, 10) and (3, 10), and each removal counts: 3 + 2 = 5.
    EXPECT_TRUE(connector.Disconnect(10, ESide::Own));
    EXPECT_EQ(connector.GetChangeCount(), start + 5);
    Ids parents;
    connector.GetConnectedIDs(ESide::Parent, parents);
    EXPECT_EQ(parents, (Ids{2}));

    // Removing an absent pair succeeds but leaves the change count alone.
    EXPECT_TRUE(connector.DisconnectPair(7, 7));
    EXPECT_EQ(connector.GetChangeCount(), start + 5);
    EXPECT_TRUE(connector.DisconnectPair(2, 20));
    EXPECT_TRUE(connector.GetPairs().empty());
}

} // namespace
