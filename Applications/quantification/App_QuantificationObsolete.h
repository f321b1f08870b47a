#pragma once
// The older quantification object: one calculation of the older family and its results table, kept up
// to date for every enabled channel and every element (region) of one source image, and written with a
// picture of the image and a chart per channel into a report. The deriving ROI quantifications fill its
// subjects.
//
// Table layout: one sub-table per enabled channel ("Result", or "Result of Channel n" for several), in
// it one sub-table per element headed by the element's name whose "CustomData" is the handle of the
// element's result image, in it one entry per quantity of the calculation. Deleting a table deletes the
// images it names too.

#include "Applications/core/ResourceManager.h"
#include "Applications/quantification/App_QuantificationCalc.h"
#include "automation/reports/App_QuantTable.h"
#include "foundation/LSubject.h"
#include "platform/classlib/CString.h"
#include "store/base/XML_DOMNode.h"

#include <map>
#include <memory>
#include <set>

class CApp_Report;
class CROI;

class CApp_QuantificationObsolete {
public:
    explicit CApp_QuantificationObsolete(const CApp_QuantificationCalcDescription& description);
    explicit CApp_QuantificationObsolete(std::unique_ptr<CApp_QuantificationCalc> calculation);
    CApp_QuantificationObsolete(const CApp_QuantificationObsolete&) = delete;
    CApp_QuantificationObsolete& operator=(const CApp_QuantificationObsolete&) = delete;
    // Empties the table (with its images) and drops it from the table manager.
    virtual ~CApp_QuantificationObsolete();

    // Up-to-date results, the picture of the image with its elements, a chart per channel and a copy
    // of the table, under the node; false at the first part that could not be written.
    virtual bool WriteReport(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node);
    // Drops the tables of channels and elements that are gone or disabled and computes every element
    // that changed, is new or has no result yet; false without a table.
    virtual bool Update();
    // Empties the table, then updates when automatic updates are on.
    virtual void Rebuild();
    // The name of the element at the index; empty for none.
    virtual CString GetElementName(CString& name, int32_t element) const;
    // Runs the calculation for the element and channel and writes its results into the table; false
    // when the element names no region or the calculation failed.
    virtual bool FillEntry(int32_t element, int32_t channel, CApp_QuantTable_TableAccess& entry);
    virtual int32_t UpdateElementCount();

    // Updates, or rebuilds when a rebuild is pending or the update fails; afterwards nothing is pending.
    void Refresh();
    // Releases the node's result image and those of its children and removes the node; false for none.
    static bool RemoveNode(std::unique_ptr<CApp_QuantTable_TableAccess> node) {
        return DeleteTable(std::move(node));
    }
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

    void MarkInputChanged() { m_rebuildPending = true; }
    bool IsRecalculationPending() const { return m_rebuildPending; }
    CApp_QuantTable& GetResults() { return m_results; }
    // 0 when no table manager existed at construction.
    int32_t GetTableId() const { return m_tableId; }

protected:
    CApp_QuantificationCalc* GetCalculation() const { return m_calculation.get(); }
    // Every top-level table, last to first, with their images.
    void DeleteAllTables();
    // One JPEG chart of every element curve per channel table, linked as "Channel_<n>_Graphs.jpg".
    bool WriteChannelCharts(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node);
    bool WriteTable(KetraVessamo::CXML_DOMNode node) const;

    LONG m_imageHandle = 0;
    int32_t m_tableId = 0;
    // One ROI description per element, named by the element.
    CLSubject m_elements;
    // One bool per channel: enabled.
    CLSubject m_channels;
    // The plane's index per dimension code.
    CLSubject m_position;
    bool m_rebuildPending = true;
    CApp_QuantTable m_results{2};
    int32_t m_elementCount = 0;
    int32_t m_enabledChannelTally = 0;
    bool m_autoUpdate = false;

private:
    // The names of the elements whose parameter is new or holds another value since the last call.
    std::set<CString> TakeChangedElements();
    void Prune(CApp_QuantTable_TableAccess& root, int32_t channels);

    std::unique_ptr<CApp_QuantificationCalc> m_calculation;
    std::map<CString, TCApp_ResourceManager<CROI>::SResourceDescription> m_seenElements;
};
