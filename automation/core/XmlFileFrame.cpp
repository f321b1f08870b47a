#include "automation/core/XmlFileFrame.h"

#include "store/base/XML_DOMDocument.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

bool IsElementNamed(const CXML_DOMNode& node, const char16_t* name) {
    return node.HasValidNode() && node.GetNodeType() == KetraVessamo::NODE_ELEMENT && node.GetName() == name;
}

CXML_DOMNode NewXmlElement(const char16_t* name) {
    CXML_DOMDocument document;
    return document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(name));
}

bool SaveXmlFileFrame(const CString& path, CXML_DOMNode& element, const char16_t* description) {
    CXML_DOMDocument document;
    CXML_DOMNode top = document.GetAsNode();
    top.CreateAndAppendProcessingInstruction(CVeskString(u"xml"), CVeskString(u"version=\"1.0\""));
    for (const char16_t* comment : {u"Quorvel", u"Varnok", description})
        top.CreateAndAppendComment(CVeskString(comment));
    return top.AppendChildNode(element) && document.SaveDocument(CVeskString::FromWide(path.Str()));
}

CXML_DOMNode LoadXmlFileRoot(const CString& path, const char16_t* rootName) {
    CXML_DOMDocument document;
    if (!document.LoadDocument(CVeskString::FromWide(path.Str())))
        return CXML_DOMNode();
    CXML_DOMNode root = document.GetRootElementNode();
    return IsElementNamed(root, rootName) ? root : CXML_DOMNode();
}
