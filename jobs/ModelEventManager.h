#pragma once
// The event manager binds the panel-box knobs to the parameters they change: it keeps one knob
// handler per available parameter, the assignment of handlers to knobs, dispatches every knob turn to
// its handler and starts or stops the continuous scan from the first panel button. Refused turns are
// never silent: each publishes TM_APP_PanelBoxExecutionPrevented with its reason.
//
// Messages arrive decoupled on the GUI thread. The lock orders their handling against the execution
// restrictions; the busy state lets SuspendKnobs wait for a turn in progress before handlers or the
// assignment change.
//
// Assignment file (class-library archive): DWORD version 1 (0 and 1 are read), the model part, the
// assignment table, and in version 1 the knob-state block: DWORD block version 2 (0, 1 and 2 are
// read), LONG knob count, then per knob a LONG state count and per state its value and companion.

#include "automation/core/EventManagerFace.h"
#include "automation/core/Model.h"
#include "devices/logical/EventHandlerAssignmentTable.h"
#include "devices/logical/EventHandlerBase.h"
#include "foundation/LSubscriber.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

class CModelScanner;
class CPanelBoxSelectivityArray;

class CModelEventManager : public CLSubscriber, public CModel, public CEventManagerFace {
    DECLARE_DYNAMIC(CModelEventManager)
public:
    static constexpr std::chrono::milliseconds kSuspendTimeout{5000};
    static constexpr DWORD kFileVersion = 1;
    static constexpr DWORD kKnobStateVersion = 2;

    // The first panel button starts and stops the scanner's continuous scan; without a scanner it
    // does nothing.
    explicit CModelEventManager(CModelScanner* scanner);
    ~CModelEventManager() override;

    // Subscribes, takes the steps of the panel box, registers the handlers and gives the first seven
    // knobs their default handlers.
    void Initialize() override;
    void DeInitialize() override;
    bool IsInitialized() const override;

    // Waits for a message in progress (error 0x20000011 after the time-out), then refuses knob turns.
    void SuspendKnobs();
    // Takes knob turns again when initialised; answers whether it is.
    bool ResumeKnobs();
    void SetSuspendTimeout(std::chrono::milliseconds timeout) { m_suspendTimeout = timeout; }

    const CEventHandlerAssignmentTable& GetAssignmentTable() const { return m_table; }
    const CEventHandlerMap& GetHandlerMap() const { return m_handlers; }
    CString GetAssignmentFileName() const { return m_assignmentFileName; }
    LONG GetSteps() const { return m_steps; }

    // Each answers false, 0, null or 1 (a state's value) when not initialised, for a knob beyond the
    // table or one without a handler. State 1 is the selectivity: its value the step count, its
    // companion the index of the selected step-table entry.
    bool SetSelectivity(LONG knob, LONG index, LONG steps) override;
    LONG GetSelectivity(LONG knob, LONG& index) const override;
    CPanelBoxSelectivityArray* GetSelectivityTable(LONG knob) const override;
    LONG GetKnobStateCount(LONG knob) const;
    LONG GetKnobState(LONG knob, LONG state, LONG& companion) const;
    bool SetKnobState(LONG knob, LONG state, LONG companion, LONG value);

    // Written beside the file and renamed over it; error 0x20000003 naming the file when that fails.
    void SaveAssignment(const CString& path) override;
    // Error 0x20000002 naming a file that cannot be opened, 0x2000000D for a version not read or a
    // damaged file, which leave the assignment as it was.
    void LoadAssignment(const CString& path) override;

    // Without names: blocks or frees every knob. With names: switching on allows only the handlers
    // named (false, nothing changed, for an empty list); switching off lifts the restriction. False
    // while not initialised.
    bool SetExecutionRestriction(bool on, const std::vector<CString>* allowed);
    bool IsExecutionRestricted() const override;
    // Registers the handlers anew and lifts every restriction.
    void Reset();

    void OnMessage(CLSubscriptive* message) override;

    // CEventManagerFace.
    bool IsBusy() const override;
    CString GetAssignmentFile() const override { return m_assignmentFileName; }
    void PauseProcessing() override { SuspendKnobs(); }
    void ResumeProcessing() override { ResumeKnobs(); }
    LONG GetAssignmentCount() const override { return LONG(m_table.size()); }
    void SetAssignment(LONG position, const CString& key) override;
    CKnobHandlerFace* GetHandler(LONG position) const override { return Handler(position); }
    std::vector<HandlerEntry> GetHandlers() const override;

private:
    struct SKnobStates {
        std::vector<std::pair<LONG, LONG>> states; // value, companion
    };

    void Subscribe(bool on);
    void RegisterHandlers();
    void MakeDefaultAssignment();
    // The reason a message is refused, or none.
    std::optional<LONG> RefusalReason() const;
    void Handle(CLSubscriptive* message);
    void Dispatch(LONG knob, LONG count, LONG panel);
    void OnButton(LONG button);
    CEventHandlerBase* Handler(LONG knob) const;
    static std::vector<SKnobStates> ReadKnobStates(CArchive& archive);
    void ApplyKnobStates(const std::vector<SKnobStates>& knobs);
    void SelectDefaultSteps();
    static void PublishPrevented(LONG reason);

    CModelScanner* m_scanner;
    bool m_initialized = false;
    bool m_processing = false;
    mutable std::recursive_mutex m_lock;
    mutable std::mutex m_busyMutex;
    std::condition_variable m_idle;
    bool m_busy = false;
    std::chrono::milliseconds m_suspendTimeout = kSuspendTimeout;
    LONG m_steps = -1;
    CString m_assignmentFileName;
    CEventHandlerMap m_handlers;
    CEventHandlerAssignmentTable m_table;
    bool m_blocked = false;
    bool m_restricted = false;
    std::vector<CString> m_allowed;
};
