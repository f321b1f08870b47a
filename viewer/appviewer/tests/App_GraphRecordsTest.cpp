/*
 * Checks that the graph's record types compare by content, and that a subject relies on this to
 * tell a real change of a parameter from a repeated value.
 */
#include "viewer/appviewer/App_GraphRecords.h"

#include "foundation/LSubject.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphRecordsTest, AxisUnitRecordsDifferInEveryField) {
    SApp_SSIInfo base;
    EXPECT_TRUE(base == SApp_SSIInfo());
    SApp_SSIInfo text = base;
    text.m_yUnitText = L"µm";
    EXPECT_FALSE(text == base);
    SApp_SSIInfo decade = base;
    // Each copy departs from the base in one field, so a comparison that skipped that field would
    // fail here.
    decade.m_xDecade = -6;
    EXPECT_FALSE(decade == base);
    SApp_SSIInfo unit = base;
    ASSERT_TRUE(unit.m_xUnit.SetFromText(L"s"));
    EXPECT_FALSE(unit == base);
}

// As parameters, an equal value leaves the counter alone and another raises it.
TEST(GraphRecordsTest, ParametersCountOnlyRealChanges) {
    CLSubject subject(true);
    const uint32_t info = subject.AddParamTyped<SApp_SSIInfo>(L"SIGraphInfo", SApp_SSIInfo());
    const uint32_t range =
        subject.AddParamTyped<SApp_GlobalRangeParam>(L"GlobalRangeParam", SApp_GlobalRangeParam());
    // Taken after both parameters exist, so the checks below do not depend on what adding them
    // does to the counters.
    const uint32_t infoCount = subject.GetParamChangeCount(info);
    const uint32_t rangeCount = subject.GetParamChangeCount(range);
    subject.SetValue(info, SApp_SSIInfo());
    subject.SetValue(range, SApp_GlobalRangeParam());
    EXPECT_EQ(subject.GetParamChangeCount(info), infoCount);
    EXPECT_EQ(subject.GetParamChangeCount(range), rangeCount);

    SApp_SSIInfo seconds;
    seconds.m_xUnitText = L"s";
    subject.SetValue(info, seconds);
    // Differs from the default record, or the counter would not move.
    subject.SetValue(range, SApp_GlobalRangeParam{0, 0, true});
    EXPECT_EQ(subject.GetParamChangeCount(info), infoCount + 1);
    EXPECT_EQ(subject.GetParamChangeCount(range), rangeCount + 1);
    SApp_SSIInfo read;
    ASSERT_TRUE(subject.GetValue(info, read));
    EXPECT_TRUE(read == seconds);
}

} // namespace
