/*
 * Leads a save from the dialog to a save-as command. A document's formats become a filter text,
 * the dialog returns a path and a one-based filter index, and the extension is read back out of
 * that same filter. Questions about replacing files come before any folder is made on disk.
 * AskSaveFileName keeps its result in members for a later AddSaveAsCommand, whereas SaveDocumentAs
 * uses locals and executes its command straight away.
 */
#include "commands/cmd/GuiActionSupport.h"

#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelDocument.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/FileCommands.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ProgressView.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/Path.h"
#include "jobs/LastRecent.h"
#include "platform/DialogHook.h"
#include "platform/classlib/InvalidArgException.h"
#include "workspace/core/MessageBox.h"

#include <filesystem>

namespace {

constexpr const wchar_t* kSource = L"GuiActionSupport.cpp";
constexpr const wchar_t* kExperimentExtension = L".xvk";
constexpr const wchar_t* kSaveAsTitle = L"Save As - ";
constexpr UINT kQuestionStyle = 0x884;
constexpr UINT kLimitStyle = 0x840;
constexpr UINT kInformationStyle = 0x840;
// The dot and the three letters of the extension, and the separator before the file name.
constexpr int kExtensionAndSeparatorLength = 1 + 4;

bool IsExperimentPath(const CString& path) {
    // The comparison ignores case, so ".XVK" counts as an experiment too.
    return CLPath::GetExtension(path).CompareNoCase(kExperimentExtension) == 0;
}

// The folder, the title as the experiment's own folder, and the file in it.
CString ExperimentFolderPath(const CString& path) {
    // "/data/Cells.xvk" becomes "/data/Cells/Cells.xvk". GetDirectory keeps its closing separator,
    // so none is added after it.
    const CString title = CLPath::GetFileTitle(path);
    return CLPath::GetDirectory(path) + title + L"/" + title + CLPath::GetExtension(path);
}

// The path the save writes for the chosen name: with the format's extension and, for a new
// experiment file, in its own folder.
CString FinalPath(const CString& chosen, const CString& extension) {
    // This only predicts the path and makes nothing. It must follow the same rules as
    // PreparedPath, or the replace question would be about a different file from the one written.
    CString path = chosen;
    CLPath::EnsureExtension(path, extension);
    // An experiment file that already exists at the path is overwritten where it is and gets no
    // new folder.
    if (!FileExists(path) && IsExperimentPath(path))
        return ExperimentFolderPath(path);
    return path;
}

const SFileFormat& FormatAt(const CFileFormatArray& formats, int index) {
    // The index is zero-based while the dialog counts from one, so callers subtract 1 first.
    if (index < 0 || index >= int(formats.size()))
        throw CInvalidArgException("no file format of that index");
    return formats[size_t(index)];
}

} // namespace

CString CGUIActionSupport::GetInitialDirectory() {
    CLastRecent* recent = TheApplication().GetRecentList();
    const CString newest = recent ? recent->GetMostRecent() : CString();
    // The person's files are at home, never among the program's own data.
    if (newest.IsEmpty())
        return CUserEnvironment::GetInstance().GetHomeFolder(true);
    CString folder = CLPath::GetDirectory(newest);
    // The leading separator makes the whole folder name count: for the title "Cells", a folder
    // ending in "/MyCells/" does not match.
    const CString ownFolder = L"/" + CLPath::GetFileTitle(newest) + L"/";
    // An experiment lies in a folder of its own name: the dialog opens in the folder around it.
    if (IsExperimentPath(newest) && folder.GetLength() >= ownFolder.GetLength() &&
        folder.Right(ownFolder.GetLength()) == ownFolder)
        folder = folder.Left(folder.GetLength() - ownFolder.GetLength());
    else if (!folder.IsEmpty())
        folder = folder.Left(folder.GetLength() - 1);
    // A file directly under the root, or an experiment whose own folder is there, leaves nothing
    // after the cut.
    if (folder.IsEmpty())
        folder = L"/";
    return folder;
}

