/*
 * Runs the file operations behind the operator's commands on the application, a document or the
 * store client. The constructors prepare the description and, for most file commands, the macro
 * line, while Execute does the work. Failures take different ways out: opening shows them and
 * returns normally, saving passes them on to the caller, and a refused or cancelled close ends
 * quietly after switching recording off.
 */
#include "commands/cmd/FileCommands.h"

#include "automation/documents/ModelDocument.h"
#include "automation/documents/ModelExperiments.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/SaveQuestion.h"
#include "commands/core/ErrorBox.h"
#include "commands/core/MacroText.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelScanner.h"
#include "store/base/VeskException.h"
#include "store/client/VessamoClient.h"
#include "workspace/core/MessageBox.h"

#include <exception>

namespace {

constexpr UINT kExceptionBoxStyle = 0x21;
constexpr UINT kScanRunningStyle = 0x821;
constexpr int kExceptionTextLimit = 255;

// The fallback is looked up at execution, so a command made without a document follows whichever
// one is active when it runs.
CModelDocument* DocumentOrActive(CModelDocument* document) {
    return document ? document : ActiveDocumentModel();
}

} // namespace

CCmdLoadFile::CCmdLoadFile(const CString& path) : m_sPath(path) {
    // The quoted form serves the two texts only; Execute opens the path as given.
    const CString quoted = QuoteMacroText(path);
    m_sDescription.Format(L"CCmdLoadFile : \"%s\"", quoted.GetString());
    m_sMacro.Format(L"Experiments.Open \"%s\"", quoted.GetString());
}

bool CCmdLoadFile::CanExecute(const NMHDR*) {
    return !TheApplication().IsBusy();
}

void CCmdLoadFile::Execute(bool) {
    try {
        TheApplication().OpenDocument(m_sPath);
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
        // The error ends here and the caller sees a normal return, so recording must be switched
        // off or the macro would repeat an open that failed.
        SetRecordMacro(false);
    } catch (const std::exception& error) {
        // The text is cut to its first 255 characters before it is shown.
        ShowMessageBox(CString(error.what()).Left(kExceptionTextLimit).Str(), nullptr, kExceptionBoxStyle);
        SetRecordMacro(false);
    }
}

CCmdFileNew::CCmdFileNew() {
    m_sDescription = L"CCmdFileNew";
    m_sMacro = L"Experiments.Add";
}

bool CCmdFileNew::CanExecute(const NMHDR*) {
    return !TheApplication().IsBusy();
}

void CCmdFileNew::Execute(bool) {
    // The empty name leaves the naming to the collection.
    TheApplication().GetExperiments()->AddExperiment(CString());
}

CCmdFileClose::CCmdFileClose(bool asked) : m_bAsked(asked) {
    m_sDescription = L"CCmdFileClose";
    m_sMacro = L"ActiveExperiment.Close";
}

void CCmdFileClose::Execute(bool) {
    CModelDocument* document = ActiveDocumentModel();
    if (!document)
        return;
    // This check comes before the save question, so the operator is not asked about changes for a
    // close that a running scan then refuses.
    if (!document->MayClose()) {
        ShowMessageBox(CModelDocument::kScanRunningText, nullptr, kScanRunningStyle);
        SetRecordMacro(false);
        return;
    }
    // The order of the tests matters: a question already answered, or a document without changes,
    // skips the dialog. A false answer means the close was called off, so the document stays open.
    if (!m_bAsked && document->IsModified() && !OfferToSaveBeforeClosing(*document)) {
        SetRecordMacro(false);
        return;
    }
    document->CloseModel();
}

CCmdSaveFile::CCmdSaveFile(CModelDocument* document) : m_pDocument(document) {
    m_sDescription = L"CCmdSaveFile";
    m_sMacro = L"ActiveExperiment.Save";
}

