#pragma once
// The main window's macro commands: recording a new macro into the user's project (pause, resume,
// stop), running a macro of the user's or the company's project, and opening the user's macro file.
// Each is offered only while the application's macro host is ready.

#include "platform/wintypes.h"

#include <QString>
#include <functional>

class CVBAProjectDoc;
class QAction;

class CMacroCommands {
public:
    static constexpr UINT kRunMacros = 37097, kRecordMacro = 37075, kPauseRecording = 37076,
                          kStopRecording = 37093, kPause = 37094, kResume = 37092, kMacroEditor = 37078,
                          kMacroDialog = 37074;
    // showToolBar(1) shows the macro bar, (0) hides it.
    explicit CMacroCommands(std::function<void(int)> showToolBar) : m_showToolBar(std::move(showToolBar)) {}

    // False for ids that are not macro commands.
    bool OnCommand(UINT id);
    // The entry's enabled and checked state and, for pause, its text.
    void Update(UINT id, QAction& entry) const;
    // "Macro recorded <Month dd, yyyy> by <user>".
    static QString RecordDescription();

private:
    void OnRecordMacro();
    void OnStopRecording();
    void OnRunMacros();
    // True when the user's macro file may be written, or the operator goes on anyway.
    static bool MayEditUserMacroFile();
    static CVBAProjectDoc* UserProject();

    std::function<void(int)> m_showToolBar;
};
