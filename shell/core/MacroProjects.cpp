/*
 * Builds the macro host, opens the three project documents on it and hooks the command logic's
 * recorder to the user's project. InitMacroHost drives this: it starts from a cleared state, lets
 * OpenProjects fill the members one after another, and sets the ready flag once all three are
 * open. A failure travels as a thrown CLErrorPtr from the helpers up to InitMacroHost, which shows
 * it and clears what was built so far.
 */
#include "shell/core/MacroProjects.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "commands/core/CommandLogic.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/Utf.h"
#include "workspace/core/MessageBox.h"

#include <cerrno>

namespace {

constexpr const wchar_t* kHostFailure = L"Can't initialize VBA host!";
constexpr UINT kStopStyle = 0x900;

[[noreturn]] void Fail(const CString& text, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, L"MacroProjects", line));
}

std::filesystem::path InDataMacros(const CString& title) {
    const CAppEnvironment& app = CAppEnvironment::GetInstance();
    const CString file = title + app.GetMacroExtension();
    // The shipped project becomes the writable one on first use.
    platform::InstallDefaultFile(std::filesystem::path(app.GetMacrosFolderName().ToUtf8()) / file.ToUtf8());
    return std::filesystem::path(app.GetMacrosPath().ToUtf8()) / file.ToUtf8();
}

} // namespace

CMacroProjects::~CMacroProjects() {
    Clear();
}

void CMacroProjects::Clear() {
    // The installed recorder holds a plain pointer to the user project, so it is taken out before
    // that project is destroyed.
    if (m_pUser)
        CCommandLogic::SetMacroRecorder({});
    m_pUser.reset();
    m_pCompany.reset();
    m_pLibrary.reset();
    // The projects keep a reference to the host, so it goes after them.
    m_pHost.reset();
    m_bReady = false;
}

void CMacroProjects::OpenProjects() {
    const CUserEnvironment& user = CUserEnvironment::GetInstance();
    const CAppEnvironment& app = CAppEnvironment::GetInstance();
    // The whole table is built before the first project is opened, so the shipped company and
    // library defaults are installed by then.
    const struct {
        std::unique_ptr<CVBAProjectDoc>* project;
        std::filesystem::path file;
        const wchar_t* failure;
        int line;
    } projects[] = {
        {&m_pUser,
         std::filesystem::path(user.GetMacrosFolder().ToUtf8()) /
             (user.GetUserMacroName() + app.GetMacroExtension()).ToUtf8(),
         L"%s\nError loading User Macro file!\nError Code: %d", __LINE__},
        {&m_pCompany, InDataMacros(app.GetCompanyMacrosName()),
         L"%s\nError loading Company Macro file!\nError Code: %d", __LINE__},
        {&m_pLibrary, InDataMacros(app.GetMacroLibraryName()),
         L"%s\nError loading Library Macro file!\nError Code: %d", __LINE__},
    };
    for (const auto& entry : projects) {
        auto project = std::make_unique<CVBAProjectDoc>(*m_pHost);
        std::wstring reason;
        // Cleared so that the code in the error text is not left over from an earlier call; it
        // stays 0 when the failure sets none.
        errno = 0;
        if (!project->OpenOrCreate(entry.file, true, &reason)) {
            CString text;
            text.Format(entry.failure, reason.c_str(), int(errno));
            Fail(text, entry.line);
        }
        *entry.project = std::move(project);
    }
}

void CMacroProjects::InitMacroHost(IDispatch* root, ITypeLib* library) {
    Clear();
    try {
        if (!root)
            Fail(kHostFailure, __LINE__);
        m_pHost = std::make_unique<platform::macro::MacroHost>(root, library);
        OpenProjects();
        m_bReady = true;
        CVBAProjectDoc* user = m_pUser.get();
        CCommandLogic::SetMacroRecorder([user](const CString& line) { return user->RecordLine(line.Str()); });
    } catch (CLErrorPtr& error) {
        if (error.GetMessage())
            error->Show();
    } catch (...) {
        ShowMessageBox(L"Init VBA failed!", nullptr, kStopStyle);
    }
    // Reached after either catch: a failure at the second project, for example, leaves the host
    // and the user project behind, and they go here.
    if (!m_bReady)
        Clear();
}

bool CMacroProjects::SaveProjects() {
    bool saved = true;
    for (CVBAProjectDoc* project : {m_pUser.get(), m_pCompany.get(), m_pLibrary.get()}) {
        std::wstring reason;
        if (project && !project->Save(&reason)) {
            ShowMessageBox(reason, nullptr, kStopStyle);
            saved = false;
        }
    }
    return saved;
}
