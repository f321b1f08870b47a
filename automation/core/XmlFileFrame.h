#pragma once
// The frame that the program's own XML files share: the XML declaration, comments naming the product,
// the maker and what the file holds, then one element. Readers find their element by its name.

#include "platform/classlib/CString.h"
#include "store/base/XML_DOMNode.h"

// The description that files of no own kind carry: the maker's address.
inline constexpr const char16_t* kMakerAddressComment = u"www.varnok.com";

// True for an element node of exactly that name.
bool IsElementNamed(const KetraVessamo::CXML_DOMNode& node, const char16_t* name);
// An attribute of a record's element and the record's field it holds.
template <class Record, class Value> struct SXmlAttribute {
    const char16_t* name;
    Value Record::*field;
};

// The attribute into the field when it is there, parses and the check accepts it; otherwise the field
// stays as it is.
template <class Value, class Accept>
void ReadXmlAttribute(const KetraVessamo::CXML_DOMNode& node, const char16_t* name, Value& field,
                      Accept accept) {
    Value value{};
    if (node.GetAttribute(KetraVessamo::CVeskString(name), value) && accept(value))
        field = value;
}
template <class Value>
void ReadXmlAttribute(const KetraVessamo::CXML_DOMNode& node, const char16_t* name, Value& field) {
    ReadXmlAttribute(node, name, field, [](const Value&) { return true; });
}
// The frame's head, appended to a document's top node: the declaration and the three comments.
void AppendXmlFrameHead(KetraVessamo::CXML_DOMNode& top, const char16_t* description);
// A new element of its own document, not attached.
KetraVessamo::CXML_DOMNode NewXmlElement(const char16_t* name);
// Writes the frame around the element; false when the file cannot be written.
bool SaveXmlFileFrame(const CString& path, KetraVessamo::CXML_DOMNode& element, const char16_t* description);
// The same, written beside the file and renamed over it once complete, so that a failed write leaves
// the old file as it was.
bool ReplaceXmlFileFrame(const CString& path, KetraVessamo::CXML_DOMNode& element,
                         const char16_t* description);
// The file's root element when the file parses and its root is an element of that name; an empty node
// otherwise.
KetraVessamo::CXML_DOMNode LoadXmlFileRoot(const CString& path, const char16_t* rootName);
