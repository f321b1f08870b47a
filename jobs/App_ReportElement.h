#pragma once
// A handle on one element of a report document together with the report that owns the document. The
// handle only holds the owner, to tell callers whose element it is; it never frees or dereferences it.
// Copies share the element.

#include "platform/classlib/CString.h"
#include "store/base/XML_DOMNode.h"

class CApp_Report;

class CApp_ReportElement {
public:
    // False, the handle as it was, for no owner or an empty node.
    bool Attach(CApp_Report* owner, const KetraVessamo::CXML_DOMNode& node);
    CApp_Report* GetOwner() const { return m_owner; }
    KetraVessamo::CXML_DOMNode GetNode() const { return m_node; }

    // Each appends its section to the parent and attaches it. False with nothing appended for an
    // empty parent; false with the section left in the document when it cannot be attached.
    //
    // A "Report" whose "Brief" is base_NN, the first number no child of the parent carries.
    bool CreateReport(CApp_Report* owner, const KetraVessamo::CXML_DOMNode& parent, const CString& base);
    // A "Parameter" with the brief as it is given, also when a sibling has it already.
    bool CreateParameter(CApp_Report* owner, const KetraVessamo::CXML_DOMNode& parent, const CString& brief);
    // A "ScanInfos" with the attribute "Mode".
    bool CreateScanInfos(CApp_Report* owner, const KetraVessamo::CXML_DOMNode& parent, const CString& mode);

private:
    bool CreateSection(CApp_Report* owner, const KetraVessamo::CXML_DOMNode& parent, const char16_t* name,
                       const char16_t* attribute, const CString& value);

    CApp_Report* m_owner = nullptr;
    KetraVessamo::CXML_DOMNode m_node;
};
