/*
 * Holds what documents have in common: saving, closing, their path and the calls that arrive
 * through automation. Save and SaveAs first refuse what cannot be saved, by throwing a CLErrorPtr,
 * and then leave the writing to DoSave and DoSaveAs. The application is looked up for each
 * operation and may be absent; it then counts as not busy, and its updates are skipped. Most
 * automation methods run their work inside AutomationCall, while the text properties answer
 * directly through ReturnText.
 */
#include "automation/documents/ModelDocument.h"

#include "automation/core/ApplicationFace.h"
#include "automation/documents/ModelDocuments.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "jobs/LastRecent.h"
#include "platform/com/Bstr.h"

#include <filesystem>
#include <system_error>

IMPLEMENT_DYNAMIC(CModelDocument, CModel)

namespace {

constexpr const wchar_t* kSource = L"modeldocument";

// Closes the save's progress display however the save ends, a refused or failed one too.
class ProgressEnder {
public:
    explicit ProgressEnder(CModel& model) : m_model(model) {}
    ProgressEnder(const ProgressEnder&) = delete;
    ProgressEnder& operator=(const ProgressEnder&) = delete;
    ~ProgressEnder() { m_model.EndProgress(); }

private:
    CModel& m_model;
};

// The refusal, followed by the reason when it is known.
[[noreturn]] void FailNothingToSave(int32_t line, const CString& reason) {
    // The line number passed in tells apart the places that refuse, 109 for Save and 77 for
    // SaveAs.
    CLErrorPtr error(CLMessageManager::GetInstance()->AddErrorGeneral(E_DOC_SAVEEMPTYDOC, kSource, line));
    if (!reason.IsEmpty() && error.GetMessage()) {
        CString text;
        text.Format(L"%s %s", error->GetText().GetString(), reason.GetString());
        error->SetText(text);
    }
    throw error;
}

CMirellApplicationFace* Application() {
    return CMirellApplicationFace::Get();
}

} // namespace

HRESULT CModelDocument::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    // IDispatch and IModelDocument lead to the same base, so both requests reach one dispatch
    // implementation.
    static constexpr platform::com::ComInterfaceEntry<CModelDocument> map[] = {
        ComInterface<CModelDocument, CLComAutomationHelper<IModelDocument>>(IID_IDispatch),
        ComInterface<CModelDocument, CLComAutomationHelper<IModelDocument>>(IID_IModelDocument),
        ComInterface<CModelDocument, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    const HRESULT found = QueryFromMap<CModelDocument>(this, map, iid, result);
    // An id missing from the map is passed on to CModel; any other result, a failure included, is
    // returned as it is.
    return found == E_NOINTERFACE ? CModel::IdentityQueryInterface(iid, result) : found;
}

void CModelDocument::MakeActive() {
    if (CMirellApplicationFace* application = Application())
        application->SetActiveDocument(this);
}

bool CModelDocument::CanSave() {
    if (IsEmpty())
        return false;
    CMirellApplicationFace* application = Application();
    // Without an application nothing can be busy, so a document with content can be saved.
    return !(application && application->IsBusy());
}

bool CModelDocument::NeedsSaving() {
    CMirellApplicationFace* application = Application();
    return IsModified() && !(application && application->IsBusy());
}

bool CModelDocument::Save() {
    // Made before the checks, so that its destructor also runs when one of them throws.
    const ProgressEnder ender(*this);
    RefuseWhenNothingToSave(109);
    const bool written = DoSave();
    // Once set, the mark stays: a later save that fails does not turn a stored document into an
    // unstored one.
    m_stored = m_stored || written;
    UpdateGUI();
    return written;
}

bool CModelDocument::SaveAs(const CString& path, const SFileFormat& format) {
    const ProgressEnder ender(*this);
    RefuseWhenNothingToSave(77);
    RefuseReplacingFilesOfOpenDocuments(path);
    // Comes after both refusals, so a refused save leaves the modified state untouched.
    MarkAllModified(true);
    if (!DoSaveAs(path, format))
        return false;
    m_stored = true;
    // Reached after a successful write, so a failed save does not enter the recent list.
    if (CMirellApplicationFace* application = Application()) {
        if (CLastRecent* recent = application->GetRecentList())
            recent->AddFile(path);
        application->UpdateGUI();
    }
    return true;
}

void CModelDocument::RefuseWhenNothingToSave(int32_t line) {
    // CanSave fails for two reasons, an empty document or a busy application, and IsEmpty picks
    // the text that fits.
    if (!CanSave())
        FailNothingToSave(line, IsEmpty() ? NothingToSaveReason() : SavingWaitsReason());
}

