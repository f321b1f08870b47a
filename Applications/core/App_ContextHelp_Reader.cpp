/*
 * Reads help texts from an XML document by key. The constructor loads the document and indexes the
 * entries of two sections by their ID; a lookup then goes from the key to a child position and
 * reads the fields of the entry there. With an unexpected root element both sections stay invalid,
 * and each lookup reports failure with substitute texts.
 */
#include "Applications/core/App_ContextHelp_Reader.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/SettingStrings.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

// Validity is tested first, so callers can pass a node that may not exist.
bool HasName(const CXML_DOMNode& node, const char16_t* name) {
    return node.HasValidNode() && node.GetNodeType() == KetraVessamo::NODE_ELEMENT &&
           node.GetName() == CVeskString(name);
}

CString AttributeId(const CXML_DOMNode& node) {
    CVeskString value;
    return node.GetAttribute(CVeskString(u"ID"), value) ? VeskStringToString(value) : CString();
}

// A field's text counts only when the text is its one child; otherwise the field is empty.
CString FieldText(const CXML_DOMNode& field) {
    // Text followed by a nested element makes two children, so such a field reads as empty, not as
    // its first part.
    if (field.GetNumberOfChildNodes() != 1)
        return CString();
    const CXML_DOMNode child = field.GetChildNode(0);
    CVeskString text;
    if (child.GetNodeType() == KetraVessamo::NODE_ELEMENT || !child.GetText(text))
        return CString();
    return VeskStringToString(text);
}

} // namespace

CString CApp_ContextHelp_Reader::DefaultPath() {
    return CAppEnvironment::GetInstance().GetXMLPath() + L"Quorvel_HelpInfos_English.xml";
}

CApp_ContextHelp_Reader::CApp_ContextHelp_Reader(const CString& path) {
    m_document.LoadDocument(StringToVeskString(path));
    m_root = m_document.GetRootElementNode();
    if (!HasName(m_root, u"Quorvel_HelpInfos")) {
        m_root = CXML_DOMNode();
        return;
    }
    for (int i = 0; i < m_root.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = m_root.GetChildNode(i);
        if (!HasName(child, u"Class"))
            continue;
        const CString id = AttributeId(child);
        // If two sections carry the same ID, the later one is used.
        if (id == L"Applications")
            m_applications = child;
        else if (id == L"Application Elements")
            m_elements = child;
    }
    m_applicationsIndex = BuildIndex(m_applications);
    m_elementsIndex = BuildIndex(m_elements);
}

CApp_ContextHelp_Reader::Index CApp_ContextHelp_Reader::BuildIndex(const CXML_DOMNode& section) {
    Index index;
    if (!section.HasValidNode())
        return index;
    for (int i = 0; i < section.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = section.GetChildNode(i);
        // The stored number counts all child nodes, not just the entries: after a comment node,
        // the first entry has position 1. Of entries with the same ID the first is kept, since
        // emplace does not overwrite.
        if (HasName(child, u"Info"))
            index.emplace(AttributeId(child), i);
    }
    return index;
}

bool CApp_ContextHelp_Reader::GetApplicationTexts(const CString& key, STexts& texts) const {
    return Lookup(m_applications, m_applicationsIndex, key, texts);
}

bool CApp_ContextHelp_Reader::GetElementTexts(const CString& key, STexts& texts) const {
    return Lookup(m_elements, m_elementsIndex, key, texts);
}

bool CApp_ContextHelp_Reader::Lookup(const CXML_DOMNode& section, const Index& index, const CString& key,
                                     STexts& texts) {
    // The substitutes are set before the first check, so a failed lookup still gives the key as
    // caption. The tip is not reset and keeps what the caller had in it.
    texts.caption = key;
    texts.text = L"No Description";
    if (!section.HasValidNode())
        return false;
    const auto found = index.find(key);
    if (found == index.end() || found->second >= section.GetNumberOfChildNodes())
        return false;
    const CXML_DOMNode entry = section.GetChildNode(found->second);
    if (!entry.HasValidNode())
        return false;
    for (int i = 0; i < entry.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode field = entry.GetChildNode(i);
        if (HasName(field, u"Head"))
            texts.caption = FieldText(field);
        else if (HasName(field, u"Brief"))
            texts.text = FieldText(field);
        else if (HasName(field, u"Output"))
            texts.tip = FieldText(field);
    }
    return true;
}
