/*
 * Checks that parameters travel unchanged between a CLSubject and a plain variable, and when a
 * write counts as a change. A TCValueExchanger ties together a name, a default and the address of
 * a variable: AddDefault puts the default into the subject under that name, and ReadValue copies
 * the subject's value into the variable. The parameter must be added first, as ReadValue fails for
 * a name the subject lacks. The later tests set linear transform maps on the subject directly and
 * watch its change counters.
 */
#include "imagetools/framework/core/ValueExchanger.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/LinearTransform.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

CQuantity Metres(double value) {
    // The unit is a default CUnit each time, so two quantities made here differ in their value
    // alone.
    return CQuantity(value, CUnit());
}

// The parameter types of the descriptors: each must come back unchanged through its subject.
template <typename T> struct SExchangeCase {
    // The two values must differ, or a read that does nothing would pass.
    T defaultValue;
    T other;
};

template <typename T> void ExpectRoundTrip(const SExchangeCase<T>& exchange) {
    // Starting from the other value makes the first read visible: the variable must change to the
    // default, and back again after SetValueByName.
    T variable = exchange.other;
    TCValueExchanger<T> exchanger(L"Value", exchange.defaultValue, &variable);
    CLSubject subject(true);
    ASSERT_TRUE(exchanger.AddDefault(subject));
    EXPECT_FALSE(exchanger.AddDefault(subject)) << "a name is added once";
    ASSERT_TRUE(exchanger.ReadValue(subject));
    EXPECT_TRUE(variable == exchange.defaultValue);
    ASSERT_TRUE(subject.SetValueByName(CString(L"Value"), exchange.other));
    ASSERT_TRUE(exchanger.ReadValue(subject));
    EXPECT_TRUE(variable == exchange.other);
}

TEST(ValueExchangerTest, EveryParameterTypeReadsBackWhatItsSubjectHolds) {
    CChannelCrossTalkManipulationMatrix single(1, 1);
    single.Set(1, 1, 0.5);
    ExpectRoundTrip<EITProjectionTyp>({EITProjectionTyp(1), EITProjectionTyp(5)});
    ExpectRoundTrip<EITRotationOptionTyp>({eITCRotateHalfTurn, eITCRotateFreeAngle});
    ExpectRoundTrip<EITTopoMethod>({eMaximumIntensity, eCenterOfMass});
    ExpectRoundTrip<int>({3, -7});
    ExpectRoundTrip<CChannelCrossTalkManipulationMatrix>({single, CChannelCrossTalkManipulationMatrix(3, 2)});
    // The same strings in another order must count as a different value.
    ExpectRoundTrip<std::vector<CString>>({{L"a", L"b"}, {L"b", L"a"}});
    ExpectRoundTrip<CLinearTransformMap>({{{CNDDegreeOfFreedom(1), {Metres(0), Metres(1e-4)}}},
                                          {{CNDDegreeOfFreedom(3), {Metres(-1), Metres(1)}}}});
    ExpectRoundTrip<std::vector<std::map<CNDDegreeOfFreedom, int>>>(
        {{{{CNDDegreeOfFreedom(1), 4}}, {{CNDDegreeOfFreedom(2), 0}}},
         {{{CNDDegreeOfFreedom(2), 0}}, {{CNDDegreeOfFreedom(1), 4}}}});
}

TEST(ValueExchangerTest, AMissingParameterOrAnotherTypeLeavesTheVariableUnchanged) {
    EITProjectionTyp projection = EITProjectionTyp(2);
    TCValueExchanger<EITProjectionTyp> exchanger(L"Projection_Option", EITProjectionTyp(0), &projection);
    CLSubject subject(true);
    EXPECT_FALSE(exchanger.ReadValue(subject));
    // The name now exists but holds an int, and the read fails instead of converting it. The
    // variable's 2 differs from both the default 0 and the stored 1, so a write of either would
    // show.
    subject.AddParamTyped(CString(L"Projection_Option"), 1);
    EXPECT_FALSE(exchanger.ReadValue(subject));
    EXPECT_EQ(projection, EITProjectionTyp(2));
}

TEST(ValueExchangerTest, ALockedSubjectRefusesTheDefault) {
    int variable = 0;
    TCValueExchanger<int> exchanger(L"Count", 4, &variable);
    CLSubject subject(true);
    subject.SetLocked(true);
    // The refused default leaves no parameter behind, so the read fails as well.
    EXPECT_FALSE(exchanger.AddDefault(subject));
    EXPECT_FALSE(exchanger.ReadValue(subject));
}

// Change counters tell observers and results that a parameter moved; an equal value must not move them.
TEST(LinearTransformTest, OnlyADifferingMapCountsAChange) {
    const CLinearTransformMap map{{CNDDegreeOfFreedom(1), {Metres(0), Metres(2e-4)}},
                                  {CNDDegreeOfFreedom(3), {Metres(0), Metres(5e-6)}}};
    CLSubject subject(true);
    const uint32_t id = subject.AddParamTyped(CString(L"LinTransMap"), map);
    ASSERT_NE(id, 0u);
    // The counters are read after the add, so that only the writes below are measured.
    const uint32_t paramCount = subject.GetParamChangeCount(id);
    const uint32_t subjectCount = subject.GetValueChangeCount();

    // A separate copy is passed, so equality has to be judged by content and not by address.
    ASSERT_TRUE(subject.SetValue(id, CLinearTransformMap(map)));
    EXPECT_EQ(subject.GetParamChangeCount(id), paramCount);
    EXPECT_EQ(subject.GetValueChangeCount(), subjectCount);

    CLinearTransformMap moved = map;
    // Only the upper end of one entry moves, from 5e-6 to 6e-6, and that is enough to count.
    moved[CNDDegreeOfFreedom(3)] = CLinearTransform(Metres(0), Metres(6e-6));
    ASSERT_TRUE(subject.SetValue(id, moved));
    EXPECT_GT(subject.GetParamChangeCount(id), paramCount);
    EXPECT_GT(subject.GetValueChangeCount(), subjectCount);
}

TEST(LinearTransformTest, TransformsAreEqualOnlyWithBothEndsEqual) {
    const CLinearTransform transform(Metres(0), Metres(1));
    EXPECT_TRUE(transform == CLinearTransform(Metres(0), Metres(1)));
    EXPECT_FALSE(transform == CLinearTransform(Metres(0), Metres(2)));
    EXPECT_FALSE(transform == CLinearTransform(Metres(1), Metres(1)));
    EXPECT_EQ(transform.GetMaximum().GetValue(), 1.0);
}

} // namespace
