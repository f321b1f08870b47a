#pragma once
// A list of texts exchanged as one text: every element followed by the separator "$&§".

#include "platform/classlib/CString.h"

#include <deque>

class CTextList : public std::deque<CString> {
public:
    static constexpr const wchar_t* kSeparator = L"$&\u00A7";

    // Every element followed by the separator; the empty text for an empty list.
    bool Join(CString& text) const;
    // The pieces between separators, empty ones left out; a missing final separator is accepted.
    bool Split(const CString& text);
};