CString CGUIActionSupport::BuildFilter(const CFileFormatArray& formats) {
    CString filter;
    // Each format contributes exactly two asterisks as long as its description and extension hold
    // none; GetFilterExtension counts on that.
    for (const SFileFormat& format : formats)
        filter.AppendFormat(L"%s (*.%s)|*.%s|", format.description.GetString(), format.extension.GetString(),
                            format.extension.GetString());
    return filter + L"|";
}

CString CGUIActionSupport::GetFilterExtension(const CString& filter, int index) {
    if (index < 1)
        return CString();
    int position = -1;
    // Entry n begins at asterisk 2n - 1. For index 2 in "A (*.a)|*.a|B (*.b)|*.b||" the loop runs
    // three times and stops at the asterisk in "(*.b)".
    for (int skipped = 0; skipped < 2 * index - 1; ++skipped) {
        position = filter.Find(L'*', position + 1);
        if (position < 0)
            return CString();
    }
    // Skipping the asterisk and the dot leaves the bare extension up to the bracket, "b" in that
    // example.
    const int start = position + 2;
    const int end = filter.Find(L')', start);
    return end < 0 ? CString() : filter.Mid(start, end - start);
}

bool CGUIActionSupport::PrepareExperimentFolder(CString& path, CMadeFolders& made) {
    if (!IsExperimentPath(path))
        return false;
    const CString folder = CLPath::GetDirectory(path) + CLPath::GetFileTitle(path);
    // The folder is made before the path is changed, so a failure leaves the caller's path as it
    // was.
    if (!made.Make(std::filesystem::path(folder.Str()))) {
        CString text;
        text.Format(L"Can't create the folder \"%s\" for the experiment.", folder.GetString());
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, __LINE__));
    }
    path = ExperimentFolderPath(path);
    return true;
}

CGUIActionSupport::SChoice CGUIActionSupport::RunSaveDialog(const CModelDocument& document,
                                                            const CString& filter, bool pathMustExist) {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = (kSaveAsTitle + document.GetName()).Str();
    options.filter = filter.Str();
    options.folder = GetInitialDirectory().Str();
    options.overwritePrompt = true;
    options.pathMustExist = pathMustExist;
    std::wstring path;
    SChoice choice;
    // The path is copied out even when the dialog was cancelled, so callers must look at the
    // confirmed flag first.
    choice.confirmed = platform::DoFileDialog(options, path, &choice.filterIndex) == IDOK;
    choice.path = path;
    return choice;
}

bool CGUIActionSupport::ConfirmReplacing(const CString& chosen, const CString& extension) {
    if (chosen.IsEmpty())
        return false;
    const CString final = FinalPath(chosen, extension);
    // The dialog's own prompt covers just the name as typed. If "/data/Cells.xvk" is chosen and is
    // free but "/data/Cells/Cells.xvk" exists, the save would replace the inner file, so the
    // question is asked here. When the final path equals the chosen one, it is not asked twice. A
    // name typed without an extension also asks if an experiment file of that name lies beside it,
    // whatever the format.
    const bool replaces =
        (CLPath::GetExtension(chosen).IsEmpty() && FileExists(chosen + kExperimentExtension)) ||
        (final != chosen && FileExists(final));
    return !replaces ||
           ShowMessageBox(L"Filename already exists, do you really want to overwrite the existing File ?",
                          nullptr, kQuestionStyle) == kMessageBoxFirstButton;
}

bool CGUIActionSupport::CheckLimits(const CString& path) {
    const int titleLength = CLPath::GetFileTitle(path).GetLength();
    // A title of exactly 25 characters still passes.
    if (titleLength > kMaxFileTitleLength) {
        ShowMessageBox(L"Sorry, File-Name is longer then allowed !\n (max. 25 Characters)", nullptr,
                       kLimitStyle);
        return false;
    }
    // The title is counted on top of the path that already holds it, to leave room for the
    // experiment's own folder. With a title of 20, a path of 95 gives 5 + 20 + 95 = 120 and
    // passes; one of 96 is refused.
    if (kExtensionAndSeparatorLength + titleLength + path.GetLength() > kMaxFilePathLength) {
        ShowMessageBox(L"Sorry, File-Path is longer then allowed !\n (max. 120 Characters)", nullptr,
                       kLimitStyle);
        return false;
    }
    return true;
}

