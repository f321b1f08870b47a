#pragma once
// The physiology wizard's validator: the application's parameters, the basic and the advanced step, and
// the scan control of the physiology job, which it validates ahead of the steps in every pass. It carries
// out the operator's commands on the job list, the steps and the basic step's prepare mode, keeps the
// scanner's virtual mode and the scan regions in step with the active job, follows the viewer's image and
// time point, drives the physiology calculation of the intensity time course and keeps the measurement in
// its first image. It owns the evaluation and scan region sets and the event table that the views share.

#include "Applications/bleachwizards/App_WizSubValidator_Physiology.h"
#include "Applications/core/App_PhysiologyRecords.h"
#include "Applications/framework/App_Validator_Wizard.h"

#include <memory>

class CApp_BleachEvaluation;
class CApp_ExperimentActionTable;
class CApp_PhysiologyInstrument;
class CApp_QuantiCalculation_Physiology;
class CApp_ROISet;
class CNDMultiDimImage;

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
    int32_t GetEvaluationSetId() const;
    int32_t GetScanSetId() const { return m_scanSetId; }
    // The image manager's handle of the image the viewer shows.
    LONG GetViewerImageHandle() const { return m_viewerHandle; }
    // Null until the quantification is made.
    CApp_QuantiCalculation_Physiology* GetCalculation() const;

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
    // The step's active setting, with the virtual mode and the scan regions following it; its id.
    DWORD FollowActiveSetting();
    // The scan panels edit the active job's record while there is one.
    void SwitchVirtualMode(DWORD activeId);
    // A newly active job's scan regions are shown; the operator's edits of them go into the job.
    void FollowActiveJob(DWORD activeId);
    // Whether the viewer's image brought another measurement.
    bool FollowViewerImage();
    // A "Physiology" image of another measurement becomes the current one, its stored course loaded;
    // false when the image stays with the current one or belongs to none.
    bool AdoptMeasurement(CNDMultiDimImage& image);
    void FollowTimePosition(CNDMultiDimImage& image, bool running);
    void UpdateQuantification();
    // The evaluation regions the calculation measured at the frame, when it holds any.
    void ShowRegionsOfFrame(CApp_QuantiCalculation_Physiology& calculation, DWORD frame);
    // The measurement's images, in the experiment's order.
    std::vector<CNDMultiDimImage*> MeasurementImages() const;
    void SaveMeasurement();
    void LoadMeasurement();
    void PublishShownRegions(DWORD activeId);

    CApp_PersistentInformation_Physiology* m_record;
    SPhysiologyParamIds m_ids;
    std::shared_ptr<CApp_PhysiologyInstrument> m_instrument;
    std::unique_ptr<CApp_BleachEvaluation> m_evaluation;
    std::unique_ptr<CApp_ROISet> m_scanSet;
    std::unique_ptr<CApp_ExperimentActionTable> m_events;
    int32_t m_scanSetId = 0;
    LONG m_viewerHandle = 0;
    int32_t m_eventsId = 0;
    std::unique_ptr<CApp_WizSubValidator_Physio_ScanControl> m_scanControl;
    std::array<uint32_t, 2> m_steps{};
    std::array<uint32_t, 2> m_pageIds{1, 2};
    DWORD m_lastShownJob = 0;
    uint32_t m_takenScanStamp = 0;
    DWORD m_lastActiveId = 0;
    bool m_noActiveJob = true;
    bool m_firstActivation = true;
    int32_t m_lastFrameEndCount = 0;
    int64_t m_lastFrameShown = -1;
    DWORD m_lastAutoUpdateCount = 0;
};
