#pragma once
// The application model and its active document as the commands reach them.

#include "automation/ModelApplication.h"
#include "automation/documents/ModelDocument.h"

inline CModelApplication& TheApplication() {
    return *CModelApplication::GetInstance();
}

// Null when there is none or it is no document.
inline CModelDocument* ActiveDocumentModel() {
    return dynamic_cast<CModelDocument*>(TheApplication().GetActiveDocument());
}

// The document Save and Save As act on; null when there is none.
inline CModelDocument* DocumentToSave() {
    return TheApplication().GetDocumentToSave();
}
