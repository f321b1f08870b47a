#pragma once
// The what's-this button: latched, the main frame's next click asks for help; released, or released
// by the main frame after it showed a help page, the mode ends.

#include "commands/core/GuiAction.h"

class CGUIActionWhatsThisHelp : public CGUIAAction {
public:
    bool IsChecked(const NMHDR*) override { return m_bActive; }
    bool IsEnabled(const NMHDR*) override { return true; }
    // The latch runs nothing; the release while active runs an empty list.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

private:
    bool m_bActive = false;
};
