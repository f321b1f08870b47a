/*
 * Turns macro command ids into work on the user's macro project and on the text file that holds
 * it. OnCommand dispatches an id to its handler, and Update derives the matching entry's state
 * from the same project, which UserProject gives as null until the macro host is ready. Recording
 * and running first let a project read its file again, since an outside editor may have changed
 * it; stopping a recording and opening the editor save it first. A failure is shown in a message
 * box and ends the command, except that a rejected macro name brings the record dialog back.
 */
#include "shell/frames/MacroCommands.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "commands/core/CommandLogic.h"
#include "dialogs/MacroDialogs.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "platform/Folders.h"
#include "platform/Utf.h"
#include "shell/core/MyAppClass.h"
#include "shell/core/VBAProjectDoc.h"
#include "workspace/core/MessageBox.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QStandardPaths>
#include <filesystem>

namespace {

constexpr UINT kReadOnlyStyle = 0x844;
constexpr UINT kStopStyle = 0x900;
// Upper limit, in QString's UTF-16 units, for the user name in a macro's description; a longer
// name is cut.
constexpr std::size_t kUserNameLength = 100;

bool IsHostReady() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    return app != nullptr && app->IsMacroHostReady();
}

std::filesystem::path UserMacroFile() {
    const CUserEnvironment& user = CUserEnvironment::GetInstance();
    // The extension is joined to the name before the path's slash operator runs; added with a
    // slash it would become a path level of its own.
    return std::filesystem::path(user.GetMacrosFolder().ToUtf8()) /
           (user.GetUserMacroName() + CAppEnvironment::GetInstance().GetMacroExtension()).ToUtf8();
}

void ShowMacroFailure(const std::wstring& text) {
    ShowMessageBox(text, nullptr, kStopStyle);
}

// The macros are a text file that opens in the desktop's editor; what was recorded since the start is
// written first, so that the editor shows it.
void OpenUserMacroFile(CVBAProjectDoc* project) {
    std::wstring reason;
    // A null project skips the save and the file is opened as it stands. A failed save stops here,
    // because the editor would show the file without the newest macros.
    if (project != nullptr && !project->Save(&reason)) {
        ShowMacroFailure(reason);
        return;
    }
    const std::filesystem::path file = UserMacroFile();
    if (OpenDocumentWithShell(file.wstring()))
        return;
    // Reached only after the opener failed, so this test merely picks the message: either there is
    // no regular file to open, or the macros are on disk and just the editor is missing.
    if (!std::filesystem::is_regular_file(file)) {
        ShowMacroFailure(L"Can't open the macro file " + file.wstring());
        return;
    }
    // The file is there: what is missing is the desktop's opener of documents.
    const bool noOpener = QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    ShowMacroFailure(L"The macro file " + file.wstring() +
                     L" is saved, but the desktop opened no editor for it" +
                     (noOpener ? L": xdg-open, the desktop's opener of documents, is not installed." : L".") +
                     L" Open the file in a text editor.");
}

// The file may have been edited in the desktop's editor since the program read it.
bool ReadAgainIfEdited(CVBAProjectDoc* project) {
    std::wstring reason;
    // A null project counts as success, so a project that is not there does not block the others.
    // On false the reason has already been shown, and the callers simply return.
    if (project == nullptr || project->ReadAgainIfEdited(&reason))
        return true;
    ShowMacroFailure(reason);
    return false;
}

} // namespace

CVBAProjectDoc* CMacroCommands::UserProject() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    // Null stands both for a host that is not ready and for a host without a user project, so
    // callers need a single test.
    return app != nullptr && app->IsMacroHostReady() ? app->GetUserMacroProject() : nullptr;
}

QString CMacroCommands::RecordDescription() {
    QString user = QString::fromStdString(platform::UserName()).left(int(kUserNameLength));
    // The C locale keeps the month's name in English whatever the desktop's language, and the day
    // gets two digits (5 becomes 05). Both places are filled by one arg call, so a "%1" inside a
    // user name is not replaced in turn.
    return QStringLiteral("Macro recorded %1 by %2")
        .arg(QLocale::c().toString(QDate::currentDate(), QStringLiteral("MMMM dd, yyyy")), user);
}

bool CMacroCommands::OnCommand(UINT id) {
    // May be null, which the cases below test. The returned true means that the id belongs to this
    // class, not that the command succeeded.
    CVBAProjectDoc* project = UserProject();
    switch (id) {
    case kRecordMacro:
        OnRecordMacro();
        return true;
    case kStopRecording:
        OnStopRecording();
        return true;
    case kPauseRecording:
        // This entry toggles: a paused project resumes, any other is asked to pause. kPause and
        // kResume below each ask for one fixed direction.
        if (project != nullptr && project->IsRecordingPaused())
            project->ResumeRecording();
        else if (project != nullptr)
            project->PauseRecording();
        return true;
    case kPause:
        if (project != nullptr)
            project->PauseRecording();
        return true;
    case kResume:
        if (project != nullptr)
            project->ResumeRecording();
        return true;
    case kRunMacros:
        OnRunMacros();
        return true;
    case kMacroDialog:
        // Unlike kRunMacros, this id first asks about a read-only macro file; declining leaves the
        // dialog unopened.
        if (MayEditUserMacroFile())
            OnRunMacros();
        return true;
    case kMacroEditor:
        if (MayEditUserMacroFile() && IsHostReady())
            OpenUserMacroFile(project);
        return true;
    default:
        return false;
    }
}

