#pragma once
// One macro project of the application (the user's, the company's or the library) in its file, with
// the recorder that the command logic writes its macro lines into while the user records a macro.
// Recording state: 0 idle, 1 paused, 2 recording.

#include "platform/macro/MacroHost.h"
#include "platform/wintypes.h"

#include <filesystem>
#include <memory>
#include <string>

// StartRecording while not idle; StopRecording while not recording.
constexpr HRESULT kRecorderNotIdle = HRESULT(0x8004050E);
constexpr HRESULT kRecorderNotRecording = HRESULT(0x80040595);
// StartRecording under a name that is no macro name, or under one the project holds already.
constexpr HRESULT kMacroNameInvalid = HRESULT(0x8004056B);
constexpr HRESULT kMacroNameTaken = HRESULT(0x8004053E);

class CVBAProjectDoc {
public:
    enum ERecordingState : int32_t { eIdle = 0, ePaused = 1, eRecording = 2 };

    explicit CVBAProjectDoc(platform::macro::MacroHost& host) : m_host(host) {}

    // Opens the file's project, or makes a new one (saved at once when saveWhenNew is set). False
    // when the file cannot be read or the new one cannot be saved (that file is then removed).
    bool OpenOrCreate(const std::filesystem::path& file, bool saveWhenNew, std::wstring* reason);
    // Writes the project when it changed since its file was last read or written, so that an edit made
    // to the file outside the program is not overwritten by an unchanged project.
    bool Save(std::wstring* reason);
    // Takes the file's project again when the file was edited since it was last read or written. False
    // when the edited file cannot be read (the project then stays as it was).
    bool ReadAgainIfEdited(std::wstring* reason);
    const std::filesystem::path& GetPath() const { return m_path; }
    const platform::macro::MacroProject& GetProject() const { return m_project; }

    // Takes the macro out of the project and saves it; false when the project has no such macro or the
    // file cannot be written (the project then keeps it).
    bool RemoveMacro(const std::wstring& name, std::wstring* reason = nullptr);
    // The name of the project's one module: its file's title.
    std::wstring GetModuleName() const { return m_path.stem().wstring(); }

    platform::macro::MacroResult RunMacro(const std::wstring& name) { return m_host.Run(m_project, name); }

    bool IsRecording() const { return m_state == eRecording; }
    bool IsRecordingPaused() const { return m_state == ePaused; }
    void PauseRecording();
    void ResumeRecording();
    // From idle only; the first line goes in as a comment ("' " and the line). A refused name is told
    // in reason, when given.
    HRESULT StartRecording(const std::wstring& macroName, const std::wstring& firstLine,
                           std::wstring* reason = nullptr);
    // Only while recording; the recorder's answer.
    bool RecordLine(const std::wstring& line);
    // Appends the recorded macro to the project.
    HRESULT StopRecording();

private:
    platform::macro::MacroHost& m_host;
    platform::macro::MacroProject m_project;
    std::filesystem::path m_path;
    // The text last read from or written to the file.
    std::wstring m_fileText;
    ERecordingState m_state = eIdle;
    std::unique_ptr<platform::macro::MacroRecorder> m_recorder;
};
