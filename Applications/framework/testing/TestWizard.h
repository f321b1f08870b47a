#pragma once
// A wizard of three steps for tests: its validator, step validators whose answers the test sets
// through parameters of the wizard's subject, and (with the application window) a page per step.

#include "Applications/framework/App_Validator_Wizard.h"

// Steps 1, 2 and 3 in this order, all accessible, shown on pages 101, 102 and 103. Step 2 may be
// left forward only while "TestStepTwoDone" is true.
class CTestWizardValidator : public CApp_Validator_Wizard {
public:
    static constexpr uint32_t kFirstPage = 101;

    int GetTableBuilds() const { return m_tableBuilds; }
    uint32_t GetStepTwoDoneId() const { return m_stepTwoDoneId; }
    uint32_t GetPreviewImageId() const { return m_previewImageId; }

protected:
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;

private:
    uint32_t m_stepTwoDoneId = 0;
    uint32_t m_previewImageId = 0;
    int m_tableBuilds = 0;
};

#include "Applications/framework/App_Application_Wizard.h"

#include <QCheckBox>
#include <QLabel>

// The wizard's window: page 101 holds a check box with a hint, page 102 a label and the preview, page
// 103 a label; the view options are the test's.
class CTestWizard : public CApp_Application_Wizard {
public:
    CTestWizard(const SApplicationDescription& description, const SWizardViewOptions& options);

    CTestWizardValidator& GetValidator() { return m_validator; }
    QCheckBox* GetCheckBox() const { return m_checkBox; }
    QLabel* GetHiddenLabel() const { return m_hiddenLabel; }

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    bool CreatePages() override;

private:
    CTestWizardValidator m_validator;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_hiddenLabel = nullptr;
};
