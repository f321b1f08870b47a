#pragma once
// The FLIP wizard's window, opened from the tree of operations: it owns the wizard's validator, builds
// the four pages (set-up with the bleach frames and period, the two regions with their hint and ROI
// tools, scanning, evaluation with the chart switch, report and save), carries out the page commands
// written into "DoCommand" once each, and gives the scanner back its minimise-time flag, application
// mode and timing-error reporting when it closes.

#include "Applications/bleachwizards/App_Application_BleachWizard.h"
#include "Applications/bleachwizards/App_Validator_FLIP.h"

class CApp_FormView_FLIP_Settings;
class CApp_FormView_FLIP_Result;

class CApp_Application_FLIP : public CApp_Application_BleachWizard {
public:
    class SAppDescription : public CApp_Application_BleachWizard::SAppDescription {
    public:
        using CApp_Application_BleachWizard::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_FLIP(const SApplicationDescription& description);
    ~CApp_Application_FLIP() override;

    CApp_Validator_FLIP* GetValidator() const { return m_validator.get(); }
    CApp_FormView_FLIP_Settings* GetSettings() const { return m_settings; }
    CApp_FormView_FLIP_Result* GetResult() const { return m_result; }

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    void ReleaseWizard() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;

private:
    void SaveConfiguration();
    void BuildReport();
    void ExecuteCommand(EFLIP_Command command);
    uint32_t Id(size_t index) const { return m_validator->GetIds()[index]; }

    std::unique_ptr<CApp_Validator_FLIP> m_validator;
    QPointer<CApp_FormView_FLIP_Settings> m_settings;
    QPointer<CApp_FormView_FLIP_Result> m_result;
};
