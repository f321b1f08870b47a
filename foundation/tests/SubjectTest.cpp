/*
 * Checks a list of named, typed parameters: how they are added, removed, read, written, compared
 * and copied, and how these steps raise the change counters. A value change raises the parameter's
 * counter and the subject's value counter, while a structure change raises the structure counter
 * and the value counter. Several tests take the counters before a step and compare them after it,
 * so a refused step shows up as no difference. A typed suite at the end runs the same storage
 * checks over eleven value types, with sample pairs supplied by Samples.
 */
#include "foundation/LSubject.h"
#include "platform/testing/HermeticTest.h"

#include <algorithm>
#include <set>
#include <thread>

namespace {

class SubjectTest : public platform::testing::HermeticTest {};

// The counters a test compares before and after an operation.
struct Counters {
    explicit Counters(const CLSubject& subject)
        : value(subject.GetValueChangeCount()), structure(subject.GetStructureChangeCount()) {}
    bool operator==(const Counters&) const = default;
    uint32_t value;
    uint32_t structure;
};

TEST_F(SubjectTest, ChangeCountersRaiseTheirChainAndSkipZeroWhenTheyWrap) {
    // Incrementing the first record also raises the one it points to. That one stands at the
    // highest value and goes on to 1, which keeps 0 free: GetParamChangeCount returns 0 for an
    // unknown ID.
    CLChangeRecord last{0xFFFFFFFF, nullptr};
    CLChangeRecord first{7, &last};
    CLSubject::IncrementChangeCount(&first);
    EXPECT_EQ(first.m_count, 8u);
    EXPECT_EQ(last.m_count, 1u);
    EXPECT_EQ(NextChangeCount(0xFFFFFFFE), 0xFFFFFFFFu);
}

TEST_F(SubjectTest, ParameterIdsComeFromOneCounterAcrossSubjectsAndCopies) {
    CLSubject first;
    CLSubject second;
    uint32_t a = first.AddParamTyped(L"a", 1);
    uint32_t b = second.AddParamTyped(L"b", 2.0);
    // The next number follows as long as nothing else creates a parameter in between, since the
    // subjects share one counter.
    EXPECT_EQ(b, a + 1);

    CLSubject copy(first);
    ASSERT_EQ(copy.GetParamCount(), 1);
    // The copy's parameter gets a number of its own, so an ID taken from the original does not
    // find it.
    EXPECT_GT(copy.GetIdAt(0), b);
    EXPECT_EQ(copy.GetNameAt(0), CString(L"a"));
}

TEST_F(SubjectTest, ParameterIdsStayUniqueWhenThreadsCreateParameters) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<uint32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    // Each thread fills its own subject and its own inner list, and the outer vector has its final
    // size beforehand, so the ID counter is what the threads share.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            CLSubject subject;
            for (int i = 0; i < kPerThread; ++i)
                ids[size_t(t)].push_back(subject.AddParamTyped(platform::Format(L"p%d", i), i));
        });
    for (auto& thread : threads)
        thread.join();
    std::set<uint32_t> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    // A set drops repeats, so 4 * 500 = 2000 entries remain only if no ID was given out twice.
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
    // Zero is reserved as the result of a failed add.
    EXPECT_FALSE(all.contains(0));
}

TEST_F(SubjectTest, AddParamRefusesDuplicateNamesForeignTypesAndLockedSubjects) {
    CLSubject subject;
    ASSERT_NE(subject.AddParamTyped(L"gain", 3), 0u);
    Counters before(subject);
    EXPECT_EQ(subject.AddParamTyped(L"gain", 4), 0u);
    // Without mixed types, the int added first fixes the type for later parameters.
    EXPECT_EQ(subject.AddParamTyped(L"offset", 1.5), 0u) << "a double after an int without mixed types";
    EXPECT_EQ(Counters(subject), before);

    // Locking freezes the list itself: add, remove and remove-all are refused. Values can still
    // change, as the test that assigns to a locked list shows.
    subject.SetLocked(true);
    EXPECT_EQ(subject.AddParamTyped(L"offset", 4), 0u);
    EXPECT_FALSE(subject.RemoveParam(subject.GetIdAt(0)));
    EXPECT_FALSE(subject.RemoveAll());
    EXPECT_EQ(subject.GetParamCount(), 1);

    CLSubject mixed(true);
    EXPECT_NE(mixed.AddParamTyped(L"gain", 3), 0u);
    EXPECT_NE(mixed.AddParamTyped(L"offset", 1.5), 0u);
}

