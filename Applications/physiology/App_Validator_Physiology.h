#pragma once
// The physiology wizard's validator: the application's parameters, the basic and the advanced step, and
// the scan control of the physiology job, which it validates ahead of the steps in every pass. It carries
// out the operator's commands on the job list, the steps and the basic step's prepare mode, keeps the
// shown regions in step with the active job, and owns the evaluation and scan region sets and the event
// table that the views share.

#include "Applications/bleachwizards/App_WizSubValidator_Physiology.h"
#include "Applications/core/App_PhysiologyRecords.h"
#include "Applications/framework/App_Validator_Wizard.h"

#include <memory>

class CApp_ExperimentActionTable;
class CApp_ROISet;

// Which regions the viewer shows ("ROIShowMode").
enum EPhysiology_ROIModes : int32_t { ePhysioROIScan = 1, ePhysioROIEvaluation = 2 };

class CApp_Validator_Physiology : public CApp_Validator_Wizard {
public:
    CApp_Validator_Physiology();
    ~CApp_Validator_Physiology() override;

    bool Initialise() override;
    // One fresh job, nothing active or scanning, the views closed and the run stopped; then the first step.
    bool Reset() override;

    const SPhysiologyParamIds& GetIds() const { return m_ids; }
    CApp_PersistentInformation_Physiology& GetRecord() const { return *m_record; }
    // The page ids of the basic and the advanced step.
    uint32_t GetPageId(EPhysiology_UserMode mode) const { return m_pageIds[mode == ePhysioUserModeAdvanced]; }
    uint32_t GetStepNumber(EPhysiology_UserMode mode) const {
        return m_steps[mode == ePhysioUserModeAdvanced];
    }
    CApp_WizSubValidator_Physio_ScanControl* GetScanControl() const { return m_scanControl.get(); }
    int32_t GetEvaluationSetId() const { return m_evaluationSetId; }
    int32_t GetScanSetId() const { return m_scanSetId; }

protected:
    void Check() override;
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;

private:
    template <typename T> T Read(size_t index, T fallback = T()) const {
        GetSubject()->GetValue(m_ids[index], fallback);
        return fallback;
    }
    template <typename T> void Write(size_t index, const T& value) {
        GetSubject()->SetValue(m_ids[index], value);
    }

    void WriteBackShownRegions();
    void RunCommand();
    void SwitchUserMode(EPhysiology_UserMode mode);
    // The first job takes the instrument's current scan settings.
    void CaptureFirstJob();
    // The job list as "Jobs": one parameter per job, named by its position from 1.
    void RebuildJobList();
    void FollowActiveJob(DWORD activeId);
    void PublishShownRegions(DWORD activeId);

    CApp_PersistentInformation_Physiology* m_record;
    SPhysiologyParamIds m_ids;
    std::unique_ptr<CApp_ROISet> m_evaluationSet;
    std::unique_ptr<CApp_ROISet> m_scanSet;
    std::unique_ptr<CApp_ExperimentActionTable> m_events;
    int32_t m_evaluationSetId = 0;
    int32_t m_scanSetId = 0;
    int32_t m_eventsId = 0;
    std::unique_ptr<CApp_WizSubValidator_Physio_ScanControl> m_scanControl;
    std::array<uint32_t, 2> m_steps{};
    std::array<uint32_t, 2> m_pageIds{1, 2};
    DWORD m_lastShownJob = 0;
};
