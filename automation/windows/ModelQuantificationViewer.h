#pragma once
// The quantification view of an image window: the chart of the window's quantification method, kept
// as the window's child while the window's display state names that method.

#include "automation/core/Model.h"
#include "render3d/core/PrintItem.h"

#include <memory>

class CModelQuantificationViewer : public CModel {
    DECLARE_DYNAMIC(CModelQuantificationViewer)
public:
    CModelQuantificationViewer(CModel* document, int32_t method) : m_document(document), m_method(method) {}

    CModel* GetDocument() const { return m_document; }
    int32_t GetQuantificationMethod() const { return m_method; }
    // The chart for printing and snapshots; null while the chart cannot be drawn.
    virtual std::unique_ptr<CPrintItem> CreatePrintItem() { return nullptr; }
    // Writes the chart's data into the file. Without a chart, or before its first result, the user is
    // told that there is nothing to export, and no file is written.
    virtual void ExportData(const CString& path);

private:
    CModel* const m_document;
    const int32_t m_method;
};
