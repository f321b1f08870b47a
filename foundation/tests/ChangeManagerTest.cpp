/*
 * Drives a subject's change manager through whole cycles and checks which observers are told, of
 * which ids and how often. A test adds parameters, registers observers and writes through an
 * access handle; releasing the handle after a change starts a cycle, in which the validator runs
 * first and the observers are then told in passes until no change is left or the pass limit is
 * reached. The recording observers keep one id list per call, so the expected lists give the
 * number of calls, their order and their contents. Other tests cover registration and what happens
 * when one of the objects ends first.
 */
#include "foundation/tests/SubjectFixture.h"

#include <memory>

namespace {

using Ids = std::vector<uint32_t>;

class ChangeManagerTest : public platform::testing::HermeticTest {
protected:
    CLSubject& Subject() { return m_owner.GetOwnSubject(); }
    CLChangeManager& Manager() { return m_owner.GetOwnChangeManager(); }

    // Each test gets a new owner, so its cycle count starts afresh. Observers made in a test body
    // end before it does, often while still registered.
    CountingOwner m_owner;
};

// Keeps one parameter at or below a limit and records when it ran.
class ClampingValidator : public CLSubjectValidator {
public:
    ClampingValidator(uint32_t id, int limit, std::vector<CString>& log)
        : m_id(id), m_limit(limit), m_log(log) {}

protected:
    // It writes just when the value is over the limit, so checking a valid subject makes no new
    // change. A parameter that cannot be read is left alone.
    void Check() override {
        m_log.push_back(L"check");
        int value = 0;
        if (GetSubject()->GetValue(m_id, value) && value > m_limit)
            GetSubject()->SetValue(m_id, m_limit);
    }

private:
    uint32_t m_id;
    int m_limit;
    // Held by reference, so the log must outlive the validator; the tests declare it first.
    std::vector<CString>& m_log;
};

TEST_F(ChangeManagerTest, ReleasingAHandleWithoutAChangeRunsNoCycle) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    RecordingObserver observer({gain});
    Manager().AddObserver(&observer);
    // Uses up the pending change left by adding the parameter. Otherwise releasing the handle
    // below would run a cycle for it and the count would prove nothing.
    Manager().Update();
    ASSERT_EQ(m_owner.m_cycles, 1) << "the parameter added after the manager was made";
    { CLSubjectFullAccess access = m_owner.GetFullAccess(); }
    EXPECT_EQ(m_owner.m_cycles, 1);
    EXPECT_TRUE(observer.m_calls.empty());
}

TEST_F(ChangeManagerTest, TheWriterIsLeftOutAndEveryOtherWatcherHearsOnce) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    uint32_t offset = Subject().AddParamTyped(L"offset", 2);
    RecordingObserver writer({gain});
    RecordingObserver reader({gain});
    RecordingObserver bystander({offset});
    // The casts give the list a single element type; the addresses all have the type
    // RecordingObserver* otherwise, and AddObserver takes the base.
    for (CLObserver* observer : {(CLObserver*)&writer, (CLObserver*)&reader, (CLObserver*)&bystander})
        Manager().AddObserver(observer);

    {
        // The handle comes from the observer itself, which is how the manager knows whom to leave
        // out when it is released.
        CLSubjectFullAccess access = writer.GetFullAccess();
        access->SetValue(gain, 5);
    }
    EXPECT_TRUE(writer.m_calls.empty());
    EXPECT_EQ(reader.m_calls, (std::vector<Ids>{{gain}}));
    EXPECT_TRUE(bystander.m_calls.empty());
    EXPECT_EQ(m_owner.m_cycles, 1);

    writer.UpdateNow(true);
    EXPECT_TRUE(writer.m_calls.empty()) << "nothing changed since the last cycle";
}

TEST_F(ChangeManagerTest, ANewObserverHearsOnlyOfChangesAfterItsRegistration) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    uint32_t offset = Subject().AddParamTyped(L"offset", 2);
    // This change comes before the registration, so the cycle started by the write to offset must
    // not report it to the observer.
    Subject().SetValue(gain, 3);
    RecordingObserver observer({gain, offset});
    Manager().AddObserver(&observer);
    WriteThrough(Manager(), offset, 4);
    EXPECT_EQ(observer.m_calls, (std::vector<Ids>{{offset}}));
}

