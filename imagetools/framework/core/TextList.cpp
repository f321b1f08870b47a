/*
 * Converts the list to one text and back; the round trip drops empty elements and splits those
 * that contain the separator.
 */
#include "imagetools/framework/core/TextList.h"

#include <string_view>

bool CTextList::Join(CString& text) const {
    std::wstring joined;
    for (const CString& element : *this)
        joined += element.Str() + kSeparator;
    text = CString(std::move(joined));
    return true;
}

bool CTextList::Split(const CString& text) {
    clear();
    const std::wstring_view whole(text.Str());
    const std::wstring_view separator(kSeparator);
    for (size_t start = 0; start < whole.size();) {
        // In "a$&§b" the first piece ends at 1 and the next starts at 4; there find's npos is cut
        // to the size 5.
        const size_t end = std::min(whole.find(separator, start), whole.size());
        if (start < end)
            push_back(CString(whole.substr(start, end - start)));
        start = end + separator.size();
    }
    return true;
}