TEST_F(SubjectTest, OnlyARealChangeRaisesTheParameterAndSubjectCounters) {
    CLSubject subject;
    uint32_t id = subject.AddParamTyped(L"gain", 3);
    uint32_t param = subject.GetParamChangeCount(id);
    Counters before(subject);

    // SetValue returns true although nothing changes: the result says that the value was accepted,
    // and the counters say whether it differed.
    EXPECT_TRUE(subject.SetValue(id, 3));
    EXPECT_EQ(subject.GetParamChangeCount(id), param);
    EXPECT_EQ(Counters(subject), before);

    EXPECT_TRUE(subject.SetValueByName(L"gain", 4));
    EXPECT_EQ(subject.GetParamChangeCount(id), param + 1);
    EXPECT_EQ(subject.GetValueChangeCount(), before.value + 1);
    EXPECT_EQ(subject.GetStructureChangeCount(), before.structure);
}

TEST_F(SubjectTest, StructureChangesAlsoCountAsValueChanges) {
    CLSubject subject;
    Counters before(subject);
    uint32_t id = subject.AddParamTyped(L"gain", 3);
    // One add raises both counters by 1, so code that watches the value counter also notices
    // structure changes.
    EXPECT_EQ(subject.GetStructureChangeCount(), before.structure + 1);
    EXPECT_EQ(subject.GetValueChangeCount(), before.value + 1);

    CLSubject copy(subject);
    Counters copied(copy);
    EXPECT_TRUE(copy.RemoveParam(copy.GetIdAt(0)));
    EXPECT_EQ(copy.GetStructureChangeCount(), copied.structure + 1);
    EXPECT_EQ(copy.GetValueChangeCount(), copied.value + 1) << "a copy links its records like the original";
    EXPECT_EQ(subject.GetParamCount(), 1);
    EXPECT_NE(subject.FindParamById(id), nullptr);
}

TEST_F(SubjectTest, TypedAccessRefusesAnotherTypeWithoutConverting) {
    CLSubject subject;
    uint32_t id = subject.AddParamTyped(L"gain", 3);
    // The -1 is a marker: a refused read must leave the output untouched.
    double out = -1;
    EXPECT_FALSE(subject.GetValue(id, out));
    EXPECT_EQ(out, -1);
    uint32_t before = subject.GetParamChangeCount(id);
    EXPECT_FALSE(subject.SetValue(id, 4.0));
    EXPECT_EQ(subject.GetParamChangeCount(id), before);
    // From here on the checks look up an ID and positions that do not exist; they yield false, 0,
    // an empty name or null.
    EXPECT_FALSE(subject.GetValue(id + 1000, out));
    EXPECT_EQ(subject.GetParamChangeCount(id + 1000), 0u);
    EXPECT_EQ(subject.GetParamName(id + 1000), CString());
    EXPECT_EQ(subject.GetParam(1), nullptr);
    EXPECT_EQ(subject.GetIdAt(-1), 0u);
}

TEST_F(SubjectTest, AssignmentKeepsTheIdsOfParametersBothListsShare) {
    CLSubject target;
    uint32_t gain = target.AddParamTyped(L"gain", 1);
    uint32_t offset = target.AddParamTyped(L"offset", 2);
    uint32_t dropped = target.AddParamTyped(L"dropped", 3);

    CLSubject source;
    source.AddParamTyped(L"offset", 20);
    source.AddParamTyped(L"gain", 10);
    source.AddParamTyped(L"extra", 30);
    source.AddParamTyped(L"more", 40);

    // Assignment matches parameters by name and type. offset and gain keep their IDs and move to
    // the source's order, extra and more get new IDs, and dropped goes, so three parameters become
    // four.
    target = source;
    ASSERT_EQ(target.GetParamCount(), 4);
    EXPECT_EQ(target.GetIdAt(0), offset) << "the other list's order";
    EXPECT_EQ(target.GetIdAt(1), gain);
    EXPECT_NE(target.GetIdAt(2), source.GetIdAt(2)) << "the extra parameter is a new one";
    EXPECT_EQ(target.FindParamById(dropped), nullptr);
    EXPECT_TRUE(target.IsEqual(source));
    EXPECT_EQ(target.FindParamByName(L"extra")->GetId(), target.GetIdAt(2));
}

