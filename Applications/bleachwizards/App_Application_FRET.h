#pragma once
// The FRET acceptor-photobleaching wizard's window, opened from the tree of operations: it owns the
// wizard's validator and the region analysis of the efficiency image, builds the four pages (dyes,
// bleach, scanning, evaluation with its five image views) and carries out the page commands written
// into "DoCommand" once each. The scanner is left as it is when the window closes.

#include "Applications/bleachwizards/App_Application_BleachWizard.h"
#include "Applications/bleachwizards/App_Validator_FRET.h"
#include "Applications/framework/App_Application_Wizard.h"

#include <QPointer>

#include <memory>

class CApp_FormView_FRET_Config;
class CApp_FormView_FRET_Regulator;
class CApp_FormView_FRET_Result;
class CApp_FormView_Progress;
class CApp_QuantCalcROI_FRET_Analyse;
class CApp_ViewerDecorator_ROI;

class CApp_Application_FRET : public CApp_Application_Wizard {
public:
    // The tree's leaf carries the wizard's mode, which the validator gets.
    class SAppDescription : public CApp_Application_BleachWizard::SAppDescription {
    public:
        SAppDescription(const CString& treeId, int32_t mode)
            : CApp_Application_BleachWizard::SAppDescription(treeId), m_mode(mode) {}
        CApp_Application* CreateApplication() const override;
        int32_t GetMode() const { return m_mode; }

    private:
        int32_t m_mode;
    };

    static constexpr UINT kSettingsPanelId = 35007, kSettingsPanelClose = 35312;
    // The titles of the evaluation page's views, in their order.
    static constexpr const wchar_t* kViewTitles[5] = {L"Donor Pre", L"Acceptor Pre", L"Donor Post",
                                                      L"Acceptor Post", L"FRET Eff"};

    CApp_Application_FRET(const SApplicationDescription& description, int32_t mode);
    ~CApp_Application_FRET() override;

    CApp_Validator_FRET* GetValidator() const { return m_validator.get(); }
    int32_t GetMode() const { return m_mode; }
    CApp_FormView_FRET_Config* GetConfigForm() const { return m_config; }
    CApp_FormView_FRET_Regulator* GetRegulatorForm() const { return m_regulator; }
    CApp_FormView_FRET_Result* GetResultForm() const { return m_result; }
    CApp_QuantCalcROI_FRET_Analyse* GetRoiAnalysis() const { return m_roiAnalysis.get(); }
    CApp_ViewerDecorator_ROI* GetRoiDecorator() const { return m_roiDecorator.get(); }

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    void ReleaseWizard() override;
    bool OnApplicationHook() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;

private:
    enum EBar { eSetDonorBar, eRoiBar, eEmptyBar };

    CApp_PageWnd* AddPage(size_t page, const wchar_t* descriptionKey);
    void AddButtonBar(CApp_PageWnd& page, EBar kind);
    void AddLaserView(CApp_PageWnd& page, const wchar_t* helpKey);
    // Registers the form with the wizard's change manager and stacks its window on the page.
    template <class Form> Form* PlaceForm(CApp_PageWnd& page, Form* form);
    void CreateSetDonorPage();
    void CreateBleachPage();
    void CreateScanningPage();
    void CreateEvaluationPage();
    void ExecuteCommand(EFRET_AB_Command command);
    void LoadConfiguration();
    // The report of the measurement the result views show, in a file the operator chooses: the region
    // analysis's images and tables, then the validator's image description; saved and opened only when
    // the analysis wrote its part. Without the measurement's images it says so before a file is asked for.
    void BuildReport();
    // Jumps to the evaluation step, which then works on images already acquired.
    void Evaluate();
    uint32_t FretId(size_t index) const { return m_validator->GetFretIds()[index]; }

    int32_t m_mode;
    std::unique_ptr<CApp_Validator_FRET> m_validator;
    std::unique_ptr<CApp_QuantCalcROI_FRET_Analyse> m_roiAnalysis;
    // Draws the wizard's regions over the efficiency view and makes new ones from drags there.
    std::unique_ptr<CApp_ViewerDecorator_ROI> m_roiDecorator;
    QPointer<CApp_FormView_FRET_Config> m_config;
    QPointer<CApp_FormView_FRET_Regulator> m_regulator;
    QPointer<CApp_FormView_FRET_Result> m_result;
    QPointer<CApp_FormView_Progress> m_progress;
    UINT m_nextFormId = 100;
};
