/*
 * Converts text between CString and CVeskString, passing through UTF-16 in both directions.
 */
#include "automation/core/SettingStrings.h"

CString VeskStringToString(const KetraVessamo::CVeskString& text) {
    return CString::FromUtf16(text.View());
}

KetraVessamo::CVeskString StringToVeskString(const CString& text) {
    return KetraVessamo::CVeskString(std::u16string_view(text.ToUtf16()));
}
