#pragma once
// The XML file of a saved wizard configuration: the program's XML frame (declaration, product, maker
// and the maker's address) around one root element whose attributes carry counts, flags and the names
// of the companion files beside it. Every wizard's writer and reader goes through it. Companion names
// come from the file, so only a plain name inside the configuration's folder is taken.

#include "platform/classlib/CString.h"
#include "store/base/XML_DOMNode.h"

class CWizardConfigurationFile {
public:
    // A new configuration with an empty root element of that name.
    explicit CWizardConfigurationFile(const char16_t* rootName);

    // Loads a configuration; false, holding nothing, when the file is no XML or its root has another name.
    bool Load(const CString& path, const char16_t* rootName);
    // Written beside the path and renamed over it; false when it cannot be written.
    bool Save(const CString& path);

    void SetAttribute(const char16_t* name, const CString& value);
    void SetAttribute(const char16_t* name, int32_t value);
    void SetAttribute(const char16_t* name, double value);
    // False when the attribute is missing or does not parse.
    bool GetAttribute(const char16_t* name, CString& value) const;
    bool GetAttribute(const char16_t* name, int32_t& value) const;
    bool GetAttribute(const char16_t* name, double& value) const;

    // The folder of a configuration path, with its trailing separator.
    static CString FolderOf(const CString& path);
    // The companion file in the folder; false for an empty name, one with a separator, "..", a drive or
    // a root.
    static bool CompanionPath(const CString& folder, const CString& name, CString& path);

private:
    KetraVessamo::CXML_DOMNode m_root;
};
