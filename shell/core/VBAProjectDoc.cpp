/*
 * Keeps a macro project in step with its file and feeds the recorder that adds macros to it.
 * m_fileText holds the text as last read or written; Save compares the project with it, and
 * ReadAgainIfEdited compares the file with it. A recorder exists from a successful StartRecording
 * until StopRecording, which changes the project in memory and leaves writing it to Save.
 */
#include "shell/core/VBAProjectDoc.h"

#include "platform/Utf.h"

#include <system_error>

using platform::macro::MacroError;
using platform::macro::MacroProject;

bool CVBAProjectDoc::OpenOrCreate(const std::filesystem::path& file, bool saveWhenNew, std::wstring* reason) {
    std::error_code error;
    try {
        if (std::filesystem::exists(file, error)) {
            m_project = MacroProject::Load(file);
            m_path = file;
            m_fileText = m_project.Text();
            return true;
        }
        m_project = MacroProject();
        m_path = file;
        m_fileText.clear();
        if (saveWhenNew)
            m_project.Save(file);
        return true;
    } catch (const MacroError& failure) {
        if (reason)
            *reason = platform::Utf8ToWide(failure.what());
        // A project that could not be saved is not kept; the atomic save leaves no partial file.
        m_project = MacroProject();
        m_path.clear();
        return false;
    }
}

bool CVBAProjectDoc::Save(std::wstring* reason) {
    std::error_code error;
    // An unchanged project is still written when its file has disappeared.
    if (m_project.Text() == m_fileText && std::filesystem::exists(m_path, error))
        return true;
    try {
        m_project.Save(m_path);
        m_fileText = m_project.Text();
        return true;
    } catch (const MacroError& failure) {
        if (reason)
            *reason = platform::Utf8ToWide(failure.what());
        return false;
    }
}

bool CVBAProjectDoc::ReadAgainIfEdited(std::wstring* reason) {
    std::error_code error;
    if (m_path.empty() || !std::filesystem::exists(m_path, error))
        return true;
    try {
        // Loaded into a separate object, so that a file that fails to load leaves both the project
        // and m_fileText untouched.
        MacroProject onDisk = MacroProject::Load(m_path);
        // Compared with the last known file text, not with the project: unsaved macros survive
        // while the file is unedited, but an edited file replaces them.
        if (onDisk.Text() != m_fileText) {
            m_fileText = onDisk.Text();
            m_project = std::move(onDisk);
        }
        return true;
    } catch (const MacroError& failure) {
        if (reason)
            *reason = platform::Utf8ToWide(failure.what());
        return false;
    }
}

bool CVBAProjectDoc::RemoveMacro(const std::wstring& name, std::wstring* reason) {
    // Remove changes the project in place, so this copy is what a failed save puts back.
    platform::macro::MacroProject kept = m_project;
    if (!m_project.Remove(name))
        return false;
    if (Save(reason))
        return true;
    m_project = std::move(kept);
    return false;
}

void CVBAProjectDoc::PauseRecording() {
    if (m_state == eRecording)
        m_state = ePaused;
}

void CVBAProjectDoc::ResumeRecording() {
    if (m_state == ePaused)
        m_state = eRecording;
}

HRESULT CVBAProjectDoc::StartRecording(const std::wstring& macroName, const std::wstring& firstLine,
                                       std::wstring* reason) {
    if (m_state != eIdle)
        return kRecorderNotIdle;
    std::wstring refused;
    m_recorder = m_host.CreateRecorder(m_project, macroName, &refused);
    if (!m_recorder) {
        if (reason)
            *reason = refused;
        // The recorder's refusal carries no code, so the name decides: a well-formed one counts as
        // taken, any other as invalid.
        return platform::macro::MacroProject::IsMacroName(macroName) ? kMacroNameTaken : kMacroNameInvalid;
    }
    m_state = eRecording;
    m_recorder->RecordLine(L"' " + firstLine);
    return S_OK;
}

bool CVBAProjectDoc::RecordLine(const std::wstring& line) {
    if (m_state != eRecording || !m_recorder)
        return false;
    m_recorder->RecordLine(line);
    return true;
}

HRESULT CVBAProjectDoc::StopRecording() {
    if (m_state == eIdle || !m_recorder)
        return kRecorderNotRecording;
    HRESULT result = S_OK;
    try {
        m_recorder->Stop();
    } catch (const MacroError&) {
        result = E_FAIL;
    }
    // Done after a failed Stop too, so that the next StartRecording finds the document idle.
    m_recorder.reset();
    m_state = eIdle;
    return result;
}
