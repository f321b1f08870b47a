#pragma once
// The FRAP-XT wizard's window, opened from the tree of operations: it owns the wizard's validator, builds
// the four pages (set-up with the load and evaluate buttons, bleach with the line counts and durations,
// scanning, evaluation) with their button bars, carries out the page commands written into
// "DoCommand" once each, and gives the scanner back its minimise-time flag, application mode and
// timing-error reporting when it closes (zoom-in, fast mode, scan direction and sequences stay).

#include "Applications/bleachwizards/App_Application_BleachWizard.h"
#include "Applications/bleachwizards/App_Validator_FRAPXT.h"

class CApp_FormView_FRAPXT_Result;
class CApp_FormView_FRAPXT_Settings;

class CApp_Application_FRAPXT : public CApp_Application_BleachWizard {
public:
    class SAppDescription : public CApp_Application_BleachWizard::SAppDescription {
    public:
        using CApp_Application_BleachWizard::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_FRAPXT(const SApplicationDescription& description);
    ~CApp_Application_FRAPXT() override;

    CApp_Validator_FRAPXT* GetValidator() const { return m_validator.get(); }
    CApp_FormView_FRAPXT_Settings* GetSettings() const { return m_settings; }
    CApp_FormView_FRAPXT_Result* GetResult() const { return m_result; }

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    void ReleaseWizard() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;

private:
    void SaveConfiguration();
    void BuildReport();
    void ExecuteCommand(EFRAP_Command command);
    uint32_t Id(size_t index) const { return m_validator->GetIds()[index]; }

    std::unique_ptr<CApp_Validator_FRAPXT> m_validator;
    QPointer<CApp_FormView_FRAPXT_Settings> m_settings;
    QPointer<CApp_FormView_FRAPXT_Result> m_result;
};
