/*
 * Checks a two-way converter between text and typed values, and two trackers that tell which
 * parameters of a subject have changed. One flag on the exchanger, set with SetToText, decides
 * whether a call writes the value into the text or reads it back, so it is set before each group
 * of calls. The tracker tests change a subject step by step and compare the collected IDs along
 * the way.
 */
#include "foundation/LParamChangeTracker.h"
#include "foundation/LStringExchange.h"
#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <climits>

namespace {

using Ids = std::vector<uint32_t>;

class StringExchangeTest : public platform::testing::HermeticTest {
protected:
    // Writes the value out and reads the text back into a fresh value.
    template <typename T, typename Exchange> T RoundTrip(T value, Exchange exchange, CString& text) {
        m_exchange.SetToText(true);
        EXPECT_TRUE((m_exchange.*exchange)(text, value));
        // Starts from a value-initialized T, so for nonzero values a read that stored nothing
        // would fail the comparison.
        T back{};
        m_exchange.SetToText(false);
        EXPECT_TRUE((m_exchange.*exchange)(text, back)) << text.ToUtf8();
        return back;
    }

    CLStringExchange m_exchange;
};

TEST_F(StringExchangeTest, EveryValueTypeSurvivesTheTripThroughText) {
    CString text;
    for (int value : {0, -1, 42, INT_MAX, INT_MIN})
        EXPECT_EQ(RoundTrip(value, &CLStringExchange::ExchangeInt, text), value);
    // Six decimals are what the text keeps.
    for (double value : {0.0, 2.5, -0.125, 1e6, 123456.789012})
        EXPECT_EQ(RoundTrip(value, &CLStringExchange::ExchangeDouble, text), value);
    for (bool value : {false, true})
        EXPECT_EQ(RoundTrip(value, &CLStringExchange::ExchangeBool, text), value);
    // The last sample holds a non-ASCII letter and two characters that could serve as separators;
    // the text has to come back unchanged.
    for (const wchar_t* value : {L"", L"a b", L"\u00b5m;|"})
        EXPECT_EQ(RoundTrip(CString(value), &CLStringExchange::ExchangeString, text), CString(value));
}

TEST_F(StringExchangeTest, NumbersAreWrittenAsTheirFormatsSay) {
    m_exchange.SetToText(true);
    // The old content must be replaced, not extended.
    CString text = L"old";
    double rate = 2.5;
    EXPECT_TRUE(m_exchange.ExchangeDouble(text, rate));
    EXPECT_EQ(text, CString(L"2.500000"));
    int count = -12;
    EXPECT_TRUE(m_exchange.ExchangeInt(text, count));
    EXPECT_EQ(text, CString(L"-12"));
    bool flag = true;
    EXPECT_TRUE(m_exchange.ExchangeBool(text, flag));
    EXPECT_EQ(text, CString(L"1"));
}

TEST_F(StringExchangeTest, ReadingTakesTheLeadingNumberOrLeavesTheValueAlone) {
    m_exchange.SetToText(false);
    struct Case {
        const wchar_t* text;
        bool read;
        int value;
    };
    // Each case starts with 99 in the value. "12abc" gives 12 because reading stops at the first
    // character that does not fit; "99999999999" is too large for an int, so the call returns
    // false and 99 stays.
    for (const Case& c :
         {Case{L"12abc", true, 12}, Case{L"  -7", true, -7}, Case{L"+5", true, 5}, Case{L"abc", false, 99},
          Case{L"", false, 99}, Case{L"+-3", false, 99}, Case{L"99999999999", false, 99}}) {
        CString text = c.text;
        int value = 99;
        EXPECT_EQ(m_exchange.ExchangeInt(text, value), c.read) << text.ToUtf8();
        EXPECT_EQ(value, c.value) << text.ToUtf8();
    }

    CString text = L"2.5";
    double rate = 0;
    EXPECT_TRUE(m_exchange.ExchangeDouble(text, rate));
    EXPECT_EQ(rate, 2.5);
    text = L"x";
    EXPECT_FALSE(m_exchange.ExchangeDouble(text, rate));
    EXPECT_EQ(rate, 2.5);

    bool flag = false;
    // A nonzero number reads as true; a text without a number, below, fails and leaves the flag as
    // it was.
    text = L"2";
    EXPECT_TRUE(m_exchange.ExchangeBool(text, flag));
    EXPECT_TRUE(flag);
    text = L"no";
    EXPECT_FALSE(m_exchange.ExchangeBool(text, flag));
    EXPECT_TRUE(flag);
}

TEST_F(StringExchangeTest, TheUserLocaleChangesNoNumber) {
    platform::testing::ScopedCommaLocale comma(Root());
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    CString text;
    const double value = RoundTrip(2.5, &CLStringExchange::ExchangeDouble, text);
    // The comma locale must affect neither direction: 2.5 is written with a point and read back as
    // 2.5.
    EXPECT_EQ(text, CString(L"2.500000"));
    EXPECT_EQ(value, 2.5);
}

// Exchanges two settings as "count;name".
class Settings : public CLStringExchangeable {
public:
    // The same method serves both directions: reading splits the text before the members are
    // exchanged, and writing joins the pieces afterwards.
    bool Exchange(CLStringExchange& exchange, CString& text) override {
        CString count;
        CString name;
        if (!exchange.IsToText()) {
            // The split is at the first semicolon, so "3;a;b" gives the count 3 and the name
            // "a;b".
            int split = text.Find(L';');
            // Without a separator, the read fails before either member is touched.
            if (split < 0)
                return false;
            count = text.Left(split);
            name = text.Mid(split + 1);
        }
        // If the count cannot be read, the && skips the name, so m_name keeps its value.
        bool done = exchange.ExchangeInt(count, m_count) && exchange.ExchangeString(name, m_name);
        if (exchange.IsToText())
            text = count + L";" + name;
        return done;
    }

