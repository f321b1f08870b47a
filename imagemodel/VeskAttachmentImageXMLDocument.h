#pragma once
// The stored image's attachment that carries the free XML document of its description.

#include "store/base/XML_DOMDocument.h"
#include "store/client/VeskAttachment.h"

class CVeskAttachmentImageXMLDocument : public KetraVessamo::CVeskAttachment {
public:
    CVeskAttachmentImageXMLDocument() = default;
    virtual ~CVeskAttachmentImageXMLDocument() = default;

    KetraVessamo::CVeskString GetName() const override {
        return KetraVessamo::CVeskString(u"ImageXMLDocument");
    }
    KetraVessamo::CVeskString GetApplication() const override {
        return KetraVessamo::CVeskString(u"Quorvel");
    }
    KetraVessamo::CXML_DOMNode ToXML() const override;
    // Holds the element's first child; true also when it has none.
    bool FromXML(const KetraVessamo::CXML_DOMNode& node) override;

    bool HoldsElement() const { return m_element.HasValidNode(); }
    void SetFromDocument(const KetraVessamo::CXML_DOMDocument& document);
    // Replaces the document's content by a copy of the held element; nothing without one.
    void CopyToDocument(KetraVessamo::CXML_DOMDocument& document) const;

private:
    KetraVessamo::CXML_DOMNode m_element;
};
