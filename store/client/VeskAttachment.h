#pragma once
// Base of the named XML attachments of an image that an application owns; the application's classes
// say what they are called and how their content is written and read.

#include "store/base/VeskString.h"
#include "store/base/XML_DOMNode.h"
#include "store/client/VessamoClientExport.h"

namespace KetraVessamo {

class VESSAMO_CLIENT_API CVeskAttachment {
public:
    CVeskAttachment() = default;
    CVeskAttachment(const CVeskAttachment&) = default;
    CVeskAttachment& operator=(const CVeskAttachment&) = default;

    virtual CVeskString GetName() const = 0;
    virtual CVeskString GetApplication() const = 0;
    // The whole "Attachment" element with its content.
    virtual CXML_DOMNode ToXML() const = 0;
    virtual bool FromXML(const CXML_DOMNode& node) = 0;

protected:
    // Never deleted through the base.
    ~CVeskAttachment() = default;
    // A new, empty "Attachment" element with this attachment's "Name" and "Application".
    CXML_DOMNode CreateAttachmentNode() const;
    bool CheckAttachmentNode(const CXML_DOMNode& node) const;
};

} // namespace KetraVessamo
