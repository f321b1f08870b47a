#pragma once
// What the physiology wizard's two configuration forms share: the parameters both connect to the
// wizard's of the same names, the physiology record, the live clock and frame count of the run, and the
// messages they follow while their step is current (a job's settings changed, the shortcuts Ctrl+Space
// for pause and Ctrl+E for a user event).

#include "Applications/core/App_PhysiologyRecords.h"
#include "Applications/framework/App_FormView.h"
#include "Applications/physiology/PhysioLiveCountThread.h"
#include "foundation/LSubscriber.h"

#include <memory>
#include <span>
#include <utility>

class CApp_FormView_Physio_Config : public CApp_FormView, public CLSubscriber {
public:
    ~CApp_FormView_Physio_Config() override;

    // Where the live clock reads the running job's time and frames; before the controls are made.
    void SetLiveSource(CPhysioLiveCountThread::Source source) { m_liveSource = std::move(source); }
    CPhysioLiveCountThread* GetLiveCount() const { return m_liveCount.get(); }
    void OnMessage(CLSubscriptive* message) final;

protected:
    // The form's own parameters start with the shared ones; the form adds its own and locks the subject.
    CApp_FormView_Physio_Config(UINT templateId, CApp_HelpTipMap* helpTipMap, EPhysiology_UserMode stepMode);

    template <typename T> T Own(const wchar_t* name, T fallback = T()) {
        GetOwnSubject().GetValueByName(name, fallback);
        return fallback;
    }
    uint32_t OwnId(const wchar_t* name);
    // Each wizard id connected to the form's parameter of the name.
    void ConnectByName(std::span<const std::pair<uint32_t, const wchar_t*>> links);
    void SetHelpKeys(std::span<const std::pair<UINT, const wchar_t*>> keys);
    // The live clock on the form's clock and frame-count labels, and on its note of the frames' pace
    // when it has one.
    void StartLiveCount(UINT clockId, UINT framesId, UINT noteId = 0);
    // The clock counts while the form's step is current and shows the last run's end while no job runs;
    // the pause button reads "Restart" while paused. Whether a job runs (or is paused).
    bool FollowRun(UINT pauseId);
    // What the page's header says over the run's buttons while they are greyed: those of a run while none
    // runs, those of a page at rest while one runs, and Apply, while a run goes on, for a job shown that
    // is not the one running.
    void ExplainGreyedRunButtons(std::span<const UINT> ofARun, std::span<const UINT> atRest, UINT applyId,
                                 bool running);
    // A number shortcut other than pause and user event, while the step is current.
    virtual void OnNumberShortcut(LONG /*number*/) {}

    CApp_PersistentInformation_Physiology* m_record;
    std::unique_ptr<CPhysioLiveCountThread> m_liveCount;

private:
    EPhysiology_UserMode m_stepMode;
    CPhysioLiveCountThread::Source m_liveSource;
};