TEST_F(SubjectTest, AssignmentOfTheSameStructureOnlyChangesValues) {
    CLSubject target;
    target.AddParamTyped(L"gain", 1);
    CLSubject source;
    source.AddParamTyped(L"gain", 5);
    Counters before(target);

    target = source;
    int gain = 0;
    EXPECT_TRUE(target.GetValueByName(L"gain", gain));
    EXPECT_EQ(gain, 5);
    EXPECT_EQ(target.GetStructureChangeCount(), before.structure);
    // One value went from 1 to 5, so the value counter rises by 1; the structure counter would
    // rise too if the parameter had been removed and added again.
    EXPECT_EQ(target.GetValueChangeCount(), before.value + 1);
}

TEST_F(SubjectTest, AssignmentReplacesAParameterWhoseTypeChanged) {
    CLSubject target(true);
    uint32_t id = target.AddParamTyped(L"gain", 1);
    CLSubject source(true);
    source.AddParamTyped(L"gain", 1.5);
    target = source;
    ASSERT_EQ(target.GetParamCount(), 1);
    // An ID stands for one name and type, so a change from int to double gives the parameter a new
    // ID.
    EXPECT_NE(target.GetIdAt(0), id);
    double gain = 0;
    EXPECT_TRUE(target.GetValueByName(L"gain", gain));
    EXPECT_EQ(gain, 1.5);
}

TEST_F(SubjectTest, ALockedListTakesOverValuesOnly) {
    CLSubject target;
    uint32_t gain = target.AddParamTyped(L"gain", 1);
    target.SetLocked(true);
    CLSubject source;
    source.AddParamTyped(L"gain", 7);
    source.AddParamTyped(L"extra", 8);
    // gain takes over 7, while extra is skipped because adding it would change the locked list.
    target = source;
    ASSERT_EQ(target.GetParamCount(), 1);
    EXPECT_EQ(target.GetIdAt(0), gain);
    int value = 0;
    target.GetValue(gain, value);
    EXPECT_EQ(value, 7);

    CLSubject empty;
    empty = target;
    EXPECT_TRUE(empty.IsLocked()) << "an empty list takes the flags of the list it copies";
}

TEST_F(SubjectTest, AddAllParamsCopyMatchingValuesAndComparisons) {
    CLSubject source(true);
    source.AddParamTyped(L"gain", 4);
    source.AddParamTyped(L"name", CString(L"x"));

    CLSubject target(true);
    std::vector<uint32_t> ids;
    // ids receives the IDs that the parameters get in the target, not those they have in the
    // source.
    EXPECT_TRUE(target.AddAllParams(source, ids));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(target.GetIdAt(0), ids[0]);
    EXPECT_TRUE(target.IsEqual(source));
    EXPECT_TRUE(target == source);

    ids.clear();
    EXPECT_FALSE(target.AddAllParams(source, ids)) << "the names exist already";
    EXPECT_TRUE(ids.empty());

    source.SetValueByName(L"gain", 5);
    // Structure means names and types here: with gain at 4 against 5, the structures match while
    // the comparison fails.
    EXPECT_FALSE(target.IsEqual(source));
    EXPECT_TRUE(target.HasSameStructure(source));
    EXPECT_TRUE(target.CopyMatchingValues(source));
    EXPECT_TRUE(target.IsEqual(source));

    CLSubject unrelated;
    unrelated.AddParamTyped(L"other", 1);
    EXPECT_FALSE(target.CopyMatchingValues(unrelated)) << "no value taken over";
    CLSubject clash;
    clash.AddParamTyped(L"gain", 1.0);
    EXPECT_FALSE(target.CopyMatchingValues(clash)) << "same name, another type";
    EXPECT_FALSE(target.HasSameStructure(clash));
}