TEST_F(ChangeManagerTest, AnAllIdsObserverHearsOfParametersAddedLater) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    RecordingObserver observer;
    Manager().AddObserver(&observer);
    uint32_t added = 0;
    {
        CLSubjectFullAccess access = m_owner.GetFullAccess();
        added = access->AddParamTyped(L"added", 2.0);
        access->SetValue(gain, 2);
    }
    // Both changes were made under one handle and arrive in one call. The parameter added first in
    // that block comes last in the list, so the list does not follow the order of the changes.
    EXPECT_EQ(observer.m_calls, (std::vector<Ids>{{gain, added}}));
    ASSERT_FALSE(m_owner.m_structures.empty());
    EXPECT_EQ(m_owner.m_structures.back(), (Ids{gain, added}));
}

TEST_F(ChangeManagerTest, AnAllIdsObserverRegisteredAfterARemovalStaysRegistered) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    uint32_t offset = Subject().AddParamTyped(L"offset", 2);
    RecordingObserver first;
    Manager().AddObserver(&first);
    // An observer that names a removed parameter loses its registration. One that watches all ids
    // names none, so a removal made before it registers must not count against it.
    Subject().RemoveParam(gain);

    RecordingObserver second;
    Manager().AddObserver(&second);
    EXPECT_EQ(second.GetChangeManager(), &Manager());
    WriteThrough(Manager(), offset, 3);
    EXPECT_EQ(second.m_calls, (std::vector<Ids>{{offset}}));
}

TEST_F(ChangeManagerTest, AChangeMadeWhileBeingToldStartsAFurtherPass) {
    uint32_t source = Subject().AddParamTyped(L"source", 1);
    uint32_t derived = Subject().AddParamTyped(L"derived", 2);
    RecordingObserver deriving({source, derived});
    RecordingObserver listener({derived});
    deriving.m_react = [&](const Ids& ids) {
        int value = 0;
        // The reaction is limited to the call for source. In the second pass the observer is told
        // of derived, and without this test it would write again.
        if (ids == Ids{source} && Subject().GetValue(source, value))
            Subject().SetValue(derived, value * 10);
    };
    Manager().AddObserver(&deriving);
    Manager().AddObserver(&listener);

    WriteThrough(Manager(), source, 4);
    // Pass one reports source and the reaction sets derived to 40; pass two reports derived to
    // both observers. The writer is not left out here because it wrote to the subject directly and
    // not through its own handle.
    EXPECT_EQ(deriving.m_calls, (std::vector<Ids>{{source}, {derived}})) << "it hears of its own change too";
    EXPECT_EQ(listener.m_calls, (std::vector<Ids>{{derived}}));
    int value = 0;
    Subject().GetValue(derived, value);
    EXPECT_EQ(value, 40);
}

TEST_F(ChangeManagerTest, ObserversThatFeedEachOtherStopAfterFifteenPasses) {
    uint32_t x = Subject().AddParamTyped(L"x", 0);
    uint32_t y = Subject().AddParamTyped(L"y", 0);
    RecordingObserver onX({x});
    RecordingObserver onY({y});
    // Each bump changes the value, so there is a new change to report after every pass.
    auto bump = [this](uint32_t id) {
        int value = 0;
        Subject().GetValue(id, value);
        Subject().SetValue(id, value + 1);
    };
    onX.m_react = [&](const Ids&) { bump(y); };
    onY.m_react = [&](const Ids&) { bump(x); };
    Manager().AddObserver(&onX);
    Manager().AddObserver(&onY);

    WriteThrough(Manager(), x, 100);
    // One observer is told per pass, since each reaction changes just the parameter the other one
    // watches. Starting with x, onX is told in the odd passes and onY in the even ones: 8 + 7 = 15
    // calls.
    EXPECT_EQ(onX.m_calls.size() + onY.m_calls.size(), 15u);
    // All the passes belong to a single cycle.
    EXPECT_EQ(m_owner.m_cycles, 1);

    // The reaction in the fifteenth pass left one more change behind. Update alone does not resume
    // the chain; the next write starts another fifteen passes.
    Manager().Update();
    EXPECT_EQ(onX.m_calls.size() + onY.m_calls.size(), 15u) << "the last change waits for a new one";
    WriteThrough(Manager(), x, 200);
    EXPECT_EQ(onX.m_calls.size() + onY.m_calls.size(), 30u);
}

TEST_F(ChangeManagerTest, UpdateFromInsideACycleReturnsAtOnce) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    uint32_t offset = Subject().AddParamTyped(L"offset", 1);
    RecordingObserver observer;
    int depth = 0;
    int deepest = 0;
    observer.m_react = [&](const Ids& ids) {
        ++depth;
        // A nested cycle would call the observer again before its first call returned, and the
        // depth would reach 2.
        deepest = std::max(deepest, depth);
        if (ids == Ids{gain}) {
            Subject().SetValue(offset, 2);
            // The cycle in progress picks up the change to offset in its next pass, so nothing is
            // lost when this call returns without doing the work.
            Manager().Update();
        }
        --depth;
    };
    Manager().AddObserver(&observer);
    WriteThrough(Manager(), gain, 5);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(observer.m_calls, (std::vector<Ids>{{gain}, {offset}}));
}

