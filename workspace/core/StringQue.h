#pragma once
// A small queue of strings, as the predefined-value lists of dialogs keep them.

#include "platform/classlib/CString.h"

#include <deque>

class CStringQue {
public:
    CStringQue() = default;
    CStringQue(const CStringQue& other) { Assign(other); }
    CStringQue& operator=(const CStringQue& other) {
        Assign(other);
        return *this;
    }
    virtual ~CStringQue() = default;

    void Push(const CString& text) { m_strings.push_back(text); }
    void Clear() { m_strings.clear(); }
    void Assign(const CStringQue& other);
    // The position of the first string equal to the text (case-sensitive), -1 when none is.
    int IndexOf(const CString& text) const;
    // The n-th string, empty when there are fewer.
    CString GetAt(int n) const;
    int GetCount() const { return int(m_strings.size()); }

private:
    std::deque<CString> m_strings;
};
