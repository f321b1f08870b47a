#pragma once
// The physiology wizard's window, opened from the tree of operations: it owns the wizard's validator and
// the job observer that turns the physiology job's reports into its parameters, builds the pages of the basic
// and the advanced step with their forms, region buttons and scan button bars and the viewer with its region
// overlay, shows the "Intensity Time Graph" clear of the page while its switch is on, writes the
// report, and counts the automatic time update on the frame's timer while a loaded measurement is shown.

#include "Applications/bleachwizards/App_Application_BleachWizard.h"
#include "Applications/framework/EventListDialogDlg.h"
#include "Applications/physiology/App_FormView_Physio_Config_Advanced.h"
#include "Applications/physiology/App_FormView_Physio_Config_Simple.h"
#include "Applications/physiology/App_Validator_Physiology.h"
#include "controls/lists/ListControl.h"

#include <memory>

class CApp_ViewerDecorator_ROI;

class CApp_Application_Physiology : public CApp_Application_BleachWizard {
public:
    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_Physiology(const SApplicationDescription& description);
    ~CApp_Application_Physiology() override;

    CApp_Validator_Physiology* GetValidator() const { return m_validator.get(); }
    CApp_FormView_Physio_Config_Simple* GetSimpleForm() const { return m_simple; }
    CApp_FormView_Physio_Config_Advanced* GetAdvancedForm() const { return m_advanced; }
    CApp_PhysiologyJobObserver* GetJobObserver() const { return m_jobObserver.get(); }
    // The "Event Monitor" of the run, shown while "ShowEventsView" is on.
    CEventListDialogDlg* GetEventMonitor() const { return m_eventMonitor; }
    CApp_ViewerDecorator_ROI* GetRoiDecorator() const { return m_roiDecorator.get(); }
    // The steps' forms with their Start and Stop, then the button column of the viewer beside them: the
    // image window that a run opens goes beside those.
    std::vector<QWidget*> GetControlsWindows() const override;

    static constexpr const wchar_t* kChartTitle = L"Intensity Time Graph";
    static constexpr int kChartHeight = 540;
    // The chart's curves and legend stay readable down to this size.
    static constexpr QSize kLeastChart{500, 400};
    // The main frame closes its instrument-parameter view on this notice while the wizard is open.
    static constexpr UINT kSettingsPanelId = 35007, kSettingsPanelClose = 35312;

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    bool OnApplicationHook() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;
    // Every third tick raises "AutoTimeUpdateCounter" while "AutoTimeUpdate" is on.
    void OnTimerTick() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The running job's time and frame count from the instrument.
    static CPhysioLiveCountThread::Source LiveSource();
    // Ends the run and gives back what the wizard took.
    void ReleaseWizard() override;
    uint32_t Id(size_t index) const { return m_validator->GetIds()[index]; }
    // The chart made on the right half of the screen, 540 high, where that leaves the page, the main
    // window's bars and the image window's buttons in sight; else where the room does so best.
    void FollowChartSwitch();
    // Lays the chart there, for the main window's size now.
    void PlaceChart(CApp_QuantFrameWnd* window);
    // The viewer's image with its regions, then the chart while it is open; nothing for a cancelled file
    // choice or a viewer whose image or regions cannot be read.
    void WriteReport();

    std::unique_ptr<CApp_Validator_Physiology> m_validator;
    std::unique_ptr<CApp_PhysiologyJobObserver> m_jobObserver;
    std::unique_ptr<CApp_ViewerDecorator_ROI> m_roiDecorator;
    QPointer<CApp_FormView_Physio_Config_Simple> m_simple;
    QPointer<CApp_FormView_Physio_Config_Advanced> m_advanced;
    QPointer<CEventListDialogDlg> m_eventMonitor;
    bool m_started = false;
    uint32_t m_ticks = 0;
    // Where the chart was last placed, in screen coordinates.
    QRect m_chartPlaced;
};
