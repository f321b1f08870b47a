#pragma once
// The base of the document collections under the application object (experiments, annotation
// documents): its documents are its model children; it numbers the documents made without a name.

#include "automation/core/Model.h"

class CModelDocument;

class CModelDocuments : public CModel {
    DECLARE_DYNAMIC(CModelDocuments)
public:
    // The first document whose path name equals the path without regard to case; null when none.
    CModelDocument* FindByPathName(const CString& path) const;
    bool ContainsPathName(const CString& path) const { return FindByPathName(path) != nullptr; }
    // Raises 0x20000013, naming the open document's file, while a document of the full path is open.
    void RefuseOpeningTwice(const CString& fullPath, const wchar_t* source, int32_t line) const;
    // Raises, naming the file and the document, when a write to the full path would replace a file that
    // an open document of the collection holds. A save of the document given reaches the files its
    // format writes and may replace its own file; any other write reaches that one file.
    void RefuseReplacingHeldFiles(const CString& target, const CModelDocument* saving) const;
    // Closes the documents from the last to the first; true.
    bool CloseAll();
    // The first document becomes active; without one the application activates another document.
    void ActivateFirstDocument();

    LONG GetDocumentCounter() const { return m_documentCounter; }
    // Answers the counter before it rises.
    LONG NextDocumentCounter() { return m_documentCounter++; }

protected:
    CModelDocuments() = default;

private:
    LONG m_documentCounter = 1;
};