void CMacroCommands::Update(UINT id, QAction& entry) const {
    const CVBAProjectDoc* project = UserProject();
    // The two states are read separately and the stop and pause entries accept either, so they
    // stay enabled through a pause even if IsRecording is false then.
    const bool recording = project != nullptr && project->IsRecording();
    const bool paused = project != nullptr && project->IsRecordingPaused();
    switch (id) {
    case kRunMacros:
    case kMacroEditor:
        entry.setEnabled(project != nullptr);
        break;
    case kRecordMacro:
        entry.setEnabled(project != nullptr && !recording && !paused);
        break;
    case kStopRecording:
        entry.setEnabled(recording || paused);
        break;
    case kPauseRecording:
        entry.setEnabled(recording || paused);
        entry.setText(paused ? QStringLiteral("R&esume Recording") : QStringLiteral("&Pause Recording"));
        break;
    case kPause:
    case kResume:
        entry.setEnabled(project != nullptr);
        // The entry must be checkable before its checked state can show.
        entry.setCheckable(true);
        entry.setChecked(id == kPause ? paused : recording);
        break;
    default:
        break;
    }
}

void CMacroCommands::OnRecordMacro() {
    // Built outside the loop, so that a second round shows the same dialog object again instead of
    // a fresh one with the defaults.
    CDlgRecordMacro dialog;
    dialog.SetMacroName(L"Macro1");
    dialog.SetDescription(RecordDescription().toStdWString().c_str());
    for (;;) {
        CVBAProjectDoc* project = UserProject();
        // The project is looked up and its file read again in each round, before the dialog,
        // because both may have changed while the previous dialog was open.
        if (project == nullptr || !ReadAgainIfEdited(project) || dialog.DoModal() != IDOK)
            return;
        std::wstring reason;
        const HRESULT result =
            project->StartRecording(dialog.GetMacroName().Str(), dialog.GetDescription().Str(), &reason);
        if (FAILED(result)) {
            ShowMacroFailure(reason.empty() ? L"The macro recording could not start." : reason);
            // Only a bad or taken name can be cured in the dialog: if "Macro1" is taken, the
            // message appears and the loop asks again. Any other failure ends the command.
            if (result == kMacroNameInvalid || result == kMacroNameTaken)
                continue;
            return;
        }
        // Only a recording that started takes the command logic's lines.
        if (CCommandLogic* logic = GetCommandLogic())
            logic->StartRecording();
        m_showToolBar(1);
        return;
    }
}

void CMacroCommands::OnStopRecording() {
    // The bar and the command logic are dealt with before the project is looked up, so that both
    // are ended even when the host is no longer ready.
    m_showToolBar(0);
    if (CCommandLogic* logic = GetCommandLogic())
        logic->StopRecording();
    CVBAProjectDoc* project = UserProject();
    if (project == nullptr)
        return;
    // Only E_FAIL ends the work here; other results go on to the save.
    if (project->StopRecording() == E_FAIL) {
        ShowMacroFailure(L"The recorded macro could not be kept.");
        return;
    }
    // Written at once, so that the file stays the one place where the macros are edited.
    std::wstring reason;
    if (!project->Save(&reason))
        ShowMacroFailure(reason);
}

void CMacroCommands::OnRunMacros() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    // The host test comes first because it also proves app non-null for the calls after it. The
    // company's project is read before the user's, and a failure in either keeps the dialog from
    // opening.
    if (!IsHostReady() || !ReadAgainIfEdited(app->GetCompanyMacroProject()) ||
        !ReadAgainIfEdited(app->GetUserMacroProject()))
        return;
    CDlgRunMacros dialog(app->GetCompanyMacroProject(), app->GetUserMacroProject());
    if (dialog.DoModal() != IDOK)
        return;
    // A project holds one module, so the macro's name finds it.
    const platform::macro::MacroResult result = dialog.GetProject()->RunMacro(dialog.GetMacroName().Str());
    if (FAILED(result.hr))
        ShowMacroFailure(result.message);
}

bool CMacroCommands::MayEditUserMacroFile() {
    const std::filesystem::path file = UserMacroFile();
    // With an error code the query does not throw. A missing file or a failed query then counts as
    // writable, and no question is asked.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // The owner's write bit, not access(): the answer must not depend on who runs the program.
    const bool readOnly =
        !error && std::filesystem::exists(status) &&
        (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
    // With mode 0444 the owner's bit 0200 is absent and the question follows; with 0644 it is
    // present and the answer is true at once.
    if (!readOnly)
        return true;
    // Only the first button lets the command go on; any other answer cancels it.
    return ShowMessageBox(
               L"The macro file " + file.wstring() +
                   L" is read only.\n\nPlease check the properties !\n\nYou can't edit and save the "
                   L"macro file.\n\nDo you want to proceed ?",
               L"Access denied", kReadOnlyStyle) == kMessageBoxFirstButton;
}
