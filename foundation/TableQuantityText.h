#pragma once
// The texts of the values one table shows. Each unit is written with one prefix all through the table,
// the prefix its largest value takes, so that its rows and columns compare at a glance ("0.43 µm²"
// beside "3050.00 µm²", not "430000.00 nm²"); a zero reads in its unit's prefix too. A number too small
// for the decimals gets those that show its first three digits, never the exponent form.

#include "foundation/Quantity.h"

#include <vector>

class CTableQuantityText {
public:
    // The number padded to the width, with the decimals.
    explicit CTableQuantityText(int width = 5, int digits = 2) : m_width(width), m_digits(digits) {}

    // The value takes part in choosing its unit's prefix; infinities and NaN do not.
    void Add(const CQuantity& value);
    // The number, a blank and the unit text with its prefix; the number alone for a dimensionless value.
    CString Format(const CQuantity& value) const;

private:
    struct SUnitScale {
        CUnit unit;
        double largest = 0;
    };

    CString Number(double value) const;

    int m_width;
    int m_digits;
    std::vector<SUnitScale> m_scales;
};
