#pragma once
// One XML document: loaded from and saved to files and texts in UTF-8, and the root of its nodes.
// Copies are deep copies. The document lives as long as a node wrapper refers into it.

#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"
#include "store/base/XML_DOMNode.h"

#include <memory>

namespace KetraVessamo {

class XmlDocumentState;

class VESSAMO_BASE_API CXML_DOMDocument {
public:
    // Texts from clients and files nest no deeper than this, so that no walk over a stored tree can
    // exhaust a thread's stack: room for a save header of the deepest element tree, whose elements
    // each hold data of up to CXML_DOMNode::kMaxDataDepth levels.
    static constexpr int kMaxDocumentDepth = 4 * CXML_DOMNode::kMaxDataDepth;

    CXML_DOMDocument();
    CXML_DOMDocument(const CXML_DOMDocument& other);
    CXML_DOMDocument& operator=(const CXML_DOMDocument& other);
    virtual ~CXML_DOMDocument();

    CXML_DOMNode GetAsNode() const;
    // The first element child of the document, or an empty node.
    CXML_DOMNode GetRootElementNode() const;

    // Replace the contents; on a parse error, or elements nested deeper than kMaxDocumentDepth, the
    // document is empty and the result false.
    bool LoadDocument(const CVeskString& path);
    bool LoadXML(const CVeskString& text);
    bool SaveDocument(const CVeskString& path) const;
    // Readable: every tag on a line of its own, indented by one tab per level.
    bool SaveDocument(const CVeskString& path, bool readable) const;
    bool GetXMLAsString(CVeskString& xml) const;

private:
    friend class CXML_DOMNode;

    std::shared_ptr<XmlDocumentState> m_state;
};

} // namespace KetraVessamo
