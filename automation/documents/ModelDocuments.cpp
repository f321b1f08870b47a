/*
 * Searches the collection's model children and acts on what it finds: refuses to open a path twice
 * or to write over a held file, closes all documents, or activates one. Children that are not
 * documents are passed over in the searches and in closing. Both refusals work by throwing, so
 * callers must run them before they touch a file or change a document.
 */
#include "automation/documents/ModelDocuments.h"

#include "automation/core/ApplicationFace.h"
#include "automation/documents/ModelDocument.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <filesystem>

IMPLEMENT_DYNAMIC(CModelDocuments, CModel)

namespace {

constexpr const wchar_t* kSource = L"modeldocuments";

} // namespace

CModelDocument* CModelDocuments::FindByPathName(const CString& path) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (auto* document = dynamic_cast<CModelDocument*>(GetChild(i)))
            if (document->GetPathName().CompareNoCase(path) == 0)
                return document;
    return nullptr;
}

void CModelDocuments::RefuseOpeningTwice(const CString& fullPath, const wchar_t* source, int32_t line) const {
    if (const CModelDocument* open = FindByPathName(fullPath))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_DOCUMENTALREADYOPEN, source, line)
                             ->AddParam(open->PathName()));
}

void CModelDocuments::RefuseReplacingHeldFiles(const CString& target, const CModelDocument* saving) const {
    const std::filesystem::path written(target.Str());
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        const auto* open = dynamic_cast<const CModelDocument*>(GetChild(i));
        // A save to its own file replaces its files with its own data.
        if (!open || (open == saving && target == open->PathName()))
            continue;
        // One document can hold several files, so each is tested and the first one the write would
        // reach ends the search with an exception.
        for (const std::filesystem::path& file : open->HeldFiles()) {
            // With a saving document its own format decides which files the write reaches; without
            // one, as for an export, only the exact target path counts.
            if (saving ? !saving->SaveReaches(target, file) : written != file)
                continue;
            // Its files would be replaced under it: it would read other data at its next opening, and its
            // own later save would list files no longer there.
            const CString name(file.wstring());
            CString owner = L"is open in another document";
            // A held file that is not the document's own path is named as belonging to it, so the
            // user learns which document to close.
            if (name != open->PathName())
                owner.Format(L"belongs to the open document \"%s\"", open->PathName().GetString());
            CString text;
            text.Format(
                L"The file \"%s\" %s: replacing it would destroy that document's data. Close it first "
                L"or choose another name.",
                name.GetString(), owner.GetString());
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, __LINE__));
        }
    }
}

bool CModelDocuments::CloseAll() {
    // Closing takes a document out of the collection, so counting down keeps the indexes still to
    // visit valid.
    for (int32_t i = GetChildCount() - 1; i >= 0; --i)
        if (auto* document = dynamic_cast<CModelDocument*>(GetChild(i)))
            document->CloseModel();
    return true;
}

void CModelDocuments::ActivateFirstDocument() {
    if (GetChildCount() > 0) {
        if (auto* document = dynamic_cast<CModelDocument*>(GetChild(0))) {
            document->MakeActive();
            document->OnActivate();
        }
        // Another collection is asked only when this one has no children.
        return;
    }
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->ActivateNextDocument();
}
