/*
 * Drives a wizard validator of three steps through the parameters of a subject and checks what it
 * writes back: the step, its page, the Back button and the consumed commands. The validator sits
 * on the owner's change manager, so the tests expect its answer to be in the subject as soon as a
 * write returns. Commands and requests are plain parameter writes, and a reset is announced by a
 * changed counter. A separate test covers how description maps are compared.
 */
#include "Applications/framework/testing/TestWizard.h"

#include "foundation/LSubjectOwner.h"

#include <gtest/gtest.h>

namespace {

using E = SWizardCommonIds;

class AppValidatorWizardTest : public ::testing::Test {
protected:
    // The validator is set on the change manager before it is initialised, and both must succeed,
    // since the helpers below look up their parameters through the validator's ids.
    void SetUp() override {
        ASSERT_TRUE(owner.GetOwnChangeManager().SetValidator(&validator));
        ASSERT_TRUE(validator.Initialise());
        // As the manager's counter, which starts at 1.
        Set(E::eGlobalResetCount, int32_t(1));
    }
    // A failed read is recorded as a test failure and gives the type's default value, so the test
    // goes on.
    template <typename T> T Get(E::EIndex index) {
        T value{};
        EXPECT_TRUE(owner.GetOwnSubject().GetValue(validator.GetCommonIds()[index], value));
        return value;
    }
    template <typename T> void Set(E::EIndex index, const T& value) {
        owner.GetFullAccess()->SetValue(validator.GetCommonIds()[index], value);
    }
    void Press(int32_t command) { Set(E::eStepButtonCommand, command); }
    void Next() { Press(E::kCommandNext); }
    uint32_t Step() { return Get<uint32_t>(E::eStepID); }

