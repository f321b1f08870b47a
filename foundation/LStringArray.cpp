/*
 * Searches the array linearly and builds differences from those searches. The two differences
 * share one routine and vary only in the search passed to it as a member pointer.
 */
#include "foundation/LStringArray.h"

int CLStringArray::Find(const CString& text) const {
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] == text)
            return int(i);
    return -1;
}

int CLStringArray::FindNoCase(const CString& text) const {
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].CompareNoCase(text) == 0)
            return int(i);
    return -1;
}

// Each match is used up in a copy of the other array, so neither input changes and the order of
// the rest is kept. With FindNoCase, {A, b, a} minus {a} gives {b, a}: A takes the only match.
template <typename Finder>
std::unique_ptr<CLStringArray> CLStringArray::Subtract(const CLStringArray& other, Finder find) const {
    CLStringArray remaining = other;
    auto result = std::make_unique<CLStringArray>();
    for (const CString& text : *this) {
        const int found = (remaining.*find)(text);
        if (found >= 0)
            remaining.erase(remaining.begin() + found);
        else
            result->push_back(text);
    }
    return result;
}

std::unique_ptr<CLStringArray> CLStringArray::Difference(const CLStringArray& other) const {
    return Subtract(other, &CLStringArray::Find);
}

std::unique_ptr<CLStringArray> CLStringArray::DifferenceNoCase(const CLStringArray& other) const {
    return Subtract(other, &CLStringArray::FindNoCase);
}
