#pragma once
// The object behind one GUI-action id: whether its button is enabled or pressed, and which commands a
// press runs. The action never runs commands itself; it fills a list for the command logic.

#include "platform/NotifyHeader.h"

class CCommand;
class CCommands;

class CGUIAAction {
public:
    CGUIAAction() = default;
    CGUIAAction(const CGUIAAction&) = delete;
    CGUIAAction& operator=(const CGUIAAction&) = delete;
    virtual ~CGUIAAction() = default;

    // The prototype's IsChecked; false without one.
    virtual bool IsChecked(const NMHDR* context);
    // The prototype's CanExecute; false without one. An error of it is shown and answers false.
    virtual bool IsEnabled(const NMHDR* context);
    // True when the list is to be run (even empty).
    virtual bool FillCommands(CCommands* commands, UINT id, const NMHDR* context);

    void SetCommandId(UINT id) { m_nCommandId = id; }
    UINT GetCommandId() const { return m_nCommandId; }
    // The filled list, or null when there is nothing to do.
    CCommands* BuildCommands(UINT id, const NMHDR* context);
    // Every button of the main frame's workspace shows again whether it is there, enabled and pressed.
    static void UpdateButtonWindows();

protected:
    CCommand* m_pPrototype = nullptr;

private:
    UINT m_nCommandId = 0;
};

// Runs a clone of one prototype command per press; the prototype itself only answers the state.
class CGUIActionGeneric : public CGUIAAction {
public:
    // Takes over the caller's reference.
    explicit CGUIActionGeneric(CCommand* prototype);
    ~CGUIActionGeneric() override;

    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
};