TEST_F(ChangeManagerTest, RemovingAWatchedParameterUnregistersItsObserver) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    uint32_t offset = Subject().AddParamTyped(L"offset", 1);
    RecordingObserver watcher({gain});
    RecordingObserver everything;
    Manager().AddObserver(&watcher);
    Manager().AddObserver(&everything);
    {
        CLSubjectFullAccess access = m_owner.GetFullAccess();
        access->RemoveParam(gain);
        access->SetValue(offset, 2);
    }
    // The observer names gain, so removing gain ends its registration. The one that watches all
    // ids stays, and its single call lists offset but not the removed parameter.
    EXPECT_EQ(watcher.GetChangeManager(), nullptr);
    EXPECT_EQ(everything.GetChangeManager(), &Manager());
    EXPECT_EQ(everything.m_calls, (std::vector<Ids>{{offset}}));

    // Drops the id of the removed parameter. With an empty list the observer now watches all ids.
    watcher.ClearObservedIDs();
    Manager().AddObserver(&watcher);
    EXPECT_EQ(watcher.GetChangeManager(), &Manager()) << "it may register again";
}

TEST_F(ChangeManagerTest, RegistrationIsRefusedTwiceAndAChangedIdListRegistersAgain) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    uint32_t offset = Subject().AddParamTyped(L"offset", 1);
    RecordingObserver observer({gain});
    Manager().AddObserver(&observer);
    // The second registration is ignored; if it were kept, the write below would be reported
    // twice.
    Manager().AddObserver(&observer);
    WriteThrough(Manager(), gain, 2);
    EXPECT_EQ(observer.m_calls.size(), 1u) << "one registration";

    observer.AddObservedID(gain);
    EXPECT_EQ(observer.GetChangeManager(), &Manager()) << "an ID it has already is no change";
    // Extending the list keeps the registration, and the writes below show that both the new id
    // and the old one are heard.
    observer.AddObservedID(offset);
    EXPECT_EQ(observer.GetChangeManager(), &Manager());
    // An owner registering it again, as it once had to, changes nothing.
    Manager().AddObserver(&observer);
    WriteThrough(Manager(), offset, 2);
    EXPECT_EQ(observer.m_calls.back(), (Ids{offset}));
    WriteThrough(Manager(), gain, 3);
    EXPECT_EQ(observer.m_calls.back(), (Ids{gain}));
    EXPECT_EQ(observer.m_calls.size(), 3u);
}

// Added while it named no ID (so watching them all), then naming the one it wants: it hears of that one.
TEST_F(ChangeManagerTest, AnObserverAddedBeforeItNamesItsIdsHearsOfThemOnceNamed) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    uint32_t offset = Subject().AddParamTyped(L"offset", 1);
    RecordingObserver observer;
    Manager().AddObserver(&observer);
    // Naming a first id narrows the observer from all parameters to this one, so the write to
    // offset passes it by.
    observer.AddObservedID(gain);
    EXPECT_EQ(observer.GetChangeManager(), &Manager());
    WriteThrough(Manager(), offset, 2);
    EXPECT_TRUE(observer.m_calls.empty());
    WriteThrough(Manager(), gain, 2);
    EXPECT_EQ(observer.m_calls, (std::vector<Ids>{{gain}}));
}

TEST_F(ChangeManagerTest, ObserversAndManagersMayEndInEitherOrder) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    auto early = std::make_unique<RecordingObserver>(Ids{gain});
    RecordingObserver late({gain});
    Manager().AddObserver(early.get());
    Manager().AddObserver(&late);
    // The observer ends while registered. The manager must have dropped it by the next write, or
    // it would call a destroyed object.
    early.reset();
    WriteThrough(Manager(), gain, 2);
    EXPECT_EQ(late.m_calls.size(), 1u);

    // Declared outside the block so that it outlives the owner and its manager.
    RecordingObserver outliving;
    {
        CountingOwner shortLived;
        shortLived.GetOwnSubject().AddParamTyped(L"x", 1);
        shortLived.GetOwnChangeManager().AddObserver(&outliving);
        EXPECT_EQ(outliving.GetChangeManager(), &shortLived.GetOwnChangeManager());
    }
    // The manager clears the observer's pointer to it when it ends. Afterwards an update does
    // nothing and a handle taken from the observer has no subject.
    EXPECT_EQ(outliving.GetChangeManager(), nullptr);
    outliving.UpdateNow(true);
    EXPECT_EQ(outliving.GetFullAccess().GetSubject(), nullptr);
}

