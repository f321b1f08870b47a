/*
 * Keeps its single text in the Text attribute of the attachment node, and on reading first has the
 * base's check accept the node, so that a refused node never reaches the attribute read.
 */
#pragma once
// An attachment of the tests: a note with one text.

#include "store/client/VeskAttachment.h"

namespace KetraVessamo::testing {

class NoteAttachment : public CVeskAttachment {
public:
    CVeskString GetName() const override { return u"Note"; }
    CVeskString GetApplication() const override { return u"Quorvel"; }
    CXML_DOMNode ToXML() const override {
        CXML_DOMNode node = CreateAttachmentNode();
        node.SetAttribute(u"Text", text);
        return node;
    }
    bool FromXML(const CXML_DOMNode& node) override {
        return CheckAttachmentNode(node) && node.GetAttribute(u"Text", text);
    }
    CVeskString text;
};

} // namespace KetraVessamo::testing
