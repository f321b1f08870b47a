#include "automation/documents/ModelDocuments.h"

#include "automation/core/ApplicationFace.h"
#include "automation/documents/ModelDocument.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

IMPLEMENT_DYNAMIC(CModelDocuments, CModel)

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

bool CModelDocuments::CloseAll() {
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
        return;
    }
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->ActivateNextDocument();
}
