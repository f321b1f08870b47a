/*
 * Makes and recognises the outer element of an attachment, identified by the name and application
 * that the derived class returns.
 */
#include "store/client/VeskAttachment.h"

#include "store/base/XML_DOMDocument.h"

namespace KetraVessamo {

CXML_DOMNode CVeskAttachment::CreateAttachmentNode() const {
    CXML_DOMDocument document;
    CXML_DOMNode node(document, NODE_ELEMENT, u"Attachment");
    node.SetAttribute(u"Name", GetName());
    node.SetAttribute(u"Application", GetApplication());
    return node;
}

// A missing attribute counts as a mismatch, just like a wrong value.
bool CVeskAttachment::CheckAttachmentNode(const CXML_DOMNode& node) const {
    CVeskString name, application;
    return node.HasValidNode() && node.GetAttribute(u"Name", name) &&
           node.GetAttribute(u"Application", application) && name == GetName() &&
           application == GetApplication();
}

} // namespace KetraVessamo
