#pragma once
// The physiology application's steps. The plain steps do nothing of their own; the scan control, which
// the physiology validator runs ahead of its steps in every pass and never enters, owns the dialogue
// with the physiology job: it makes the job once per program run, starts it when a scanner setting is
// chosen, passes stop, pause and apply on, switches a running job to another setting, logs the job's
// state reports as experiment events and shows the measurement's last image when the job stops.

#include "Applications/core/App_PhysiologyRecords.h"
#include "Applications/framework/App_Validator_Wizard.h"

#include <memory>

class CApp_ExperimentAction;
class CApp_PhysiologyInstrument;
class CMirellJobPhysiologie;

class CApp_WizSubValidator_Physiology : public CApp_WizSubValidator {
public:
    CApp_WizSubValidator_Physiology(uint32_t uiId, const SPhysiologyParamIds& ids,
                                    CApp_PersistentInformation_Physiology& record);

protected:
    template <typename T> T Read(size_t index, T fallback = T()) const {
        GetSubject()->GetValue(m_ids[index], fallback);
        return fallback;
    }
    template <typename T> void Write(size_t index, const T& value) {
        GetSubject()->SetValue(m_ids[index], value);
    }

    SPhysiologyParamIds m_ids;
    CApp_PersistentInformation_Physiology& m_record;
};

class CApp_WizSubValidator_Physio_ScanControl : public CApp_WizSubValidator_Physiology {
public:
    // The measurement kind and the images' role in the job's experiment information.
    static constexpr const wchar_t* kMeasurementKind = L"Physiology";
    static constexpr DWORD kImageRole = 1;
    static constexpr const wchar_t* kScanRunningText =
        L"Continuous Scan is running.\n\nPlease stop this scan before starting a new job.";
    static constexpr const wchar_t* kSafetyInterlockText = L"Safety Interlock activated - no laser light.\n\n"
                                                           L"Please check position of safety interlock, e.g. "
                                                           L"microscope tube exit.";
    static constexpr const wchar_t* kNoRegionText =
        L"No region is drawn in the image.\n\nOK charts a square over the middle of the image; Cancel "
        L"leaves the measurement unstarted, so that the regions can be drawn first.";
    static constexpr const wchar_t* kStoppedByLeavingText =
        L"Leaving the Physiology page has stopped its measurement.\n\nThe frames recorded up to then are "
        L"kept in its live image.";

    // Turns sequential scanning off and keeps it off while it lives; makes the record's job when it has none.
    CApp_WizSubValidator_Physio_ScanControl(uint32_t uiId, const SPhysiologyParamIds& ids,
                                            CApp_PersistentInformation_Physiology& record);
    // Stops the job, which stays in the job list, and frees sequential scanning; a measurement that was
    // running is said to have stopped, as the page goes away with it.
    ~CApp_WizSubValidator_Physio_ScanControl() override;

    // Only reports after this are handled.
    bool Initialise() override;
    bool CanLeaveForward() override { return false; }
    bool IsNextAllowed() override { return false; }

    void StartPhysiologyJob();
    void StopPhysiologyJob();
    // Appended to the event table that "ExperimentActionDescription" names; nothing without one.
    void AddExperimentEvent(const CApp_ExperimentAction& event);
    // An empty evaluation set gets a green square over the middle of the scan format.
    void EnsureQuantificationROI();
    // With no region drawn, says so before the measurement charts that square; false when the operator
    // goes back to draw one.
    bool AcceptsTheDefaultRegion();

    bool IsStarted() const { return m_started; }
    CMirellJobPhysiologie* GetJob() const { return m_job; }

protected:
    void Check() override;

private:
    void RunCommand();
    void HandleJobReport();
    void FollowSettingChoice();
    void ClearTheEvents();
    void SayTheMeasurementStopped();
    // The chosen setting loses its frame count, region scan and triggers before a basic run takes it.
    void PrepareBasicSetting(DWORD settingId);

    std::shared_ptr<CApp_PhysiologyInstrument> m_instrument;
    CMirellJobPhysiologie* m_job = nullptr;
    bool m_started = false;
    DWORD m_lastSettingId = 0;
    uint32_t m_lastReportCount = 0;
};