TEST_F(SubjectTest, RemoveParamAndRemoveAllCountStructureChanges) {
    CLSubject subject;
    uint32_t a = subject.AddParamTyped(L"a", 1);
    subject.AddParamTyped(L"b", 2);
    Counters before(subject);
    EXPECT_TRUE(subject.RemoveParam(a));
    // Removing an ID that is gone fails and is not counted: after both calls the structure counter
    // has risen by 1, not 2.
    EXPECT_FALSE(subject.RemoveParam(a));
    EXPECT_FALSE(subject.HasParam(L"a"));
    EXPECT_EQ(subject.GetStructureChangeCount(), before.structure + 1);
    EXPECT_TRUE(subject.RemoveAll());
    EXPECT_EQ(subject.GetParamCount(), 0);
    EXPECT_EQ(subject.GetStructureChangeCount(), before.structure + 2);
    EXPECT_NE(subject.AddParamTyped(L"a", 1), 0u) << "the name is free again";
}

TEST_F(SubjectTest, ASubjectValuedParameterComparesAndCopiesItsNestedSubject) {
    CLSubject nested(true);
    nested.AddParamTyped(L"x", 1);
    CLSubject subject(true);
    uint32_t id = subject.AddParamTyped(L"nested", nested);

    CLSubject out(true);
    ASSERT_TRUE(subject.GetValue(id, out));
    uint32_t outX = out.GetIdAt(0);
    EXPECT_TRUE(out.IsEqual(nested));

    uint32_t count = subject.GetParamChangeCount(id);
    // Nested subjects are compared by content, so storing an equal one counts as no change,
    // although the stored copy has parameter IDs of its own.
    EXPECT_TRUE(subject.SetValue(id, nested));
    EXPECT_EQ(subject.GetParamChangeCount(id), count) << "an equal subject is no change";
    nested.SetValueByName(L"x", 2);
    EXPECT_TRUE(subject.SetValue(id, nested));
    EXPECT_EQ(subject.GetParamChangeCount(id), count + 1);

    ASSERT_TRUE(subject.GetValue(id, out));
    EXPECT_EQ(out.GetIdAt(0), outX) << "reading into a subject keeps its IDs";
    int x = 0;
    out.GetValue(outX, x);
    EXPECT_EQ(x, 2);
}

TEST_F(SubjectTest, ParameterDescriptionsShowPlainValues) {
    CLSubject subject(true);
    uint32_t gain = subject.AddParamTyped(L"gain", 3);
    uint32_t rate = subject.AddParamTyped(L"rate", 2.5);
    uint32_t on = subject.AddParamTyped(L"on", true);
    uint32_t name = subject.AddParamTyped(L"name", CString(L"abc"));
    uint32_t nested = subject.AddParamTyped(L"nested", CLSubject());
    uint32_t size = subject.AddParamTyped(L"size", CSize(1, 2));

    // FindParamById returns null for an unknown ID; the description then stays empty, as the last
    // describe call checks.
    auto describe = [&subject](uint32_t id) {
        CString text;
        subject.AppendParamDescription(text, subject.FindParamById(id));
        return text;
    };
    EXPECT_EQ(describe(gain), platform::Format(L"gain (ID = %d)  = 3 ", gain));
    EXPECT_EQ(describe(rate), platform::Format(L"rate (ID = %d)  = 2.500000e+00 ", rate));
    EXPECT_EQ(describe(on), platform::Format(L"on (ID = %d)  = true ", on));
    EXPECT_EQ(describe(name), platform::Format(L"name (ID = %d)  = abc ", name));
    EXPECT_EQ(describe(nested), platform::Format(L"nested (ID = %d)  (Subject)", nested));
    // A CSize gets no value text, so the name and ID stand alone.
    EXPECT_EQ(describe(size), platform::Format(L"size (ID = %d) ", size));
    EXPECT_EQ(describe(12345678), CString());

    CString text;
    CLSubject::AppendNameValue(text, CString(), L"7");
    EXPECT_EQ(text, CString(L"7"));
}

