#pragma once
// A physical value: a double in the unprefixed unit (2 µm is the value 2e-6 with the unit m) and its
// unit. Prefixes exist only in the texts this class writes. Sums and differences of different units
// raise the internal error "Internal Error (LLASSERT)".

#include "foundation/Unit.h"

#include <pugixml.hpp>

class CQuantity {
public:
    // Format modes: an automatic prefix that a square or cube may absorb ("mm²"), an automatic prefix
    // in front of the whole unit text ("µm²"), or no prefix.
    static constexpr int kModeAuto = 0;
    static constexpr int kModePrefixInFront = 1;
    static constexpr int kModePlain = 2;
    // Longest unit text that FromString takes after the number.
    static constexpr int kMaxUnitToken = 80;

    CQuantity() = default;
    CQuantity(double value, const CUnit& unit) : m_value(value), m_unit(unit) {}
    // From the element "Quantity"; 0, dimensionless, for another node, and for what is missing.
    explicit CQuantity(const pugi::xml_node& node);

    double GetValue() const { return m_value; }
    operator double() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    void Set(double value, const CUnit& unit);
    CUnit GetUnit() const { return m_unit; }

    // Units equal and values exactly equal.
    bool operator==(const CQuantity& other) const;
    CQuantity operator+(const CQuantity& other) const;
    CQuantity operator-(const CQuantity& other) const;
    CQuantity operator*(const CQuantity& other) const;
    CQuantity operator/(const CQuantity& other) const;
    CQuantity Multiply(double factor) const { return CQuantity(m_value * factor, m_unit); }
    CQuantity Divide(double divisor) const { return CQuantity(m_value / divisor, m_unit); }
    CQuantity Abs() const;

    // The prefix exponent of the value's magnitude (0 for the value 0).
    int32_t GetDecade() const;
    // The simplified unit without prefix ("m²", "W", "kg/(m³)").
    CString GetUnitText() const;
    bool IsPrefixable() const;

    // The number, padded to the width with the given decimals, a blank and the unit text (the unit
    // part is left out for a plain number). An exponent of 0 chooses the prefix from the value.
    CString Format(int mode = kModeAuto, int32_t exponent = 0, int width = 5, int digits = 2) const;
    // Format with an automatic prefix, but a zero, which has no magnitude to choose one from, takes the
    // prefix of the scale, a value of the same unit beside it (a length beside a position of 0).
    CString FormatBeside(const CQuantity& scale, int width = 5, int digits = 2) const;
    void FormatValue(CString& number, CString& unit, int mode, int32_t exponent, int width, int digits) const;
    void FormatWithPrefix(CString& number, CString& unit, int mode, int32_t exponent, int width,
                          int digits) const;
    void FormatPlain(CString& number, CString& unit, int32_t exponent, int width, int digits) const;

    void SetFromUnitText(double value, const CString& unitText);
    void SetScaled(double value, double factor, const CString& unitText);
    // The value times 10 to the exponent of the prefix text's first letter ("K" for kilo).
    void SetWithPrefix(double value, const CString& prefix, const CString& unitText);
    void SetUnitFromText(const CString& unitText);

    // A C-locale number and the unit text that follows it, with or without a blank ("5m", "3.5 mol").
    // False, and 0, dimensionless, when the text does not start with a finite number; false with the
    // number kept but no unit when the unit text is longer than kMaxUnitToken.
    bool FromString(const CString& text);

    // Appends the element "Quantity" with the attributes "Value" (a C-locale number that reads back
    // to the same double) and "Unit" to the parent; returns it (a null node for a null parent).
    pugi::xml_node ToXML(pugi::xml_node parent) const;

private:
    CString NumberPattern(int32_t exponent, int width, int digits) const;

    double m_value = 0;
    CUnit m_unit;
};
