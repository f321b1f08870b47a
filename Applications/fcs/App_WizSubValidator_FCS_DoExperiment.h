#pragma once
// The experiment step of the FCS wizard: on entering it turns the measurement point, or every point of
// the list, into a bleach ROI, asks the application for a snapshot and starts the measurement thread;
// while it runs the Back button reads "Stop" and Next is not allowed. Leaving stops the thread and
// clears the triggers.

#include "Applications/fcs/App_WizSubValidator_FCS.h"
#include "Applications/fcs/FcsPoints.h"

#include <memory>

class CApp_FCSBleacherThread;
class CModelHardware;

class CApp_WizSubValidator_FCS_DoExperiment : public CApp_WizSubValidator_FCS {
public:
    CApp_WizSubValidator_FCS_DoExperiment(uint32_t uiId, const SFcsParamIds& ids,
                                          const SWizardCommonIds& common,
                                          CApp_PersistentInformation_FCS* persistent);
    ~CApp_WizSubValidator_FCS_DoExperiment() override;

    // Measurement wheel to 2, then the measurement; the answer is whether the thread started.
    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    // "Stop" on the Back button; never Next.
    bool IsNextAllowed() override;

    // The point as a bleach ROI of the bleacher, its time in milliseconds; index 0 empties the
    // bleacher's ROIs first. False without a bleach model.
    bool AddBleachPoint(const FcsPoints::SBleachPoint& point, int index);
    // `Time` in seconds, from the unit chosen with it.
    static double DurationSeconds(double time, const CString& units);

    CApp_FCSBleacherThread* GetThread() const { return m_thread.get(); }

protected:
    void Check() override;

private:
    bool RunMeasurement();
    void ClearTriggers();

    CModelHardware* m_hardware;
    double m_time = 0.0;
    CString m_units;
    std::unique_ptr<CApp_FCSBleacherThread> m_thread;
};
