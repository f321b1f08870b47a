#pragma once
// What a region file's save asks of the documents the program holds open: whether the file it is about
// to write holds one of their data. The layer that keeps the documents installs it; without one nothing
// is refused.

#include "platform/classlib/CString.h"

class COpenDocumentFiles {
public:
    // Raises, naming the file and the document that holds it, when writing the file at the path would
    // replace a file of an open document.
    virtual void RefuseReplacing(const CString& path) const = 0;

    static const COpenDocumentFiles* Get();
    // Null removes it.
    static void Set(const COpenDocumentFiles* files);

protected:
    ~COpenDocumentFiles() = default;
};
