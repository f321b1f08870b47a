#pragma once
// The microscope-control button: its command fills the stand's switch configuration dialog from the
// microscope model, runs it, and stores the configurations on the stand afterwards (the edited ones
// after OK, the original ones after Cancel), then puts the stand back into the mode it was in.

#include "commands/core/Command.h"
#include "commands/core/GuiAction.h"
#include "dialogs/StandDialogs.h"

class CModelMicroscope;

class CCmdMicroscopeControl : public CCommand {
public:
    CCmdMicroscopeControl();
    CCommand* Clone() override { return new CCmdMicroscopeControl; }
    // A microscope model with a stand.
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;

    // The dialog's content as the stand is now; a stand in no known mode is switched into Visual first.
    static CDlgMicConf::SContent ReadStand(CModelMicroscope& microscope);
};

class CGUIActionMicroscopeControl : public CGUIActionGeneric {
public:
    CGUIActionMicroscopeControl() : CGUIActionGeneric(new CCmdMicroscopeControl) {}
};
