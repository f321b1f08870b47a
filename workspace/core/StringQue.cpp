/*
 * Copies, searches and reads a deque of strings by position; a search without a match answers -1,
 * which GetAt turns into an empty string.
 */
#include "workspace/core/StringQue.h"

#include <algorithm>

void CStringQue::Assign(const CStringQue& other) {
    if (&other != this)
        m_strings = other.m_strings;
}

int CStringQue::IndexOf(const CString& text) const {
    auto found = std::find(m_strings.begin(), m_strings.end(), text);
    return found == m_strings.end() ? -1 : int(found - m_strings.begin());
}

CString CStringQue::GetAt(int n) const {
    return n >= 0 && n < GetCount() ? m_strings[size_t(n)] : CString();
}
