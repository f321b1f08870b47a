#pragma once
// The base of the ROI calculations of the quantification: the calculation's image (a handle of the image
// manager), what a picture of it shows, its results table and whether an input changed since the last
// calculation. Derived calculations bring the results up to date in Calculate.
//
// Result tables may carry the handle of an image kept for them in their "CustomData" attribute; deleting
// a table deletes those images too.

#include "automation/reports/App_QuantTable.h"
#include "foundation/LSubject.h"
#include "platform/classlib/CString.h"
#include "store/base/XML_DOMNode.h"

#include <memory>

class CApp_Report;

class CApp_QuantificationObsolete {
public:
    explicit CApp_QuantificationObsolete(int32_t tableDepth);
    virtual ~CApp_QuantificationObsolete() = default;

    // Brings the results table up to date; false when it could not.
    virtual bool Calculate() = 0;
    // Deletes every top-level table, last to first, then calculates again when there is an image.
    virtual void Reset();

    // Calculates when no input changed, else (or when that fails) starts afresh with Reset; afterwards
    // nothing is pending.
    void Refresh();
    // Files a JPEG picture of the image under the parent's images in the category; true also when no
    // picture could be made, which then adds nothing.
    bool AddImageToReport(LONG imageHandle, const CString& fileName, const CString& brief,
                          const KetraVessamo::CXML_DOMNode& parent, const CString& category,
                          CApp_Report& report);
    // Deletes the image registered under the handle with its stored data and removes the handle.
    static void DeleteResultImage(LONG imageHandle);
    // Deletes the table's image, then depth-first those of its sub-tables (children last to first, each
    // removed before its parent), and takes the table out of its parent. False for no table.
    static bool DeleteTable(std::unique_ptr<CApp_QuantTable_TableAccess> table);
    // The accessor as a table accessor; null for an entry or none.
    static std::unique_ptr<CApp_QuantTable_TableAccess>
    AsTable(std::unique_ptr<CApp_QuantTable_Access> access);

    void MarkInputChanged() { m_recalculationPending = true; }
    bool IsRecalculationPending() const { return m_recalculationPending; }
    CApp_QuantTable& GetResults() { return m_results; }

protected:
    // Every top-level table, last to first, with their images.
    void DeleteAllTables();

    LONG m_imageHandle = 0;
    CLSubject m_firstPicture;
    CLSubject m_secondPicture;
    CLSubject m_rois;
    CApp_QuantTable m_results;
    bool m_recalculationPending = true;
    bool m_hasImage = false;
};
