#pragma once
// Conversions between the class library's string and the experiment store's string, for every text
// that crosses to or from the store's libraries.

#include "platform/classlib/CString.h"
#include "store/base/VeskString.h"

CString VeskStringToString(const KetraVessamo::CVeskString& text);
KetraVessamo::CVeskString StringToVeskString(const CString& text);