CString CGUIActionSupport::PreparedPath(const CString& chosen, const CString& extension, CMadeFolders& made) {
    CString path = chosen;
    CLPath::EnsureExtension(path, extension);
    // This step can create a folder on disk, so it must follow the operator's confirmation. For
    // formats other than the experiment's, the call changes nothing.
    if (!FileExists(path))
        PrepareExperimentFolder(path, made);
    return path;
}

bool CGUIActionSupport::AskSaveFileName() {
    m_formats.clear();
    CModelDocument* document = DocumentToSave();
    if (!document) {
        TheApplication().UpdateGUI();
        return false;
    }
    document->GetFileFilter(m_formats);
    const CString filter = BuildFilter(m_formats);
    // Emptied before the dialog, so that a cancelled or refused choice leaves no earlier file name
    // behind.
    m_sFileName.Empty();
    const SChoice choice = RunSaveDialog(*document, filter, true);
    if (!choice.confirmed)
        return false;
    const CString extension = GetFilterExtension(filter, choice.filterIndex);
    // The limits are checked only after the replacement is accepted, so a declined question brings
    // no second message.
    if (!ConfirmReplacing(choice.path, extension) || !CheckLimits(choice.path)) {
        TheApplication().UpdateGUI();
        return false;
    }
    // Starting from an empty record keeps folders made for an earlier choice out of this one's
    // tidying.
    m_madeFolders = CMadeFolders();
    m_sFileName = PreparedPath(choice.path, extension, m_madeFolders);
    // Stored zero-based, ready for FormatAt.
    m_nSelectedFormat = choice.filterIndex - 1;
    return true;
}

void CGUIActionSupport::SayWhenTheFileIsGone(CModelDocument& document) {
    if (!document.HasLostItsFile())
        return;
    CString text;
    text.Format(L"%s is no longer at\n%s\nIts file or folder was moved, renamed or deleted: choose where to "
                L"save it.",
                document.GetName().GetString(), document.PathName().GetString());
    ShowMessageBox(text.Str(), nullptr, kInformationStyle);
}

bool CGUIActionSupport::SaveDocumentAs(CModelDocument* document) {
    if (!document)
        return false;
    CFileFormatArray formats;
    document->GetFileFilter(formats);
    const CString filter = BuildFilter(formats);
    const SChoice choice = RunSaveDialog(*document, filter, false);
    if (!choice.confirmed)
        return false;
    const CString extension = GetFilterExtension(filter, choice.filterIndex);
    if (!ConfirmReplacing(choice.path, extension))
        return false;
    // A local record leaves the choice kept by AskSaveFileName alone.
    CMadeFolders made;
    const CString path = PreparedPath(choice.path, extension, made);
    // The reference points into the local list, which outlives the command's constructor; the
    // command keeps its own copy of the format.
    const SFileFormat& format = FormatAt(formats, choice.filterIndex - 1);
    CCommandLogic* logic = GetCommandLogic();
    if (!logic)
        return false;
    ShowProgressView(m_nProgressKind);
    logic->ExecuteAndRelease(new CCmdSaveFileAs(path, format, document, made));
    return true;
}

bool CGUIActionSupport::SaveDocumentElsewhere(CModelDocument& document) {
    // The explanation has to come before the dialog, which would otherwise appear without a
    // reason.
    SayWhenTheFileIsGone(document);
    return SaveDocumentAs(&document);
}

bool CGUIActionSupport::AddSaveAsCommand(CCommands* commands) {
    ShowProgressView(m_nProgressKind);
    // Relies on an AskSaveFileName that returned true, which set the file name, the format index
    // and the folders. The command takes a copy of the folder record, so it can remove them itself
    // if the save fails.
    commands->Add(new CCmdSaveFileAs(m_sFileName, GetSelectedFormat(), DocumentToSave(), m_madeFolders));
    return true;
}

SFileFormat CGUIActionSupport::GetSelectedFormat() {
    CModelDocument* document = DocumentToSave();
    if (!document)
        return SFileFormat();
    m_formats.clear();
    // The list is fetched again while the index dates from the dialog, so the two fit only if the
    // document still offers the same formats in the same order.
    document->GetFileFilter(m_formats);
    return FormatAt(m_formats, m_nSelectedFormat);
}
