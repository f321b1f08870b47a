/*
 * Creates elements in a report document and ties the handle to them and to their owner. The public
 * creators append a section first and finish through Attach, which alone changes the handle.
 */
#include "jobs/App_ReportElement.h"

#include "automation/reports/App_Report.h"
#include "automation/reports/XmlTextAttributes.h"

using KetraVessamo::CXML_DOMNode;

bool CApp_ReportElement::Attach(CApp_Report* owner, const CXML_DOMNode& node) {
    // Both checks come before the assignments, so a refused call cannot leave a new owner with an
    // old node.
    if (owner == nullptr || !node.HasValidNode())
        return false;
    m_owner = owner;
    m_node = node;
    return true;
}

bool CApp_ReportElement::CreateReport(CApp_Report* owner, const CXML_DOMNode& parent, const CString& base) {
    const CXML_DOMNode section = AppendReportSection(parent, base);
    return section.HasValidNode() && Attach(owner, section);
}

bool CApp_ReportElement::CreateParameter(CApp_Report* owner, const CXML_DOMNode& parent,
                                         const CString& brief) {
    return CreateSection(owner, parent, u"Parameter", u"Brief", brief);
}

bool CApp_ReportElement::CreateScanInfos(CApp_Report* owner, const CXML_DOMNode& parent,
                                         const CString& mode) {
    return CreateSection(owner, parent, u"ScanInfos", u"Mode", mode);
}

bool CApp_ReportElement::CreateSection(CApp_Report* owner, const CXML_DOMNode& parent, const char16_t* name,
                                       const char16_t* attribute, const CString& value) {
    if (!parent.HasValidNode())
        return false;
    // The parent is const, so the child is appended through a copy, which refers to the same
    // element.
    CXML_DOMNode section = CXML_DOMNode(parent).CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, name);
    // Written before Attach, so the section carries its attribute even when a null owner is
    // refused.
    SetTextAttribute(section, attribute, value);
    return Attach(owner, section);
}
