#pragma once
// What the panel-box model needs of the event manager, which processes the knobs on a thread of its
// own: its assignment of knob handlers to knobs, the handlers by name, the pause that brings the
// processing to rest while an assignment changes, and the assignment files. The event manager
// registers itself; null before.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <utility>
#include <vector>

class CPanelBoxSelectivityArray;

// What a knob handler tells the display about its parameter.
struct SKnobInfo {
    LONG rangeMin = 0;
    LONG rangeMax = 0;
    LONG current = 0;
    CString valueText;
    CString unitText;
    CString nameText;
    bool showValue = false;
    bool rangeValid = false;
    // Which floating control a click on the knob opens (34000 to 34004).
    LONG controlKind = 0;
};

class CKnobHandlerFace {
public:
    virtual CString GetName() const = 0;
    virtual void GetKnobInfo(SKnobInfo& info) = 0;

protected:
    ~CKnobHandlerFace() = default;
};

class CEventManagerFace {
public:
    using HandlerEntry = std::pair<CString, CKnobHandlerFace*>;

    virtual bool IsInitialized() const = 0;
    virtual bool IsBusy() const = 0;
    // The full path of the assignment file last loaded.
    virtual CString GetAssignmentFile() const = 0;
    virtual void PauseProcessing() = 0;
    virtual void ResumeProcessing() = 0;
    // Errors of the files (0x20000002 for one that cannot be opened, 0x20000003 for one that cannot be
    // created) are thrown.
    virtual void LoadAssignment(const CString& path) = 0;
    virtual void SaveAssignment(const CString& path) = 0;

    // The assignment table: entry i names, by its key in the handler map, the handler of knob i.
    virtual LONG GetAssignmentCount() const = 0;
    virtual void SetAssignment(LONG position, const CString& key) = 0;
    // The handler assigned to the position; null past the table or for a key that names no handler.
    virtual CKnobHandlerFace* GetHandler(LONG position) const = 0;
    // The knob handlers of the handler map with their keys, in the map's order.
    virtual std::vector<HandlerEntry> GetHandlers() const = 0;

    // While knob handling is switched off or limited to some handlers.
    virtual bool IsExecutionRestricted() const { return false; }
    // The step table of the knob's handler; null without one.
    virtual CPanelBoxSelectivityArray* GetSelectivityTable(LONG /*knob*/) const { return nullptr; }
    // The knob's step count, with the index of its table entry; 0, the index untouched, without a
    // handler.
    virtual LONG GetSelectivity(LONG /*knob*/, LONG& /*index*/) const { return 0; }
    // Selects the entry; the steps serve an "others" entry. False without a handler.
    virtual bool SetSelectivity(LONG /*knob*/, LONG /*index*/, LONG /*steps*/) { return false; }

    static CEventManagerFace* Get();
    static void Set(CEventManagerFace* manager);
    // The event manager while it can take an assignment, else null.
    static CEventManagerFace* GetReady() {
        CEventManagerFace* manager = Get();
        return manager && manager->IsInitialized() ? manager : nullptr;
    }
    // Runs the change of the assignment with the processing at rest, resuming it also when it throws.
    template <class Body> void RunPaused(Body&& body) {
        PauseProcessing();
        try {
            body();
        } catch (...) {
            ResumeProcessing();
            throw;
        }
        ResumeProcessing();
    }

protected:
    ~CEventManagerFace() = default;
};
