/*
 * Checks the dial that shows and changes an image's rotation: its angle arithmetic, its search for
 * the rotator's record in a filter setting, and its life inside a viewer context. The first two
 * are static functions tested with plain values; the rest builds indicators with a square as their
 * shape and looks at what a missing context, a copy or a renewal does to them.
 */
#include "viewer/miv/MIVROIRotationIndicator.h"

#include "automation/core/FilterSetting.h"
#include "platform/testing/HermeticTest.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/PSRepParametric.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

class MIVROIRotationIndicatorTest : public platform::testing::HermeticTest {};

// The turn is brought into half a circle either way, subtracted from the current angle, held
// within the limits and cut to five decimals. For a turn of 270 degrees at angle 10, 270 counts as
// -90, 10 + 90 = 100, and a maximum of 95 makes it 95. Cutting goes towards zero: 12.3456789 gives
// 12.34567, where rounding would give 12.34568.
TEST_F(MIVROIRotationIndicatorTest, TheRotatorTurnsTheOtherWayWithinItsRangeToFiveDecimals) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        double turn, current, minimum, maximum, target;
    };
    const Case cases[] = {
        {pi / 2, 10, -170, 170, -80},         {pi / 2, 10, -45, 45, -45}, // the lowest angle is higher
        {3 * pi / 2, 10, -170, 170, 100},                                 // 270 degrees count as -90
        {3 * pi / 2, 10, -170, 95, 95},       {-5 * pi / 2, 0, -170, 170, 90},
        {0, 12.3456789, -180, 180, 12.34567}, {0, -12.3456789, -180, 180, -12.34567},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CMIVROIRotationIndicator::RotatorTarget(c.turn, c.current, c.minimum, c.maximum),
                    c.target, 1e-9)
            << c.turn << " " << c.current;
}

TEST_F(MIVROIRotationIndicatorTest, TheImagesRotationIsTheFirstRecordOfARotatorClassWithThatVeryName) {
    const auto record = [](const wchar_t* className, const wchar_t* object, const wchar_t* name,
                           double value) {
        CFilterSettingRecord r;
        r.m_csClassName = className;
        r.m_csObjectName = object;
        r.m_csAttribute = name;
        r.m_Variant = COleVariant(value);
        return r;
    };
    const auto find = [](const CFilterSetting& setting, const wchar_t* name) {
        CLVariant value;
        // Stays -1 when no record matches; the records hold 1 to 4, so the two cannot be confused.
        double found = -1;
        if (CMIVROIRotationIndicator::FindRotatorRecord(setting, name, value))
            value.GetAsDouble(found);
        return found;
    };
    CFilterSetting setting;
    EXPECT_EQ(find(setting, L"Scan Rotation"), -1) << "no record";
    setting.AddRecord(record(L"CRotator", L"A", L"scan rotation", 1));
    setting.AddRecord(record(L"CAotf", L"B", L"Scan Rotation", 2));
    EXPECT_EQ(find(setting, L"Scan Rotation"), -1) << "another letter case or another class";
    setting.AddRecord(record(L"ACRotatorKind", L"C", L"Scan Rotation", 3));
    setting.AddRecord(record(L"CRotator", L"D", L"Scan Rotation", 4)); // walked after the first
    EXPECT_EQ(find(setting, L"Scan Rotation"), 3) << "the class name holds CRotator; the first one counts";
}

// No context is set here, so there is neither an image nor a rotator to ask.
TEST_F(MIVROIRotationIndicatorTest, WithoutRotatorOrImageOnlyTheShapeTurnsAndTheDefaultsAnswer) {
    CMIVROIRotationIndicator indicator;
    indicator.SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
    const double quarter[3] = {std::numbers::pi / 2, 0, 0};
    indicator.Rotate(quarter);
    EXPECT_NEAR(indicator.GetRotation()[0], std::numbers::pi / 2, 1e-12);
    EXPECT_FALSE(indicator.IsScaleShown());
    EXPECT_EQ(indicator.GetCurrentAngle(), 0.0);
    EXPECT_EQ(indicator.GetMaxAngle(), 0.0);
    EXPECT_EQ(indicator.GetMinAngle(), 0.0);
    EXPECT_EQ(indicator.GetAngleOffset(), 0.0);
    EXPECT_EQ(indicator.GetRotationDirection(), 1);
    EXPECT_EQ(indicator.GetImageFactor(), 1.0);
}

TEST_F(MIVROIRotationIndicatorTest, ACopyKeepsTheContext) {
    CMIVContext context;
    CMIVROIRotationIndicator indicator;
    indicator.SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
    indicator.SetContext(&context);
    CMIVROIRotationIndicator copy;
    ASSERT_TRUE(indicator.CopyTo(copy));
    EXPECT_EQ(copy.GetMIVContext(), &context);
}

TEST_F(MIVROIRotationIndicatorTest, EveryRenewalPutsOneFreshDialOfTheContextIntoTheScanFieldSet) {
    CMIVROIRotationIndicator::Install();
    CMIVContext context;
    CROIContainer& set = *context.GetROISet(e_ROISET_SCANFIELDDIRECTION)->GetContainer();
    // The second pass shows that a renewal replaces the dial of the first; adding to it would give
    // a count of 2.
    for (int renewal = 0; renewal < 2; ++renewal) {
        context.RenewRotationIndicator();
        ASSERT_EQ(set.GetROICount(), 1) << renewal;
        auto* dial = dynamic_cast<CMIVROIRotationIndicator*>(set.GetROIs()->GetHead());
        ASSERT_NE(dial, nullptr);
        EXPECT_EQ(dial->GetMIVContext(), &context);
        EXPECT_NE(dial, context.GetRotationIndicator()) << "a copy, not the embedded one";
    }
    // The creator is static and outlives this context, so it is taken out again for later tests.
    CMIVContext::SetRotationIndicatorCreator(nullptr);
}

} // namespace
