/*
 * Keeps one XML element as the attachment's content and moves it between the attachment's node and
 * a free document. Each transfer is a copy, so later changes to the source leave m_element alone.
 */
#include "imagemodel/VeskAttachmentImageXMLDocument.h"

KetraVessamo::CXML_DOMNode CVeskAttachmentImageXMLDocument::ToXML() const {
    KetraVessamo::CXML_DOMNode attachment = CreateAttachmentNode();
    if (attachment.HasValidNode() && m_element.HasValidNode())
        attachment.CopyAndAppendChildNode(m_element);
    return attachment;
}

bool CVeskAttachmentImageXMLDocument::FromXML(const KetraVessamo::CXML_DOMNode& node) {
    // Cleared before the check, so a refused or childless node leaves no element of an earlier
    // read behind.
    m_element = KetraVessamo::CXML_DOMNode();
    if (!CheckAttachmentNode(node))
        return false;
    if (node.GetNumberOfChildNodes() > 0)
        m_element = node.GetChildNode(0).CopyNode();
    return true;
}

void CVeskAttachmentImageXMLDocument::SetFromDocument(const KetraVessamo::CXML_DOMDocument& document) {
    m_element = document.GetRootElementNode().CopyNode();
}

void CVeskAttachmentImageXMLDocument::CopyToDocument(KetraVessamo::CXML_DOMDocument& document) const {
    // Tested before the removal: without an element the document keeps its content.
    if (!m_element.HasValidNode())
        return;
    KetraVessamo::CXML_DOMNode root = document.GetAsNode();
    root.RemoveAllChildNodes();
    root.CopyAndAppendChildNode(m_element);
}
