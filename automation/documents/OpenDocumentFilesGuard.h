#pragma once
// The check, for the layers below the documents, that a file they write (a region file) replaces none
// that an open document of the application's collections holds. It is installed while it lives.

#include "roi/core/OpenDocumentFiles.h"

#include <vector>

class CModelDocuments;

class COpenDocumentFilesGuard : public COpenDocumentFiles {
public:
    explicit COpenDocumentFilesGuard(std::vector<const CModelDocuments*> collections);
    ~COpenDocumentFilesGuard();
    COpenDocumentFilesGuard(const COpenDocumentFilesGuard&) = delete;
    COpenDocumentFilesGuard& operator=(const COpenDocumentFilesGuard&) = delete;

    void RefuseReplacing(const CString& path) const override;

private:
    std::vector<const CModelDocuments*> m_collections;
};