void CCmdSaveFile::Execute(bool) {
    // The pointer is held without a count, so a document given to the constructor must still exist
    // when the command runs.
    CModelDocument* document = DocumentOrActive(m_pDocument);
    if (!document)
        return;
    try {
        // The document's own checked save, as the automation's Save makes it (an experiment's Save
        // skips the checks).
        document->CModelDocument::Save();
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
        // Unlike opening, the error goes on after it was shown, so the caller learns that the save
        // failed.
        throw;
    }
}

CCmdSaveFileAs::CCmdSaveFileAs(const CString& path, const SFileFormat& format, CModelDocument* document,
                               const CMadeFolders& madeFolders)
    : m_sPath(path), m_format(format), m_pDocument(document), m_madeFolders(madeFolders) {
    m_sDescription.Format(L"CCmdSaveFileAs: %s", QuoteMacroText(path).GetString());
    m_sMacro.Format(L"ActiveExperiment.SaveAs \"%s\", \"%s\", true", QuoteMacroText(path).GetString(),
                    QuoteMacroText(format.typeName).GetString());
}

void CCmdSaveFileAs::Execute(bool) {
    CModelDocument* document = DocumentOrActive(m_pDocument);
    if (!document)
        return;
    try {
        document->SaveAs(m_sPath, m_format);
    } catch (CLErrorPtr& error) {
        // The folders were made before this command ran, when the path was prepared. They are
        // removed before the error leaves, since later nobody here would know of them.
        m_madeFolders.RemoveWhileEmpty();
        // The reason alone, a store's among them, would not tell that nothing was saved.
        if (error.GetMessage()) {
            CString text;
            text.Format(L"%s was not saved as \"%s\" and keeps its name.\n%s",
                        document->GetName().GetString(), m_sPath.GetString(), error->GetText().GetString());
            // The text is replaced in the error object itself, so whoever catches it next shows
            // the full sentence with the original reason on its second line. An error without a
            // message goes on unchanged.
            error->SetText(text);
        }
        throw;
    } catch (...) {
        // Other exceptions need the same tidying but keep their own content.
        m_madeFolders.RemoveWhileEmpty();
        throw;
    }
}

CCmdCloseAllWindows::CCmdCloseAllWindows() {
    m_sDescription = L"CCmdCloseAllWindows";
}

void CCmdCloseAllWindows::Execute(bool) {
    TheApplication().CloseAllDocuments();
}

CCmdSetStoreDir::CCmdSetStoreDir(const CString& folder) : m_sFolder(folder) {
    m_sDescription.Format(L"'SetTempDir %s", QuoteMacroText(folder).GetString());
}

void CCmdSetStoreDir::Execute(bool) {
    KetraVessamo::CVessamoClient* client = KetraVessamo::CVessamoClient::GetInstance();
    // Without a client, or with an empty folder, the command does nothing and raises nothing.
    if (client == nullptr || m_sFolder.IsEmpty())
        return;
    const KetraVessamo::CVeskString folder(std::u16string_view(m_sFolder.ToUtf16()));
    // The folder the store keeps is not sent again; the store refuses one that is not the user's own
    // and closed to others.
    bool taken = false;
    try {
        KetraVessamo::CVeskString current;
        // When the store already has this folder, the left side is true and SetTempDir is not
        // called. If the current folder can't be read or differs, the new one is sent. A
        // CVeskException from either call leaves the flag false, so it ends in the same error as a
        // refusal.
        taken = (client->GetTempDir(current) && current == folder) || client->SetTempDir(folder);
    } catch (const KetraVessamo::CVeskException&) {
    }
    if (!taken) {
        CString text;
        text.Format(L"The store can't keep its images in the folder \"%s\": it must be a folder of yours "
                    L"that only you can open.",
                    m_sFolder.GetString());
        // The error is raised and not shown here, so showing it falls to the caller.
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(text, L"FileCommands.cpp", __LINE__));
    }
}

void CCmdSetUpdateRatio::Execute(bool) {
    command_models::ScannerModel().SetUpdateRatio(m_nRatio);
}
