#pragma once
// Window commands: a new viewer window on the active experiment, closing a document window through
// the recorded "ActiveWindow.Close", and the line an image tool leaves in the recorded macro.

#include "commands/core/Command.h"

class CModelView;

// Reported as not executable, so that its button stays grey; executing it adds the window all the same.
class CCmdAddExperimentWindow : public CCommand {
public:
    CCmdAddExperimentWindow();
    CCommand* Clone() override { return new CCmdAddExperimentWindow(); }
    bool CanExecute(const NMHDR*) override { return false; }
    void Execute(bool mode) override;
};

// The window is not counted: the command closes it only while it is still the active window.
class CCmdCloseWindow : public CCommand {
public:
    explicit CCmdCloseWindow(CModelView* window);
    CCommand* Clone() override { return new CCmdCloseWindow(m_pWindow); }
    bool CanExecute(const NMHDR*) override { return false; }
    void Execute(bool mode) override;

private:
    CModelView* m_pWindow;
};

// Exists to be recorded: executing it does nothing.
class CCmdAddImageToolMacroLine : public CCommand {
public:
    // "ImageTool.<tool>.<statement>".
    CCmdAddImageToolMacroLine(const CString& tool, const CString& statement);
    // The line as it stands.
    explicit CCmdAddImageToolMacroLine(const CString& line);
    CCommand* Clone() override { return new CCmdAddImageToolMacroLine(m_sMacro); }
    bool CanExecute(const NMHDR*) override { return true; }
    void Execute(bool) override {}
};
