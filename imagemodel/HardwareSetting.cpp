/*
 * Copies hardware settings and converts them to and from XML, singly and as an attachment's list.
 * The element constructor and the list's reader share one element test, so they agree on what
 * counts as an entry. The list is written with the default entry in front, but reading tells it
 * apart by its name and not by its position.
 */
#include "imagemodel/HardwareSetting.h"

// The copy constructor also goes through here, so a field added to the class must be copied here
// or every copy loses it.
CHardwareSetting& CHardwareSetting::operator=(const CHardwareSetting& other) {
    m_name = other.m_name;
    m_filterSetting.Assign(other.m_filterSetting);
    m_scannerSetting = other.m_scannerSetting;
    return *this;
}

namespace {

bool IsHardwareSettingElement(const KetraVessamo::CXML_DOMNode& node) {
    return node.HasValidNode() && node.GetNodeType() == KetraVessamo::NODE_ELEMENT &&
           node.GetName() == u"HardwareSetting";
}

} // namespace

CHardwareSetting::CHardwareSetting(const KetraVessamo::CXML_DOMNode& element) {
    if (!IsHardwareSettingElement(element))
        return;
    element.GetAttribute(u"Name", m_name);
    const KetraVessamo::CXML_DOMNode scanner =
        element.GetChildNode(KetraVessamo::CVeskString(u"ScannerSetting"));
    if (scanner.HasValidNode())
        m_scannerSetting = CScannerSetting(scanner);
    const KetraVessamo::CXML_DOMNode filter =
        element.GetChildNode(KetraVessamo::CVeskString(u"FilterSetting"));
    if (filter.HasValidNode())
        m_filterSetting.Assign(CFilterSetting(filter));
}

KetraVessamo::CXML_DOMNode CHardwareSetting::ToXML() const {
    KetraVessamo::CXML_DOMDocument document;
    KetraVessamo::CXML_DOMNode element =
        document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"HardwareSetting");
    element.SetAttribute(u"Name", m_name);
    element.CopyAndAppendChildNode(m_scannerSetting.GetAsXML());
    element.CopyAndAppendChildNode(m_filterSetting.GetAsXML());
    return element.CopyNode();
}

KetraVessamo::CXML_DOMNode CVeskAttachmentHardwareSettingList::ToXML() const {
    KetraVessamo::CXML_DOMNode attachment = CreateAttachmentNode();
    if (!attachment.HasValidNode())
        return attachment;
    attachment.CopyAndAppendChildNode(m_default.ToXML());
    for (const CHardwareSetting& entry : *this)
        attachment.CopyAndAppendChildNode(entry.ToXML());
    return attachment;
}

bool CVeskAttachmentHardwareSettingList::FromXML(const KetraVessamo::CXML_DOMNode& node) {
    if (!CheckAttachmentNode(node))
        return false;
    // The list is not cleared first: reading twice into one object doubles its sequence entries.
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const KetraVessamo::CXML_DOMNode child = node.GetChildNode(i);
        if (!IsHardwareSettingElement(child))
            return false;
        const CHardwareSetting entry(child);
        // ToXML writes m_default under the name it carries, so it comes back as the default entry
        // only if that name is "default".
        if (entry.m_name == u"default")
            m_default = entry;
        else
            push_back(entry);
    }
    return true;
}
