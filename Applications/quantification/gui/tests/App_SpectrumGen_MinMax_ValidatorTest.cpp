/*
 * Runs the validator inside a real subject owner and checks how it corrects a set of scaling
 * parameters. The fixture registers the parameters by name and keeps their ids; a test attaches
 * the validator, writes one parameter through full access and reads back what stands once Set has
 * returned. The validator keeps state between validations, so the order of the writes in a test
 * matters.
 */
#include "Applications/quantification/gui/App_SpectrumGen_MinMax_Validator.h"

#include "foundation/LSubjectOwner.h"

#include <gtest/gtest.h>

namespace {

// The scaling dialog's subject as far as the validator reads it.
class MinMaxValidatorTest : public ::testing::Test {
protected:
    MinMaxValidatorTest() : owner(true) {
        CLSubject& subject = owner.GetOwnSubject();
        minimum = subject.AddParamTyped(L"Minimum", 0.0);
        maximum = subject.AddParamTyped(L"Maximum", 0.0);
        unit = subject.AddParamTyped<int32_t>(L"CurrentUnitIndex", 0);
        factor = subject.AddParamTyped(L"Factor", 1.0);
        zoom = subject.AddParamTyped(L"SetZoomScaling", false);
    }
    // Kept out of the constructor so that a test can put values in place before the first
    // validation sees them.
    void Attach() { owner.GetOwnChangeManager().SetValidator(&validator); }
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = owner.GetFullAccess();
        access->SetValue(id, value);
    }
    template <typename T> T Get(uint32_t id) {
        T value{};
        owner.GetOwnSubject().GetValue(id, value);
        return value;
    }

    CLSubjectOwner owner;
    CApp_SpectrumGen_MinMax_Validator validator;
    uint32_t minimum, maximum, unit, factor, zoom;
};

TEST_F(MinMaxValidatorTest, AMinimumAboveTheMaximumRevertsBothLimits) {
    Attach();
    Set(minimum, 5.0);
    EXPECT_EQ(Get<double>(minimum), 0.0) << "no consistent pair yet: both become 0";
    EXPECT_EQ(Get<double>(maximum), 0.0);
    Set(maximum, 8.0);
    Set(minimum, 8.0);
    EXPECT_EQ(Get<double>(minimum), 8.0) << "equal limits stand";
    // 9 lies above the maximum of 8, so both limits go back to the last consistent pair, 8 and 8,
    // and not to 0.
    Set(minimum, 9.0);
    EXPECT_EQ(Get<double>(minimum), 8.0);
    EXPECT_EQ(Get<double>(maximum), 8.0);
}

TEST_F(MinMaxValidatorTest, TheFirstValidationReadsTheUnitFromTheFactor) {
    struct SCase {
        double factor;
        int index;
    };
    for (const SCase& c :
         {SCase{1e-6, 2}, SCase{1e-3, 1}, SCase{1e-9, 3}, SCase{1e-12, 4}, SCase{1e-2, 0}, SCase{0.5, 0},
          SCase{5.0, 0}, SCase{1e3, 0}, SCase{0.0, 0}, SCase{-1e-3, 0}, SCase{1e-15, 4}})
        EXPECT_EQ(CApp_SpectrumGen_MinMax_Validator::UnitIndexOfFactor(c.factor), c.index) << c.factor;

    // Written before Attach, so the first validation meets a factor of 1e-6 beside index 0 and has
    // to move the index to 2.
    owner.GetOwnSubject().SetValue(factor, 1e-6);
    Attach();
    Set(minimum, -1.0);
    EXPECT_EQ(Get<int32_t>(unit), 2);
    EXPECT_EQ(Get<double>(factor), 1e-6) << "the owner's factor stays";
}

TEST_F(MinMaxValidatorTest, EveryPickedUnitSetsItsPowerOfAThousandOnce) {
    Attach();
    // Uses up the first validation, which takes the unit from the factor and not the factor from
    // the unit.
    Set(minimum, -1.0);
    for (int index = 1; index < CApp_SpectrumGen_MinMax_Validator::kUnitCount; ++index) {
        Set(unit, int32_t(index));
        EXPECT_DOUBLE_EQ(Get<double>(factor), CApp_SpectrumGen_MinMax_Validator::FactorOfUnitIndex(index));
    }
    EXPECT_DOUBLE_EQ(Get<double>(factor), 1e-12) << "the last unit is the smallest, not 10^0";
    Set(unit, int32_t(1));
    EXPECT_DOUBLE_EQ(Get<double>(factor), 0.001);
    Set(factor, 0.5); // the owner's factor
    Set(unit, int32_t(1));
    EXPECT_DOUBLE_EQ(Get<double>(factor), 0.5) << "an unchanged index leaves the factor";
}

TEST_F(MinMaxValidatorTest, ChangesAfterTheFirstValidationRaiseTheZoomFlag) {
    Attach();
    Set(maximum, 3.0);
    EXPECT_FALSE(Get<bool>(zoom)) << "the first validation starts the count";
    Set(maximum, 4.0);
    EXPECT_TRUE(Get<bool>(zoom));
}

} // namespace
