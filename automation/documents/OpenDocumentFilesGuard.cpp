/*
 * Registers itself as the current check while it lives and passes the full path of a file about to
 * be written to each collection it was given.
 */
#include "automation/documents/OpenDocumentFilesGuard.h"

#include "automation/documents/ModelDocument.h"
#include "automation/documents/ModelDocuments.h"

COpenDocumentFilesGuard::COpenDocumentFilesGuard(std::vector<const CModelDocuments*> collections)
    : m_collections(std::move(collections)) {
    Set(this);
}

COpenDocumentFilesGuard::~COpenDocumentFilesGuard() {
    // A guard made later may have taken this one's place, and its registration must stay.
    if (Get() == this)
        Set(nullptr);
}

void COpenDocumentFilesGuard::RefuseReplacing(const CString& path) const {
    const CString target = CModelDocument::FullPath(path);
    for (const CModelDocuments* documents : m_collections)
        documents->RefuseReplacingHeldFiles(target, nullptr);
}