    int m_count = 0;
    CString m_name;
};

TEST_F(StringExchangeTest, AnObjectExchangesItselfThroughTheExchanger) {
    Settings out;
    out.m_count = 3;
    out.m_name = L"pinhole";
    CString text;
    m_exchange.SetToText(true);
    EXPECT_TRUE(m_exchange.Exchange(text, &out));
    EXPECT_EQ(text, CString(L"3;pinhole"));

    Settings in;
    m_exchange.SetToText(false);
    EXPECT_TRUE(m_exchange.Exchange(text, &in));
    EXPECT_EQ(in.m_count, 3);
    EXPECT_EQ(in.m_name, CString(L"pinhole"));
    EXPECT_FALSE(m_exchange.Exchange(text, nullptr));
}

class ChangeTrackerTest : public platform::testing::HermeticTest {
protected:
    CLSubject m_subject;
};

TEST_F(ChangeTrackerTest, TheParamTrackerReportsNewAndChangedParametersOnce) {
    uint32_t gain = m_subject.AddParamTyped(L"gain", 1);
    uint32_t rate = m_subject.AddParamTyped(L"rate", 2);
    CLParamChangeTracker tracker(&m_subject);
    Ids changed;
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    EXPECT_EQ(changed, (Ids{gain, rate}));
    changed.clear();
    // True means that the collection worked, not that something changed: nothing happened since
    // the last call, so the list stays empty.
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    EXPECT_TRUE(changed.empty());

    m_subject.SetValue(rate, 3);
    m_subject.RemoveParam(gain);
    uint32_t added = m_subject.AddParamTyped(L"added", 4);
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    // The removed gain is not reported by this tracker; the ID tracker tested below does report a
    // removal.
    EXPECT_EQ(changed, (Ids{rate, added}));

    CLParamChangeTracker none(nullptr);
    EXPECT_FALSE(none.CollectChangedIDs(changed));
}

TEST_F(ChangeTrackerTest, TheIdTrackerReportsAParameterThatDisappearedOnce) {
    uint32_t gain = m_subject.AddParamTyped(L"gain", 1);
    uint32_t rate = m_subject.AddParamTyped(L"rate", 2);
    uint32_t other = m_subject.AddParamTyped(L"other", 3);
    CLIDChangeTracker tracker;
    // The leftover 99 shows that the list is emptied even when the call fails because no subject
    // is set.
    Ids changed{99};
    EXPECT_FALSE(tracker.CollectChangedIDs(changed));
    EXPECT_TRUE(changed.empty());

    tracker.Init(&m_subject, {rate, gain});
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    EXPECT_EQ(changed, (Ids{gain, rate})) << "ascending IDs";
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    EXPECT_TRUE(changed.empty());

    m_subject.SetValue(other, 4);
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    EXPECT_TRUE(changed.empty()) << "an untracked change";

    m_subject.RemoveParam(gain);
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    EXPECT_EQ(changed, (Ids{gain}));
    m_subject.SetValue(rate, 5);
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    // gain, still in the tracked list, is not reported a second time.
    EXPECT_EQ(changed, (Ids{rate}));

    tracker.Init(&m_subject, {other});
    EXPECT_TRUE(tracker.CollectChangedIDs(changed));
    EXPECT_EQ(changed, (Ids{other})) << "a new list is reported although the subject did not change";
}

} // namespace