void CModelDocument::RefuseReplacingFilesOfOpenDocuments(const CString& path) {
    // A document outside a document collection has no neighbours to compare with, so the check is
    // skipped.
    const auto* documents = dynamic_cast<const CModelDocuments*>(GetParent());
    if (!documents)
        return;
    documents->RefuseReplacingHeldFiles(FullPath(path), this);
}

std::vector<std::filesystem::path> CModelDocument::HeldFiles() const {
    // A document without a path holds no file, and the list is empty.
    if (m_pathName.IsEmpty())
        return {};
    return {std::filesystem::path(m_pathName.Str())};
}

bool CModelDocument::GetFileFlags(const CString&, DWORD&) {
    // The answer of this class: no flags are known, and the argument is left unchanged.
    return false;
}

bool CModelDocument::FileExists() {
    std::error_code error;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    return !m_pathName.IsEmpty() && std::filesystem::exists(std::filesystem::path(m_pathName.Str()), error);
}

CString CModelDocument::FullPath(const CString& path) {
    std::error_code error;
    // A relative path is resolved against the current folder; if that fails, the path is used as
    // given. The clean-up afterwards works on the text alone: /data/a/../b becomes /data/b,
    // without a look at the disk or at links.
    std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path.Str()), error);
    if (error)
        full = std::filesystem::path(path.Str());
    return CString(full.lexically_normal().wstring());
}

void CModelDocument::SetPathName(const CString& path, bool /*addToRecentList*/) {
    m_pathName = FullPath(path);
    // The shell's list of recently opened files arrives with the shell; the application's recent list
    // is fed by the collections.
    const std::wstring title = std::filesystem::path(m_pathName.Str()).filename().wstring();
    // The name is the last part of the path with its extension. A path that ends in a slash has no
    // such part, and the document keeps its name.
    if (!title.empty())
        SetName(CString(title));
}

bool CModelDocument::MayClose() const {
    const CMirellApplicationFace* application = Application();
    return !(application && application->IsBusyWith(*this));
}

void CModelDocument::CloseModel() {
    // A running scan or job writes into its document: that one does not close under it.
    if (!MayClose())
        return;
    CModel* parent = GetParent();
    if (!parent)
        return;
    // Leaves the collection first, so that the document is no longer in it when another one is
    // chosen to be active.
    parent->RemoveChild(this);
    if (auto* documents = dynamic_cast<CModelDocuments*>(parent))
        ActivateAnother(*documents);
    RemoveAllChildren();
    CMirellApplicationFace* application = Application();
    // Still true when no other document took over; the application must not keep a pointer to a
    // closed document.
    if (application && application->GetActiveDocument() == this)
        application->SetActiveDocument(nullptr);
    // This may destroy the object, so no member is used afterwards. The application pointer is a
    // local copy and remains usable.
    Release();
    if (application)
        application->UpdateGUI();
}

void CModelDocument::ActivateAnother(CModelDocuments& documents) {
    documents.ActivateFirstDocument();
}

CString CModelDocument::FolderOfPath(const CString& path) {
    // For /data/run/a the result is /data/run. A path without a slash is returned whole.
    const int last = path.ReverseFind(L'/');
    return last > 0 ? path.Left(last) : path;
}

HRESULT CModelDocument::ReturnText(BSTR* out, const CString& text) {
    if (!out)
        return E_POINTER;
    *out = platform::AllocBstr(text.Str());
    // The caller receives a new string and owns it; a null result means the allocation failed.
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CModelDocument::get_FullName(BSTR* name) {
    return ReturnText(name, m_pathName);
}

HRESULT CModelDocument::get_Name(BSTR* name) {
    return ReturnText(name, m_name);
}

HRESULT CModelDocument::get_Path(BSTR* path) {
    return ReturnText(path, FolderOfPath(m_pathName));
}

HRESULT CModelDocument::Close() {
    return AutomationCall([this] {
        // CloseModel returns silently when closing is not allowed, so the check is made here as
        // well to give the client an error.
        if (!MayClose())
            throw CLErrorPtr(
                CLMessageManager::GetInstance()->AddGenericError(kScanRunningText, kSource, 147));
        CloseModel();
        return S_OK;
    });
}

HRESULT CModelDocument::raw_Save() {
    // The qualified name calls this class's Save even if a derived class overrides it. S_FALSE is
    // a success code in COM, so a client must compare the value to notice that nothing was
    // written.
    return AutomationCall([this] { return CModelDocument::Save() ? S_OK : S_FALSE; });
}

HRESULT CModelDocument::Activate() {
    return AutomationCall([this] {
        // The document becomes the application's active one before OnActivate runs.
        MakeActive();
        OnActivate();
        return S_OK;
    });
}
