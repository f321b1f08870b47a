/*
 * Turns the button's latch and release into the main frame's what's-this mode, with m_bActive
 * remembering between the two events that the mode is on.
 */
#include "commands/actions/HelpActions.h"

#include "commands/core/CommandManager.h"
#include "shell/frames/FrameMain.h"

bool CGUIActionWhatsThisHelp::FillCommands(CCommands*, UINT, const NMHDR* context) {
    const UINT code = context != nullptr ? context->code : 0;
    CFrameMain* main = CFrameMain::GetMainFrame();
    if (code == UINT(kButtonLatched)) {
        m_bActive = true;
        if (main != nullptr)
            main->SetWhatsThisMode(true);
        return false;
    }
    // A release without an earlier latch changes nothing and returns false.
    if (code == UINT(kButtonReleased) && m_bActive) {
        m_bActive = false;
        if (main != nullptr)
            main->SetWhatsThisMode(false);
        UpdateButtonWindows();
        return true;
    }
    return false;
}
