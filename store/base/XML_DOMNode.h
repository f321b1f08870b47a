#pragma once
// One reference to a node of an XML document. Copies refer to the same node; a node taken out of its
// tree stays usable, unattached, while a wrapper refers to it. Failures give false, 0 or an empty node.

#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
struct xml_node_struct;
} // namespace pugi

namespace KetraVessamo {

class CXML_DOMDocument;
class XmlDocumentState;

// The DOM node types that documents here are made of.
enum DOMNodeType {
    NODE_ELEMENT = 1,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
};

class VESSAMO_BASE_API CXML_DOMNode {
public:
    CXML_DOMNode();
    // A new node of the DOM type (element, text, CDATA section, processing instruction or comment) in
    // the document, not attached; empty for another type or a name that XML does not allow.
    CXML_DOMNode(CXML_DOMDocument& document, int nodeType, const CVeskString& name);
    CXML_DOMNode(const CXML_DOMNode& other);
    CXML_DOMNode(CXML_DOMNode&& other) noexcept;
    CXML_DOMNode& operator=(const CXML_DOMNode& other);
    CXML_DOMNode& operator=(CXML_DOMNode&& other) noexcept;
    virtual ~CXML_DOMNode();
    // Forgets the node; the wrapper is empty afterwards.
    virtual void ReleaseNode();

    bool HasValidNode() const { return m_node != nullptr; }
    // The deepest element data a client may store, in levels below its top node.
    static constexpr int kMaxDataDepth = 1000;
    // Whether the levels below this node are more than the limit; counted without recursion.
    bool NestsDeeperThan(int limit) const;
    // The DOM node type, 0 for an empty node.
    int GetNodeType() const;
    // The element's or target's name; "#text", "#cdata-section", "#comment", "#document" for the others.
    CVeskString GetName() const;
    int GetNumberOfAttributes() const;
    int GetNumberOfChildNodes() const;

    CXML_DOMNode GetChildNode(int index) const;
    // The first child whose name is exactly the text.
    CXML_DOMNode GetChildNode(const CVeskString& name) const;
    CXML_DOMNode GetParentNode() const;
    // "/Data/Channels": from this node through the first child of each name; a path without the
    // leading "/" gives an empty node, "/" alone this node.
    CXML_DOMNode GetChildNodeFromPath(const CVeskString& path) const;
    // XPath from this node; an invalid query selects nothing. Attributes are not nodes here.
    std::vector<CXML_DOMNode> SelectNodes(const CVeskString& query) const;
    CXML_DOMNode SelectSingleNode(const CVeskString& query) const;

    // Appends the other node as the last child, taking it out of its parent; a node of another document
    // is copied into this one, and the other wrapper refers to the copy from then on.
    bool AppendChildNode(CXML_DOMNode& child);
    CXML_DOMNode CreateAndAppendChildNode(int nodeType, const CVeskString& name);
    bool CreateAndAppendProcessingInstruction(const CVeskString& target, const CVeskString& data);
    bool CreateAndAppendComment(const CVeskString& text);
    // A deep, unattached copy in this node's document.
    CXML_DOMNode CopyNode() const;
    // Appends a deep copy of a node of any document and returns the copy.
    CXML_DOMNode CopyAndAppendChildNode(const CXML_DOMNode& other);
    // Takes the node out of its parent and forgets it.
    void Destroy();
    void RemoveAllChildNodes();

    // The text of a text, CDATA, comment or processing-instruction node; of an element, the text of
    // all its descendants.
    bool GetText(CVeskString& text) const;
    // Only for text, CDATA, comment and processing-instruction nodes.
    bool SetText(const CVeskString& text);

    // Only on elements. Numbers are written in decimal in the C locale, doubles in their shortest form
    // that reads back exactly.
    bool SetAttribute(const CVeskString& name, const CVeskString& value);
    bool SetAttribute(const CVeskString& name, int32_t value);
    bool SetAttribute(const CVeskString& name, uint32_t value);
    bool SetAttribute(const CVeskString& name, double value);
    // False, with the value untouched, when the attribute is missing or, for numbers, its text does not
    // begin with one ("%d", "%u", "%lf" after leading blanks; a number out of range does not count).
    bool GetAttribute(const CVeskString& name, CVeskString& value) const;
    bool GetAttribute(const CVeskString& name, int32_t& value) const;
    bool GetAttribute(const CVeskString& name, uint32_t& value) const;
    bool GetAttribute(const CVeskString& name, double& value) const;
    bool GetAttribute(int index, CVeskString& name, CVeskString& value) const;

    // The XML text of the node and its subtree (of the whole document for a document node).
    bool GetNodeAsString(CVeskString& xml) const;

private:
    friend class CXML_DOMDocument;
    CXML_DOMNode(const std::shared_ptr<XmlDocumentState>& document, const pugi::xml_node& node);

    pugi::xml_node Node() const;
    CXML_DOMNode Wrap(const pugi::xml_node& node) const;
    bool AppendFromOtherDocument(CXML_DOMNode& child);

    std::shared_ptr<XmlDocumentState> m_document;
    pugi::xml_node_struct* m_node = nullptr;
};

} // namespace KetraVessamo
