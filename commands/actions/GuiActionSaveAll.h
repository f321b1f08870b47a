#pragma once
// The save-all button: saves every document that needs saving, the experiments first, in place where
// a document has its file, else through the save dialog.

#include "commands/cmd/GuiActionSupport.h"
#include "commands/core/GuiAction.h"

class CGUIActionSaveAll : public CGUIAAction, public CGUIActionSupport {
public:
    bool IsChecked(const NMHDR*) override { return false; }
    // While any document needs saving.
    bool IsEnabled(const NMHDR* context) override;
    // Saves at once and builds no commands; true when the last document that needed saving was saved.
    // A cancelled dialog leaves its document unsaved and goes on with the next.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
};
