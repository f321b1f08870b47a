#pragma once
// Text attributes of the reports' and tables' XML elements, read and written as the class library's
// strings.

#include "automation/core/SettingStrings.h"
#include "store/base/XML_DOMNode.h"

inline bool SetTextAttribute(KetraVessamo::CXML_DOMNode& node, const char16_t* name, const CString& value) {
    return node.SetAttribute(KetraVessamo::CVeskString(name), StringToVeskString(value));
}

// False, with the value untouched, when the attribute is missing.
inline bool GetTextAttribute(const KetraVessamo::CXML_DOMNode& node, const char16_t* name, CString& value) {
    KetraVessamo::CVeskString text;
    if (!node.GetAttribute(KetraVessamo::CVeskString(name), text))
        return false;
    value = VeskStringToString(text);
    return true;
}
