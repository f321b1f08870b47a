#pragma once
// The FCS wizard: the operator places the measurement point (or builds a point list), sets the
// measuring time, calibrates the bleach offset and starts; the bleacher then parks the beam on each
// point while the instrument runs with the measurement settings. The application owns the validator,
// the two step pages, the point overlay of its viewer and the relay of the measurement's end, and runs
// the commands the form and the steps write into "DoCommand".

#include "Applications/core/App_Application.h"
#include "Applications/fcs/App_Validator_FCS.h"
#include "Applications/framework/App_Application_Wizard.h"
#include "foundation/LSubscriber.h"

#include <memory>

class CApp_FcsCtrl;
class CApp_FormView_FCS_Acquis;
class CFcsPointOverlay;
class CIPSLaserControlView;

// The point overlay outlives the wizard base: the base's viewers draw with it until they go.
struct SFcsOverlayHolder {
    SFcsOverlayHolder();
    ~SFcsOverlayHolder();
    std::unique_ptr<CFcsPointOverlay> m_overlay;
};

class CApp_Application_FCS : private SFcsOverlayHolder, public CApp_Application_Wizard, public CLSubscriber {
public:
    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    enum ECommand : int32_t {
        kSnapshotOnStart = 1,
        kReturnToParameters = 2,
        kShowLastPoint = 3,
        kLoadPoints = 4,
        kSavePoints = 5,
        kShowAllPoints = 6,
        kSinglePoint = 7,
        kSnapshotFrames = 8
    };
    static constexpr const wchar_t* kSnapshotBase = L"FCSSnapShot";
    // Controls whose release (1082) asks the wizard to run, or only to update.
    static constexpr UINT kRunControlId = 1012, kUpdateControlId = 1013;

    explicit CApp_Application_FCS(const SApplicationDescription& description);
    ~CApp_Application_FCS() override;

    void OnMessage(CLSubscriptive* message) override;
    // A released run control sets "WizardValDoRun" and updates; a released update control only
    // updates. Never handled, so that the notification goes on.
    bool OnNotify(UINT controlId, const NMHDR& header);
    void Destroy() override;

    // The command dispatcher: a positive "DoCommand" is set back to 0 and run, then the subject is
    // updated; 0 and below do nothing.
    void ExecuteDoCommand();
    // The viewer's picture as a new image of the active image window's experiment; true also without
    // one. False when the parameters are missing.
    bool TakeSnapshot();
    void ShowLastPoint();
    void ShowAllPoints();
    void SetSinglePointMode();
    void SnapshotFrames();
    void LoadPoints();

    CApp_Validator_FCS& GetValidator() { return m_validator; }
    CFcsPointOverlay* GetPointOverlay() const { return m_overlay.get(); }
    CApp_FormView_FCS_Acquis* GetForm() const { return m_form; }
    CIPSLaserControlView* GetLaserView(uint32_t page) const;

protected:
    bool InstallValidator(SWizardCommonIds& ids) override;
    bool OnApplicationHook() override;
    bool CreatePages() override;
    void OnOwnSubjectChanged() override;
    bool event(QEvent* event) override;

private:
    CApp_PageWnd* AddStepPage(uint32_t uiId, const wchar_t* helpKey);
    void Shutdown();

    CApp_Validator_FCS m_validator;
    std::unique_ptr<CApp_FcsCtrl> m_fcsCtrl;
    CApp_FormView_FCS_Acquis* m_form = nullptr;
    CIPSLaserControlView* m_laserViews[2] = {nullptr, nullptr};
    bool m_dispatching = false;
    bool m_shutDown = false;
};
