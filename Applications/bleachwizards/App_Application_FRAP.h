#pragma once
// The FRAP wizard's window, opened from the tree of operations: it owns the wizard's validator, builds
// the four pages (set-up, bleach, scanning, evaluation) with their button bars and switches, carries out
// the page commands written into "DoCommand" once each, and gives the scanner back its ordinary state
// when it closes.

#include "Applications/bleachwizards/App_Application_BleachWizard.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Result.h"
#include "Applications/bleachwizards/App_Validator_FRAP.h"

#include <QPointer>

#include <memory>
#include <vector>

class CApp_FormViewCheckBox;

class CApp_Application_FRAP : public CApp_Application_BleachWizard {
public:
    class SAppDescription : public CApp_Application_BleachWizard::SAppDescription {
    public:
        using CApp_Application_BleachWizard::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    // The bleach page's button that opens the laser-line configuration.
    static constexpr UINT kConfigButtonId = 35109;
    // The notice that closes the instrument-parameter-settings window once the pages are built.
    static constexpr UINT kSettingsPanelId = 35007, kSettingsPanelClose = 35312;
    // The button bars by page: set-up, bleach, evaluation.
    enum EButtonBar { eSetUpBar = 0, eBleachBar = 1, eEvaluationBar = 4 };

    explicit CApp_Application_FRAP(const SApplicationDescription& description);
    ~CApp_Application_FRAP() override;

    CApp_Validator_FRAP* GetValidator() const { return m_validator.get(); }
    // The bleach page's button bar; null before the pages exist.
    CApp_Button_Container_List* GetRoiButtonBar() const { return m_roiButtons; }
    // The evaluation page's result form; null before the pages exist.
    CApp_FormView_FRAP_Result* GetResultForm() const { return m_result; }

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    void ReleaseWizard() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;

private:
    using CApp_Application_BleachWizard::CreateButtonBar;
    CApp_Button_Container_List* CreateButtonBar(CApp_PageWnd& page, EButtonBar kind);
    void ExecuteCommand(EFRAP_Command command);
    // Chooses a saved configuration in the load dialog; the set-up step reads it while it is current.
    void LoadConfiguration();
    // Jumps to the evaluation step, which then works on images already acquired.
    void Evaluate();
    // The XML report of the measurement whose image the viewer shows: its pictures, the validator's
    // description of the scans and the statistics, opened once written. Without the measurement's
    // images it says so before a file is asked for.
    void BuildReport();
    // The configuration under a name the operator types, in the user's FRAP configuration folder.
    void SaveConfiguration();
    // A picture of the measurement for the report, under its title there.
    struct SReportPicture {
        CNDMultiDimImage* image = nullptr;
        const wchar_t* title = nullptr;
    };
    // The pictures of the FRAP measurement the viewer shows, none when it shows another image; false
    // when the measurement's series are incomplete.
    bool FindShownMeasurementPictures(std::vector<SReportPicture>& pictures);
    void AddPicturesToReport(CApp_Report& report, const KetraVessamo::CXML_DOMNode& brief,
                             const std::vector<SReportPicture>& pictures);
    void ShowConfigButton();
    uint32_t FrapId(size_t index) const { return m_validator->GetFrapIds()[index]; }

    std::unique_ptr<CApp_Validator_FRAP> m_validator;
    QPointer<CApp_Button_Container_List> m_roiButtons;
    QPointer<CApp_FormView_FRAP_Result> m_result;
};
