#pragma once
// The FRET sensitized-emission wizard's window, opened from the tree of operations: it owns the
// wizard's validator, the ROI decorator of its image view, the job observer behind "IsJobRunning", the
// " Image Options" dialog and the efficiency graph window; it builds the four pages (dyes, acquisition,
// calibration, calculation) with the image view and the FRET and efficiency previews, runs the page
// commands written into "DoCommand" once each, and follows its two own buttons, "FRET Sequence" and
// "FRET Series". The scanner is left as it is when the window closes.

#include "Applications/bleachwizards/App_Application_BleachWizard.h"
#include "Applications/bleachwizards/App_Validator_FRET_SEM.h"

#include <QPointer>

#include <memory>

enum EFRET_SEM_Command : int32_t;
class CApp_Dialog_FRET_SEM_ImagesProp;
class CApp_FormView_FRET_SEM_Acquisition;
class CApp_FormView_FRET_SEM_Calc;
class CApp_FormView_FRET_SEM_Calib;
class CApp_FormView_FRET_SEM_Config;
class CApp_JopFinishedObserver;
class CApp_ViewerDecorator_ROI;

class CApp_Application_FRET_SEM : public CApp_Application_BleachWizard {
public:
    class SAppDescription : public CApp_Application_BleachWizard::SAppDescription {
    public:
        using CApp_Application_BleachWizard::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    static constexpr UINT kSeriesButtonId = 1012, kSequenceButtonId = 1015;
    static constexpr UINT kSettingsPanelId = 35007, kSettingsPanelClose = 35312;
    // The titles of the image view and the two previews.
    static constexpr const wchar_t* kViewTitle = L"View";
    static constexpr const wchar_t* kFretTitle = L"FRET";
    static constexpr const wchar_t* kEfficiencyTitle = L"Efficiency";
    static constexpr const wchar_t* kGraphTitle = L"FRET Sensitized Emission Efficiency Graph";

    // What makes the image options dialog; null stands for a dialog that cannot be made.
    using ImagesDialogMaker = std::unique_ptr<CApp_Dialog_FRET_SEM_ImagesProp> (*)();
    // Replaces the maker of the windows opened from now on and answers the one before.
    static ImagesDialogMaker SetImagesDialogMaker(ImagesDialogMaker maker);

    explicit CApp_Application_FRET_SEM(const SApplicationDescription& description);
    ~CApp_Application_FRET_SEM() override;

    // The notification of an own button: a press starts the series or the sequence, a release that
    // leaves the button unchecked stops it; other codes change nothing. Answers 0.
    LRESULT OnNotify(UINT controlId, UINT code);
    // The FRET (or efficiency) image of the image the wizard's view shows, added to the active
    // viewer's experiment as "FRET_Image_NN" ("FRET_Efficiency_NN") with the "P.Color 4" table.
    void ComputeImage(bool efficiency);
    // The report chosen in the save dialog (never over an existing one): the validator's part and the
    // chart of an open graph window; the calibration file beside it as ".tqn"; then the report opens.
    // Without a valid image it says so before a file is asked for.
    void BuildReport();

    CApp_Validator_FRET_SEM* GetValidator() const { return m_validator.get(); }
    CApp_ViewerDecorator_ROI* GetRoiDecorator() const { return m_roiDecorator.get(); }
    CApp_Dialog_FRET_SEM_ImagesProp* GetImagesDialog() const { return m_imagesDialog.get(); }
    CApp_Button_Container_List* GetSeriesBar() const { return m_seriesBar; }
    CApp_Button_Container_List* GetAcquisitionBar() const { return m_acquisitionBar; }
    UINT GetLastButton() const { return m_lastButton; }
    CApp_FormView_FRET_SEM_Config* GetConfigForm() const { return m_config; }
    CApp_FormView_FRET_SEM_Acquisition* GetAcquisitionForm() const { return m_acquisition; }
    CApp_FormView_FRET_SEM_Calib* GetCalibrationForm() const { return m_calibration; }
    CApp_FormView_FRET_SEM_Calc* GetCalculationForm() const { return m_calculation; }

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    void ReleaseWizard() override;
    bool OnApplicationHook() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;
    bool event(QEvent* event) override;

private:
    void CreateSetDonorPage();
    void CreateAcquisitionPage();
    void CreateCalibrationPage();
    void CreateCalculationPage();
    void CreateViews();
    void CreateImagesDialog();
    void ExecuteCommand(EFRET_SEM_Command command);
    // The calibration file chosen in the open or save dialog; Cancel does nothing.
    void LoadCalibrationFile();
    void SaveCalibrationFile();
    void ShowOwnButtons();
    template <typename T> T Value(size_t index, T fallback = T()) {
        GetOwnSubject().GetValue(SemId(index), fallback);
        return fallback;
    }
    uint32_t SemId(size_t index) const { return m_validator->GetSemIds()[index]; }

    std::unique_ptr<CApp_Validator_FRET_SEM> m_validator;
    std::unique_ptr<CApp_ViewerDecorator_ROI> m_roiDecorator;
    std::unique_ptr<CApp_JopFinishedObserver> m_jobObserver;
    std::unique_ptr<CApp_Dialog_FRET_SEM_ImagesProp> m_imagesDialog;
    QPointer<CApp_Button_Container_List> m_seriesBar;
    QPointer<CApp_Button_Container_List> m_acquisitionBar;
    QPointer<CApp_FormView_FRET_SEM_Config> m_config;
    QPointer<CApp_FormView_FRET_SEM_Acquisition> m_acquisition;
    QPointer<CApp_FormView_FRET_SEM_Calib> m_calibration;
    QPointer<CApp_FormView_FRET_SEM_Calc> m_calculation;
    UINT m_lastButton = 0;
};