    CLSubjectOwner owner{true};
    CTestWizardValidator validator;
};

TEST_F(AppValidatorWizardTest, BackIsDisabledAtTheFirstStepAndRestartsFromTheThird) {
    EXPECT_EQ(Step(), 1u);
    EXPECT_EQ(Get<uint32_t>(E::eUserInterfaceID), CTestWizardValidator::kFirstPage);
    EXPECT_FALSE(Get<bool>(E::eBackAllowed));
    EXPECT_EQ(Get<CString>(E::eBackText), CString(L"Back"));
    // Steps 1 to 3 belong to pages 101 to 103; a step's page is its number plus 100.
    EXPECT_EQ(Get<std::vector<uint32_t>>(E::eAccessableStepTable), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ((Get<std::map<uint32_t, uint32_t>>(E::eStepUILinkTable)),
              (std::map<uint32_t, uint32_t>{{1, 101}, {2, 102}, {3, 103}}));

    Next();
    EXPECT_EQ(Step(), 2u);
    EXPECT_TRUE(Get<bool>(E::eBackAllowed));
    EXPECT_EQ(Get<CString>(E::eBackText), CString(L"Back"));
    Next();
    EXPECT_EQ(Step(), 3u);
    EXPECT_EQ(Get<uint32_t>(E::eUserInterfaceID), 103u);
    EXPECT_EQ(Get<CString>(E::eBackText), CString(L"Restart"));

    Next();
    EXPECT_EQ(Step(), 3u) << "Next at the last step keeps it";
    // The command is taken back to 0 even when the step cannot move, so the next press is a
    // changed value again.
    EXPECT_EQ(Get<int32_t>(E::eStepButtonCommand), 0);

    // From the third step the button leads straight to step 1, not to step 2, in keeping with its
    // text "Restart".
    Press(E::kCommandBack);
    EXPECT_EQ(Step(), 1u);
    EXPECT_FALSE(Get<bool>(E::eBackAllowed));
    EXPECT_EQ(Get<CString>(E::eBackText), CString(L"Back"));
}

TEST_F(AppValidatorWizardTest, ARunRequestAdvancesLikeNextAndIsClearedAfterwards) {
    Set(E::eDoRun, true);
    EXPECT_EQ(Step(), 2u);
    EXPECT_FALSE(Get<bool>(E::eDoRun));
    // An unrelated write starts another validation. If the run request were still pending, this
    // would move the wizard on to step 3.
    owner.GetFullAccess()->SetValueByName(L"TestStepTwoDone", false);
    EXPECT_EQ(Step(), 2u) << "nothing asks to advance";
}

TEST_F(AppValidatorWizardTest, AStepRefusingToBeLeftKeepsItsStepAndConsumesTheCommand) {
    // The condition is already false before step 2 is entered: it holds back leaving the step, not
    // entering it.
    owner.GetFullAccess()->SetValue(validator.GetStepTwoDoneId(), false);
    Next();
    ASSERT_EQ(Step(), 2u);
    Next();
    EXPECT_EQ(Step(), 2u);
    EXPECT_EQ(Get<int32_t>(E::eStepButtonCommand), 0);
    owner.GetFullAccess()->SetValue(validator.GetStepTwoDoneId(), true);
    EXPECT_EQ(Step(), 2u) << "the refused Next does not come back later";
    Next();
    EXPECT_EQ(Step(), 3u);
}

TEST_F(AppValidatorWizardTest, AGlobalResetReturnsToTheFirstStepFromAnyStepAndRebuildsTheTables) {
    // The rounds start from steps 1, 2 and 3; each ends at step 1, from where the next one
    // advances. In the first round the step does not move at all, so there the table count alone
    // shows that the reset took place.
    for (int advance = 0; advance < 3; ++advance) {
        for (int i = 0; i < advance; ++i)
            Next();
        ASSERT_EQ(Step(), uint32_t(1 + advance));
        const int builds = validator.GetTableBuilds();
        // What counts is that the number differs from the last one seen, so it is raised from its
        // present value.
        Set(E::eGlobalResetCount, Get<int32_t>(E::eGlobalResetCount) + 1);
        EXPECT_EQ(Step(), 1u) << "from step " << 1 + advance;
        EXPECT_GT(validator.GetTableBuilds(), builds);
        const int afterReset = validator.GetTableBuilds();
        owner.GetOwnChangeManager().Update();
        // The factor is 2, 3 and 4 in the three rounds, so each write is a real change and causes
        // a validation, which must not take the old reset for a new one.
        Set(E::eZoomFactor, 2.0 + advance);
        EXPECT_EQ(validator.GetTableBuilds(), afterReset) << "the new count is taken over";
    }
}

TEST_F(AppValidatorWizardTest, AnotherStepIdWrittenSelectsThatStep) {
    Set(E::eStepID, uint32_t(3));
    EXPECT_EQ(Step(), 3u);
    Set(E::eStepID, uint32_t(7));
    EXPECT_EQ(Step(), 3u) << "a step without validator cannot be entered";
}

TEST(AppWizUIDescriptionMapTest, AHintDifferingInHeightIsAChange) {
    CApp_Wiz_UI_DescriptionMap first;
    first[101].text = L"Choose";
    first[101].hints.push_back({nullptr, L"tip", 0, 20});
    CApp_Wiz_UI_DescriptionMap second = first;
    EXPECT_EQ(first, second);
    // The hints now differ in height alone, 21 against 20; a comparison that skipped the height
    // would call the maps equal.
    second[101].hints[0].height = 21;
    EXPECT_FALSE(first == second);

    CLSubjectOwner owner(true);
    const uint32_t id = owner.GetOwnSubject().AddParamTyped(L"WizardValUIList", first);
    const uint32_t before = owner.GetOwnSubject().GetParamChangeCount(id);
    // Writing an equal value leaves the change count alone, so a field missing from the comparison
    // would keep a real change from being noticed.
    owner.GetOwnSubject().SetValue(id, first);
    EXPECT_EQ(owner.GetOwnSubject().GetParamChangeCount(id), before);
    owner.GetOwnSubject().SetValue(id, second);
    EXPECT_NE(owner.GetOwnSubject().GetParamChangeCount(id), before);
}

} // namespace