// Two distinct values of each value type the foundation instantiates.
template <typename T> struct Samples;
template <> struct Samples<bool> {
    static bool First() { return false; }
    static bool Second() { return true; }
};
template <> struct Samples<double> {
    static double First() { return 0.5; }
    static double Second() { return -1e-6; }
};
template <> struct Samples<int> {
    static int First() { return -3; }
    static int Second() { return 2147483647; }
};
template <> struct Samples<uint32_t> {
    static uint32_t First() { return 7; }
    static uint32_t Second() { return 0xFFFFFFFF; }
};
template <> struct Samples<CString> {
    static CString First() { return L"a"; }
    static CString Second() { return L"b\u00e4"; }
};
template <> struct Samples<CSize> {
    static CSize First() { return {1, 2}; }
    static CSize Second() { return {2, 1}; }
};
template <> struct Samples<std::vector<int>> {
    static std::vector<int> First() { return {1, 2}; }
    static std::vector<int> Second() { return {2, 1}; }
};
template <> struct Samples<std::vector<CString>> {
    static std::vector<CString> First() { return {L"a"}; }
    // Differs from the first sample only by a trailing empty string, so the length has to count in
    // the comparison.
    static std::vector<CString> Second() { return {L"a", L""}; }
};
template <> struct Samples<std::vector<uint32_t>> {
    static std::vector<uint32_t> First() { return {}; }
    static std::vector<uint32_t> Second() { return {0xFFFFFFFF}; }
};
template <> struct Samples<std::map<uint32_t, uint32_t>> {
    static std::map<uint32_t, uint32_t> First() { return {{1, 2}}; }
    static std::map<uint32_t, uint32_t> Second() { return {{1, 3}}; }
};
template <> struct Samples<CLSubject> {
    // Each call builds a new subject whose parameter has a new ID, so comparisons with a sample
    // must go by content.
    static CLSubject First() {
        CLSubject subject;
        subject.AddParamTyped(L"x", 1);
        return subject;
    }
    static CLSubject Second() {
        CLSubject subject;
        subject.AddParamTyped(L"x", 2);
        return subject;
    }
};

template <typename T> class ParamValueTest : public SubjectTest {};

using ValueTypes =
    ::testing::Types<bool, double, int, uint32_t, CString, CSize, std::vector<int>, std::vector<CString>,
                     std::vector<uint32_t>, std::map<uint32_t, uint32_t>, CLSubject>;
// A type in the list needs its own Samples pair; the general template is only declared, so a
// missing one stops the build.
TYPED_TEST_SUITE(ParamValueTest, ValueTypes);

TYPED_TEST(ParamValueTest, StoresComparesClonesAndCountsChanges) {
    using T = TypeParam;
    // A record starts at 1, as do the values; the counts below rise to 2 with the one real change
    // and stay there when an equal value is assigned.
    CLChangeRecord owner;
    TCLParamValue<T> value(Samples<T>::First(), &owner);
    TCLParamValue<T> other(Samples<T>::Second());
    EXPECT_TRUE(value.GetType() == typeid(T));
    EXPECT_EQ(value.GetValueSize(), sizeof(T));
    EXPECT_FALSE(value.Equals(&other));

    std::unique_ptr<CLParamValue> clone = other.Clone(&owner);
    EXPECT_TRUE(clone->Equals(&other));
    EXPECT_EQ(clone->GetChangeCount(), 1u);

    EXPECT_TRUE(value.Assign(&other));
    EXPECT_EQ(value.GetChangeCount(), 2u);
    EXPECT_EQ(owner.m_count, 2u);
    EXPECT_TRUE(value.Assign(clone.get()));
    EXPECT_EQ(value.GetChangeCount(), 2u) << "an equal value is no change";
    // Starts with the other sample, so a read that stored nothing would be noticed.
    T out = Samples<T>::First();
    ASSERT_TRUE(value.GetValue(out));
    EXPECT_TRUE(out == Samples<T>::Second());

    // A vector of double is not among the tested types, so this value is foreign to each of them.
    TCLParamValue<std::vector<double>> foreign({1.0});
    EXPECT_FALSE(value.Assign(nullptr));
    EXPECT_FALSE(value.Assign(&foreign));
    EXPECT_FALSE(value.Equals(&foreign));

    // This subject is not set up for mixed types, but as its first parameter each of the tested
    // types is accepted.
    CLSubject subject;
    uint32_t id = subject.AddParamTyped(L"p", Samples<T>::First());
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(subject.FindParamById(id)->IsOfType(typeid(T)));
    ASSERT_TRUE(subject.GetValue(id, out));
    EXPECT_TRUE(out == Samples<T>::First());
}

} // namespace
