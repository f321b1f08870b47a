#pragma once
// The context-help file: caption, description and tip of every application (by its tree id) and of
// the controls, tabs and hints of applications (by their help keys), loaded once and looked up by key.

#include "platform/classlib/CString.h"
#include "store/base/XML_DOMDocument.h"

#include <map>

class CApp_ContextHelp_Reader {
public:
    struct STexts {
        CString caption;
        CString text;
        CString tip;
    };

    // The help file in the program's XML folder.
    static CString DefaultPath();

    // Never fails: a missing file, one that does not parse or another root leaves the reader empty.
    explicit CApp_ContextHelp_Reader(const CString& path = DefaultPath());
    CApp_ContextHelp_Reader(const CApp_ContextHelp_Reader&) = delete;
    CApp_ContextHelp_Reader& operator=(const CApp_ContextHelp_Reader&) = delete;
    virtual ~CApp_ContextHelp_Reader() = default;

    // The caption starts as the key and the text as "No Description"; the tip stays as given unless
    // the entry has one. False when the key has no entry.
    bool GetApplicationTexts(const CString& key, STexts& texts) const;
    bool GetElementTexts(const CString& key, STexts& texts) const;

private:
    using Index = std::map<CString, int>;

    static Index BuildIndex(const KetraVessamo::CXML_DOMNode& section);
    static bool Lookup(const KetraVessamo::CXML_DOMNode& section, const Index& index, const CString& key,
                       STexts& texts);

    KetraVessamo::CXML_DOMDocument m_document;
    KetraVessamo::CXML_DOMNode m_root;
    KetraVessamo::CXML_DOMNode m_applications;
    KetraVessamo::CXML_DOMNode m_elements;
    Index m_applicationsIndex;
    Index m_elementsIndex;
};
