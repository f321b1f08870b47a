#pragma once
// The physiology wizard's window, opened from the tree of operations: it owns the wizard's validator and
// the job observer that turns the physiology job's reports into its parameters, builds the pages of the basic
// and the advanced step with their forms, region buttons and scan button bars, and counts the automatic time
// update on the frame's timer while a loaded measurement is shown.

#include "Applications/bleachwizards/App_Application_BleachWizard.h"
#include "Applications/framework/EventListDialogDlg.h"
#include "Applications/physiology/App_FormView_Physio_Config_Advanced.h"
#include "Applications/physiology/App_FormView_Physio_Config_Simple.h"
#include "Applications/physiology/App_Validator_Physiology.h"
#include "controls/lists/ListControl.h"

#include <atomic>
#include <memory>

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

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    bool OnApplicationHook() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;
    // Every third tick raises "AutoTimeUpdateCounter" while "AutoTimeUpdate" is on.
    void OnTimerTick() override;

private:
    // The running job's time from the instrument and its frame count from the job's last report.
    CPhysioLiveCountThread::Source LiveSource();
    uint32_t Id(size_t index) const { return m_validator->GetIds()[index]; }

    std::unique_ptr<CApp_Validator_Physiology> m_validator;
    std::unique_ptr<CApp_PhysiologyJobObserver> m_jobObserver;
    QPointer<CApp_FormView_Physio_Config_Simple> m_simple;
    QPointer<CApp_FormView_Physio_Config_Advanced> m_advanced;
    QPointer<CEventListDialogDlg> m_eventMonitor;
    bool m_started = false;
    uint32_t m_ticks = 0;
    // Written on the GUI thread, read by the forms' live clocks.
    std::shared_ptr<std::atomic<uint32_t>> m_liveFrames = std::make_shared<std::atomic<uint32_t>>(0);
};
