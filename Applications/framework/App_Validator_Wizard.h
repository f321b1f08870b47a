#pragma once
// The step machine of a wizard, kept on its application's subject. The wizard validator adds the
// parameters every wizard shares, owns one step validator per step and, in every update cycle, moves
// between steps on the Next and Back commands, a run request or a global reset, and publishes the step
// buttons' state. A step validator decides whether its step may be entered or left and checks the
// step's own parameters while it is current. The user interface of each step is described by an entry
// of a description map, published so that the wizard's text view can show it.

#include "foundation/LParamValue.h"
#include "foundation/LSubject.h"
#include "foundation/LSubjectValidator.h"
#include "platform/classlib/CString.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

// The ids of the common parameters in the application's subject, by fixed index.
struct SWizardCommonIds {
    enum EIndex : size_t {
        eAccessableStepTable = 0,
        eStepUILinkTable = 1,
        eStepID = 2,
        eUserInterfaceID = 3,
        eStepButtonCommand = 4,
        eNextAllowed = 5,
        eBackAllowed = 6,
        eNextText = 7,
        eBackText = 8,
        eDoRun = 9,
        eScanEndCount = 10,
        eFrameEndCount = 11,
        eGlobalButtonStatus = 12,
        eGlobalResetCount = 13,
        eUIList = 14,
        eEnableScanStopButton = 15,
        eShowProgressDlg = 16,
        eIsSystemScanning = 17,
        eScanProgressRelations = 18,
        eStartProgressCount = 19,
        eCurrentScanImageDescription = 20,
        eTempProgress = 21,
        ePreViewDataStatus = 22,
        eViewerChannels = 23,
        eViewerCoorPosition = 24,
        eViewerShowTwoViews = 25,
        eZoomFactor = 26,
        eRelScrollPosX = 27,
        eRelScrollPosY = 28,
        eViewerDataAtMousePosition = 29,
        eViewerShowStatusBar = 30,
        eROIShapeMode = 31,
        eROIIsEditable = 32,
        eROICanCopy = 33,
        eROICanPaste = 34,
        eShowROIs = 35,
        eROITrigger = 36,
        eROISetDesc = 37,
        eViewerDataAtMousePositionCopy = 38,
    };
    static constexpr size_t kCount = 41;
    // The step-button commands.
    static constexpr int32_t kCommandNone = 0;
    static constexpr int32_t kCommandNext = 1;
    static constexpr int32_t kCommandBack = 2;

    uint32_t operator[](EIndex index) const { return ids[index]; }
    uint32_t& operator[](EIndex index) { return ids[index]; }

    std::array<uint32_t, kCount> ids{};
};

// The description of each step page by its user-interface id: the header text, hint bubbles beside
// windows of the page, and whether the page shows the preview.
class CApp_Wiz_UI_DescriptionMap {
public:
    struct SHint {
        QPointer<QWidget> window;
        CString text;
        int32_t offset = 0;
        int32_t height = 0;
        friend bool operator==(const SHint& a, const SHint& b) {
            return a.window == b.window && a.text == b.text && a.offset == b.offset && a.height == b.height;
        }
    };
    struct SDescription {
        CString text;
        std::vector<SHint> hints;
        bool preview = false;
        friend bool operator==(const SDescription&, const SDescription&) = default;
    };

    SDescription& operator[](uint32_t uiId) { return m_entries[uiId]; }
    // Null for an id without description.
    const SDescription* Find(uint32_t uiId) const;
    const std::map<uint32_t, SDescription>& GetEntries() const { return m_entries; }
    friend bool operator==(const CApp_Wiz_UI_DescriptionMap&, const CApp_Wiz_UI_DescriptionMap&) = default;

private:
    std::map<uint32_t, SDescription> m_entries;
};

extern template class TCLParamValue<CApp_Wiz_UI_DescriptionMap>;

// The validator of one step. It is attached to the wizard's subject and runs its check (Check) in every
// validation while its step is current.
class CApp_WizSubValidator : public CLSubjectValidator {
public:
    // The user-interface id names the page that shows this step.
    explicit CApp_WizSubValidator(uint32_t uiId) : m_uiId(uiId) {}

    uint32_t GetUserInterfaceId() const { return m_uiId; }

