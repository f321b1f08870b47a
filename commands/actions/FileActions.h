#pragma once
// The Open, Save and Save As buttons and menu items, which ask for a file and add the file command; the
// LUT button, which runs the LUT chooser for the active window; and the availability of the scanner's
// lambda sections and line averaging, which no button shows.

#include "commands/cmd/GuiActionSupport.h"
#include "commands/core/GuiAction.h"

class CModelScanner;

class CGUIActionLoad : public CGUIAAction, public CGUIActionSupport {
public:
    bool IsChecked(const NMHDR*) override { return false; }
    bool IsEnabled(const NMHDR*) override { return true; }
    // The open dialog over the loadable formats; a file not yet open shows the loading progress.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
};

class CGUIActionSave : public CGUIAAction, public CGUIActionSupport {
public:
    bool IsChecked(const NMHDR*) override { return false; }
    // The document Save acts on needs saving.
    bool IsEnabled(const NMHDR* context) override;
    // A document with a file of its own is saved there; any other asks for a name as Save As does.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

protected:
    bool FillSaveAsCommands(CCommands* commands);
};

class CGUIActionSaveAs : public CGUIActionSave {
public:
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
};

// Adds no command: the chooser, opened on the active window's first shown channel, gives it its LUT at once.
class CGUIActionLUT : public CGUIAAction {
public:
    bool IsChecked(const NMHDR*) override { return false; }
    // An active image window.
    bool IsEnabled(const NMHDR* context) override;
    // Only the latch runs the chooser; false in every case.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
};

class CGUIActionLambdaSections {
public:
    // The scan settings take wavelength sections and no series scan runs.
    static bool IsAvailable(const CModelScanner& scanner);
};

class CGUIActionLineAveraging {
public:
    static bool IsAvailable(const CModelScanner& scanner);
};
