#pragma once
// The advanced step's job list: one small form per job of the wizard's "Jobs", in list order, with the
// job's number, a "define" switch that makes it the job being edited and a "do" switch that makes it the
// job to scan.

#include "Applications/framework/App_AutoFormViewContainers.h"
#include "Applications/framework/App_FormView.h"

class CApp_FormView_Physio_Job : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1251;
    static constexpr UINT kDefine = 1211, kDo = 2313, kNumber = 2314;

    explicit CApp_FormView_Physio_Job(CApp_HelpTipMap* helpTipMap);

    // The job's entry in the list, and the container's active and scanning job.
    void SetIds(uint32_t entryId, uint32_t activeId, uint32_t scanningId);
    // The number shown is the position plus 1.
    void SetIndex(int position);
    uint32_t GetEntryId() const { return m_entryId; }

    void UpdateControls() override;
    void UpdateControlStates() override;
    // "define" on the active job clears the active job; "do" on the scanning job keeps it scanning.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t OwnId(const wchar_t* name);
    template <typename T> T Own(const wchar_t* name, T fallback = T()) {
        GetOwnSubject().GetValueByName(name, fallback);
        return fallback;
    }
    // The switch follows its target when the target changed since last seen.
    void FollowTarget(const wchar_t* target, const wchar_t* switchName, uint32_t& seenChangeCount,
                      DWORD ownId);

    uint32_t m_entryId = 0;
    int m_position = 0;
    uint32_t m_seenActive = 0;
    uint32_t m_seenScanning = 0;
    int m_group = -1;
};

class CApp_AutoFormViewScrollContainer_PhysioJobs : public CApp_AutoFormViewScrollContainer {
public:
    explicit CApp_AutoFormViewScrollContainer_PhysioJobs(CApp_HelpTipMap* helpTips);

    void SetIds(uint32_t jobsId, uint32_t activeId, uint32_t scanningId);

protected:
    uint32_t GetFormKey(CLFormViewEx* form) const override;
    CLFormViewEx* CreateForm(uint32_t key, int position) override;
    void SetFormPosition(CLFormViewEx* form, int position) override;

private:
    uint32_t m_activeId;
    uint32_t m_scanningId;
};