    // When the wizard validator adopts it; false refuses the adoption.
    virtual bool Initialise() { return true; }
    virtual bool CanEnter() { return true; }
    // The result is not used.
    virtual bool OnEnter() { return true; }
    // Asked only when moving forward.
    virtual bool CanLeaveForward() { return true; }
    virtual bool OnLeave(bool /*forward*/) { return true; }
    virtual bool IsNextAllowed() { return true; }
    // True makes the wizard go on to the next step without a Next command.
    virtual bool IsAutoAdvance() { return false; }
    // False greys the Back (Restart) button while this step is current.
    virtual bool IsBackAllowed() { return true; }

    // A warning under a context-help key: caption and text from the context help, else "Warning" and
    // the key. AskWarning offers OK and Cancel and answers true for OK; ShowWarning informs.
    static bool AskWarning(const CString& key);
    static void ShowWarning(const CString& key);

    void SetWaitingForScan() { m_waitingForScan = true; }
    bool IsWaitingForScan() const { return m_waitingForScan; }
    void ClearWaitingForScan() { m_waitingForScan = false; }

protected:
    // The step's own check; nothing in the base.
    void Check() override {}

private:
    uint32_t m_uiId;
    bool m_waitingForScan = false;
};

// The wizard validator; its validation (Check) runs in every pass of the subject's update cycle once
// Initialise has succeeded.
class CApp_Validator_Wizard : public CLSubjectValidator {
public:
    CApp_Validator_Wizard() = default;
    ~CApp_Validator_Wizard() override;

    // Adds the common and own parameters, creates the step validators and enters the first step; true
    // at once when already done.
    virtual bool Initialise();
    // Back to the first step with the step tables built anew.
    virtual bool Reset();
    // False without a subject; subclasses that add more call the base first.
    virtual bool AddCommonParameters();

    bool IsActive() const { return m_active; }
    const SWizardCommonIds& GetCommonIds() const { return m_ids; }
    uint32_t GetCurrentStep() const { return m_currentStep; }
    // Null for a step without a valid validator.
    CApp_WizSubValidator* GetStepValidator(uint32_t stepId) const;
    const std::vector<uint32_t>& GetStepOrder() const { return m_stepOrder; }

protected:
    void Check() override;

    virtual bool AddOwnParameters() = 0;
    // Creates the step validators with AddStepValidator.
    virtual bool CreateStepValidators() = 0;
    // Fills the order of the steps and the accessible steps with step ids.
    virtual bool BuildStepTables(std::vector<uint32_t>& stepOrder,
                                 std::vector<uint32_t>& accessibleSteps) = 0;
    // Whether Next on the last step goes on to the first; otherwise it keeps the last step.
    virtual bool WrapsAfterLastStep() const { return false; }

    // The new step's id (its 1-based position), or 0 when the subject is missing or the step refuses
    // its adoption.
    uint32_t AddStepValidator(std::unique_ptr<CApp_WizSubValidator> step);
    // The step tables are built anew at the end of the next validation.
    void InvalidateStepTables() { m_tablesBuilt = false; }

    // A common parameter's value; false without subject or with another type.
    template <typename T> bool Read(SWizardCommonIds::EIndex index, T& value) const {
        return GetSubject() && GetSubject()->GetValue(m_ids[index], value);
    }
    template <typename T> bool Write(SWizardCommonIds::EIndex index, const T& value) {
        return GetSubject() && GetSubject()->SetValue(m_ids[index], value);
    }

private:
    bool BuildTables();
    bool InitialiseSteps();
    bool IsGlobalReset();
    bool IsForward(uint32_t from, uint32_t to) const;
    uint32_t FirstStep() const { return m_stepOrder.empty() ? 0 : m_stepOrder.front(); }
    uint32_t FollowingStep(uint32_t step) const;
    bool SwitchTo(uint32_t step);
    // Forgets a current step validator that is no longer valid; null then.
    CApp_WizSubValidator* CurrentStep();
    void PublishBackButton();
    void PublishStepState();

    bool m_active = false;
    SWizardCommonIds m_ids;
    CApp_WizSubValidator* m_current = nullptr;
    bool m_tablesBuilt = false;
    std::vector<std::unique_ptr<CApp_WizSubValidator>> m_steps;
    std::vector<uint32_t> m_stepOrder;
    std::vector<uint32_t> m_accessibleSteps;
    uint32_t m_currentStep = 0;
    bool m_backRequested = false;
    bool m_nextRequested = false;
    int32_t m_lastScanEndCount = 0;
    int32_t m_lastResetCount = 0;
};
