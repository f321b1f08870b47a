/*
 * Builds, saves and loads small XML documents that hold one element under a fixed head. Both
 * writers go through Frame, which puts the head and then the caller's element into a new document,
 * and they differ only in how the result reaches the disk. The loader goes by the root element's
 * name alone and does not look at the head's comments.
 */
#include "automation/core/XmlFileFrame.h"

#include "platform/ReplacingFile.h"
#include "store/base/XML_DOMDocument.h"

#include <filesystem>
#include <span>
#include <string>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

// The validity test stands first, so an empty node gives false before its type or name is asked
// for.
bool IsElementNamed(const CXML_DOMNode& node, const char16_t* name) {
    return node.HasValidNode() && node.GetNodeType() == KetraVessamo::NODE_ELEMENT && node.GetName() == name;
}

CXML_DOMNode NewXmlElement(const char16_t* name) {
    CXML_DOMDocument document;
    return document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(name));
}

void AppendXmlFrameHead(CXML_DOMNode& top, const char16_t* description) {
    top.CreateAndAppendProcessingInstruction(CVeskString(u"xml"), CVeskString(u"version=\"1.0\""));
    for (const char16_t* comment : {u"Quorvel", u"Varnok", description})
        top.CreateAndAppendComment(CVeskString(comment));
}

namespace {

bool Frame(CXML_DOMDocument& document, CXML_DOMNode& element, const char16_t* description) {
    CXML_DOMNode top = document.GetAsNode();
    // Nodes are appended in order, and an XML declaration has to open the document, so the head
    // goes in before the element.
    AppendXmlFrameHead(top, description);
    return top.AppendChildNode(element);
}

} // namespace

bool SaveXmlFileFrame(const CString& path, CXML_DOMNode& element, const char16_t* description) {
    CXML_DOMDocument document;
    return Frame(document, element, description) && document.SaveDocument(CVeskString::FromWide(path.Str()));
}

bool ReplaceXmlFileFrame(const CString& path, CXML_DOMNode& element, const char16_t* description) {
    CXML_DOMDocument document;
    CVeskString text;
    // The whole text is ready in memory before the replacement starts, so a failure here leaves
    // the file at the path untouched.
    if (!Frame(document, element, description) || !document.GetXMLAsString(text))
        return false;
    const std::string bytes = text.ToUtf8();
    // The span only points into bytes, which must therefore stay alive until the call returns.
    return platform::ReplaceFileContents(
        std::filesystem::path(CVeskString::FromWide(path.Str()).ToUtf8()),
        std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
}

CXML_DOMNode LoadXmlFileRoot(const CString& path, const char16_t* rootName) {
    CXML_DOMDocument document;
    if (!document.LoadDocument(CVeskString::FromWide(path.Str())))
        return CXML_DOMNode();
    CXML_DOMNode root = document.GetRootElementNode();
    // A root of another name is answered like a file that does not load, so the caller cannot tell
    // the two apart.
    return IsElementNamed(root, rootName) ? root : CXML_DOMNode();
}
