#pragma once
// The FRAP-XT and FLIP wizard tests: the FRAP tests' instrument, manager and message-box recorder with
// the wizard under test on a subject of its own, opened as its application opens it.

#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"

#include <type_traits>

template <class Validator> class BleachWizardTest : public FrapTest {
protected:
    void SetUp() override {
        FrapTest::SetUp();
        CloseWizard();
        OpenBleachWizard();
    }
    void TearDown() override {
        CloseBleachWizard();
        FrapTest::TearDown();
    }

    void OpenBleachWizard() {
        CloseBleachWizard();
        wizardOwner = std::make_unique<CLSubjectOwner>(true);
        wizard = std::make_unique<Validator>();
        ASSERT_TRUE(wizardOwner->GetOwnChangeManager().SetValidator(wizard.get()));
        ASSERT_TRUE(wizard->Initialise());
        Common(SWizardCommonIds::eGlobalResetCount, int32_t(1));
    }
    void CloseBleachWizard() {
        wizard.reset();
        wizardOwner.reset();
    }
    // The record as it was after a reset, and the wizard opened on it.
    void OpenOnResetRecord() {
        CloseBleachWizard();
        FindWizardRecord<std::remove_reference_t<decltype(std::declval<Validator>().GetRecord())>>()->Reset();
        OpenBleachWizard();
    }

    template <typename T> T Value(size_t index) const {
        T value{};
        EXPECT_TRUE(wizardOwner->GetOwnSubject().GetValue(wizard->GetIds()[index], value));
        return value;
    }
    template <typename T> void Put(size_t index, const T& value) {
        wizardOwner->GetFullAccess()->SetValue(wizard->GetIds()[index], value);
    }
    template <typename T> T Common(SWizardCommonIds::EIndex index) const {
        T value{};
        EXPECT_TRUE(wizardOwner->GetOwnSubject().GetValue(wizard->GetCommonIds()[index], value));
        return value;
    }
    template <typename T> void Common(SWizardCommonIds::EIndex index, const T& value) {
        wizardOwner->GetFullAccess()->SetValue(wizard->GetCommonIds()[index], value);
    }
    void Forward() { Common(SWizardCommonIds::eStepButtonCommand, SWizardCommonIds::kCommandNext); }
    void Backward() { Common(SWizardCommonIds::eStepButtonCommand, SWizardCommonIds::kCommandBack); }
    // The step of the index (0 to 3) is current.
    bool IsAt(size_t index) const { return wizard->GetCurrentStep() == wizard->GetStepNumber(index); }
    void JumpTo(size_t index) { Common(SWizardCommonIds::eStepID, wizard->GetStepNumber(index)); }
    // One more validation, as any change of the subject brings.
    void Revalidate() { Common(SWizardCommonIds::eStartProgressCount, ++m_validations); }
    // The scan ends as the scan engine reports it.
    void EndScan() {
        scanner->scanRunning = false;
        Common(SWizardCommonIds::eScanEndCount, Common<int32_t>(SWizardCommonIds::eScanEndCount) + 1);
    }

    std::unique_ptr<CLSubjectOwner> wizardOwner;
    std::unique_ptr<Validator> wizard;

private:
    int32_t m_validations = 0;
};
