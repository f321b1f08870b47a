#pragma once
// Bridges from the job messages, published on the job thread, to parameters of an application's
// subject, written on the GUI thread by decoupled delivery: the physiology job's state reports, and
// whether a scan job runs (prepared until the jobs finish).

#include "foundation/LObserver.h"
#include "foundation/LSubscriber.h"

#include <cstdint>

// "PhysioScanMode" of the physiology application.
enum EPhysiology_ScanModes : int32_t { ePhysioScanIdle = 1, ePhysioScanRunning = 2, ePhysioScanPaused = 3 };

class CApp_PhysiologyJobObserver : public CLSubscriber, public CLObserver {
public:
    // The physiology job's last state report ("PhysiologyJobInfo"); all 0 before the first.
    struct SPhysiologyJobInfo {
        uint32_t previousJob = 0;
        // The setting the job runs now; 0 when none.
        uint32_t currentJob = 0;
        uint32_t frameCount = 0;
        // The scan engine's frame timing: the first is the time of the report, in seconds.
        double progress1 = 0.0;
        double progress2 = 0.0;
        int32_t state = 0;
        // Seconds since the job's scan timer started.
        double elapsedTime = 0.0;
        friend bool operator==(const SPhysiologyJobInfo&, const SPhysiologyJobInfo&) = default;
    };
    // The states of a report.
    enum EState : int32_t {
        ePaused = 1,
        eSettingChanged = 2,
        eErrorPause = 3,
        eStopped = 4,
        eWaitingForTrigger = 5,
        ePauseEnded = 6,
    };

    CApp_PhysiologyJobObserver();
    ~CApp_PhysiologyJobObserver() override;

    // Nothing is written before the ids are set; set them before the observer joins its change manager.
    void SetIds(uint32_t jobInfoId, uint32_t scanModeId);
    static EPhysiology_ScanModes ScanModeOf(int32_t state);

    void OnMessage(CLSubscriptive* message) override;
    void OnUpdate(const std::vector<uint32_t>&) override {}

private:
    uint32_t m_jobInfoId = 0;
    uint32_t m_scanModeId = 0;
};

// A bool parameter that goes true when a job is prepared and false when the jobs finish.
class CApp_JopFinishedObserver : public CLSubscriber, public CLObserver {
public:
    CApp_JopFinishedObserver();
    ~CApp_JopFinishedObserver() override;

    // Before the observer joins its change manager.
    void SetId(uint32_t flagId);

    void OnMessage(CLSubscriptive* message) override;
    void OnUpdate(const std::vector<uint32_t>&) override {}

private:
    uint32_t m_flagId = 0;
};