TEST_F(ChangeManagerTest, AManagerWhoseSubjectIsGoneDoesNothing) {
    auto subject = std::make_unique<CLSubject>();
    uint32_t gain = subject->AddParamTyped(L"gain", 1);
    CLChangeManager manager(subject.get(), nullptr);
    // The first manager keeps the subject; the second one is left without any.
    CLChangeManager second(subject.get(), nullptr);
    EXPECT_EQ(second.GetSubject(), nullptr) << "a subject has one manager";
    RecordingObserver observer({gain});
    manager.AddObserver(&observer);
    // The manager outlives its subject here. It must let go of the subject, run no cycle for the
    // parameter still pending and accept no further observers.
    subject.reset();
    EXPECT_EQ(manager.GetSubject(), nullptr);
    manager.Update();
    RecordingObserver another;
    manager.AddObserver(&another);
    EXPECT_EQ(another.GetChangeManager(), nullptr);
    EXPECT_TRUE(observer.m_calls.empty());
}

TEST_F(ChangeManagerTest, TheValidatorCorrectsTheSubjectBeforeAnyObserverHears) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    std::vector<CString> log;
    ClampingValidator validator(gain, 10, log);
    ASSERT_TRUE(Manager().SetValidator(&validator));
    RecordingObserver observer({gain});
    int heard = 0;
    observer.m_react = [&](const Ids&) {
        log.push_back(L"notify");
        Subject().GetValue(gain, heard);
    };
    Manager().AddObserver(&observer);

    WriteThrough(Manager(), gain, 50);
    // The write sets 50 and the validator cuts it to 10 before the observer reads it. The
    // correction belongs to the same pass, so there is one call and not two.
    EXPECT_EQ(heard, 10);
    EXPECT_EQ(observer.m_calls.size(), 1u);
    // The log may hold further checks, so just its first two entries are compared; the size is
    // asserted first because they are read by index.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], CString(L"check"));
    EXPECT_EQ(log[1], CString(L"notify"));

    std::vector<CString> other;
    ClampingValidator second(gain, 5, other);
    ASSERT_TRUE(Manager().SetValidator(&second));
    EXPECT_EQ(validator.GetChangeManager(), nullptr) << "the old validator is unbound";
    // Nothing was written since the last cycle, yet the new validator is given its turn: it lowers
    // 10 to 5, and the observer is told a second time.
    Manager().Update();
    int value = 0;
    Subject().GetValue(gain, value);
    EXPECT_EQ(value, 5) << "a new validator starts a cycle of its own";
    EXPECT_EQ(observer.m_calls.size(), 2u);
}

TEST_F(ChangeManagerTest, AValidatorThatAddsAParameterIsHeardInTheSameCycle) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    class AddingValidator : public CLSubjectValidator {
    protected:
        void Check() override {
            // The check can run more than once, so it adds the parameter just when it is absent.
            if (!GetSubject()->HasParam(L"derived"))
                GetSubject()->AddParamTyped(L"derived", 0);
        }
    } validator;
    Manager().SetValidator(&validator);
    RecordingObserver observer;
    Manager().AddObserver(&observer);
    WriteThrough(Manager(), gain, 2);
    // The validator created the parameter, so the test has to look up its id by name.
    uint32_t derived = Subject().FindParamByName(L"derived")->GetId();
    EXPECT_EQ(observer.m_calls, (std::vector<Ids>{{gain, derived}}));
}

TEST_F(ChangeManagerTest, DescriptionsNameTheEntriesAndTheirObservers) {
    uint32_t gain = Subject().AddParamTyped(L"gain", 1);
    RecordingObserver observer({gain});
    Manager().AddObserver(&observer);
    CString text;
    Manager().Describe(text);
    // The pieces are searched for one by one, so neither their order nor the text between them is
    // checked. Find returns the position, or -1 when the piece is absent, and 0 therefore counts
    // as found.
    for (const CString& expected :
         std::vector<CString>{CString(L"Change Manager:\r\nObject: "),
                              platform::Format(L"Entry: gain (ID = %d)  = 1 \r\n", gain),
                              CString(L"Entry Observers:\r\nObject: "), CString(L"(RecordingObserver)\r\n"),
                              CString(L"--------------------------------------\r\nAnalyse Observes:\r\n"),
                              platform::Format(L"IDs for Parent Subject: %d \r\n", gain)})
        EXPECT_GE(text.Find(expected), 0) << expected.ToUtf8();
    EXPECT_GE(text.Find(L"(CLChangeManager)\r\n"), 0);
}

} // namespace
