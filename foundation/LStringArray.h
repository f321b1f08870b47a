#pragma once
// A growable array of texts with copies and differences.

#include "platform/classlib/CString.h"

#include <memory>
#include <vector>

class CLStringArray : public std::vector<CString> {
public:
    using std::vector<CString>::vector;

    std::unique_ptr<CLStringArray> Clone() const { return std::make_unique<CLStringArray>(*this); }
    // The first index of the text, or -1.
    int Find(const CString& text) const;
    int FindNoCase(const CString& text) const;
    // This array without the other's texts, counting duplicates: {a, a, b} minus {a} is {a, b}.
    std::unique_ptr<CLStringArray> Difference(const CLStringArray& other) const;
    std::unique_ptr<CLStringArray> DifferenceNoCase(const CLStringArray& other) const;

private:
    template <typename Finder>
    std::unique_ptr<CLStringArray> Subtract(const CLStringArray& other, Finder find) const;
};
