#pragma once
// The main frame's entry for GUI-action ids: finds the bound action through the command manager and
// runs the commands it builds through the command logic; answers the buttons' state questions. Ids of
// 35000 and below are not GUI actions and do nothing.

#include "platform/NotifyHeader.h"

#include <functional>
#include <memory>

class CCommandManager;

constexpr UINT kLastNonGuiActionId = 35000;

class CCommandDispatcher {
public:
    CCommandDispatcher();
    CCommandDispatcher(const CCommandDispatcher&) = delete;
    CCommandDispatcher& operator=(const CCommandDispatcher&) = delete;
    // Deletes the manager, then the command logic; unregisters itself.
    virtual ~CCommandDispatcher();

    // The main frame's dispatcher while it exists; GetCommandLogic answers null without one.
    static void Register(CCommandDispatcher* dispatcher);
    static CCommandDispatcher* GetRegistered();

    // Created empty on first use.
    CCommandManager* GetCommandManager();

    // False for an id up to 35000 and when running the commands failed (the error is shown); true
    // otherwise, also when no action answered.
    bool Execute(UINT id, const NMHDR* context);
    bool IsChecked(UINT id, const NMHDR* context);
    bool IsEnabled(UINT id, const NMHDR* context);
    // Both false first; the manager fills them for a GUI-action id.
    void GetUIState(UINT id, const NMHDR* context, bool* checked, bool* enabled);

    // The states of the commands that the frame runs itself, for the bar buttons that run them; true
    // when it answered the id.
    using OwnStates = std::function<bool(UINT id, bool* checked, bool* enabled)>;
    void SetOwnStates(OwnStates states) { m_ownStates = std::move(states); }

private:
    std::unique_ptr<CCommandManager> m_pManager;
    OwnStates m_ownStates;
};
