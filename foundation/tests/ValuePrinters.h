#pragma once
// Readable failure messages for the value types: texts as UTF-8, quantities with their unit.

#include "foundation/Quantity.h"

#include <ostream>

inline void PrintTo(const CString& text, std::ostream* out) {
    *out << '"' << text.ToUtf8() << '"';
}

inline void PrintTo(const CUnit& unit, std::ostream* out) {
    *out << '[' << unit.Format(false, 1).ToUtf8() << ']';
}

inline void PrintTo(const CQuantity& quantity, std::ostream* out) {
    *out << quantity.GetValue() << " [" << quantity.GetUnit().Format(false, 1).ToUtf8() << ']';
}
