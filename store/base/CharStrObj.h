#pragma once
// An 8-bit copy of a store text in the ANSI code page (UTF-8), for interfaces that take char strings.

#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

#include <string>

namespace KetraVessamo {

class VESSAMO_BASE_API CCharStrObj {
public:
    // A null or empty source gives an empty text; Get never returns null.
    explicit CCharStrObj(const char16_t* text);
    explicit CCharStrObj(const CVeskString& text);

    void Set(const char16_t* text);
    void Set(const CVeskString& text);

    const char* Get() const { return m_text.c_str(); }
    operator const char*() const { return Get(); }

private:
    std::string m_text;
};

} // namespace KetraVessamo
