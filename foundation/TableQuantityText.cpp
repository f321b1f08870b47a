#include "foundation/TableQuantityText.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this a value reads as a zero with the table's decimals.
constexpr int kMostDecimals = 9;
constexpr int kShownDigits = 3;

double PowerOfTen(int32_t exponent) {
    return std::pow(10.0, double(exponent));
}

// Scaling by an exact power of ten where there is one keeps values such as 2.5e-6 m at 2.5 µm.
double ScaleByPrefix(double value, int32_t exponent) {
    return exponent < 0 ? value * PowerOfTen(-exponent) : value / PowerOfTen(exponent);
}

} // namespace

void CTableQuantityText::Add(const CQuantity& value) {
    if (!std::isfinite(value.GetValue()))
        return;
    const CUnit unit = value.GetUnit();
    const auto found = std::find_if(m_scales.begin(), m_scales.end(),
                                    [&unit](const SUnitScale& scale) { return scale.unit == unit; });
    const double magnitude = std::fabs(value.GetValue());
    if (found == m_scales.end())
        m_scales.push_back({unit, magnitude});
    else
        found->largest = std::max(found->largest, magnitude);
}

CString CTableQuantityText::Number(double value) const {
    int decimals = m_digits;
    const double magnitude = std::fabs(value);
    if (std::isfinite(value) && magnitude > 0 && magnitude <= PowerOfTen(-m_digits) &&
        magnitude >= PowerOfTen(-kMostDecimals))
        decimals = std::min(kMostDecimals, kShownDigits - 1 - int(std::floor(std::log10(magnitude))));
    const CString pattern = platform::Format(L"%%%d.%df", m_width, decimals);
    CString text;
    text.Format(pattern, value);
    return text;
}

CString CTableQuantityText::Format(const CQuantity& value) const {
    const CUnit unit = value.GetUnit();
    const auto found = std::find_if(m_scales.begin(), m_scales.end(),
                                    [&unit](const SUnitScale& scale) { return scale.unit == unit; });
    const CQuantity largest(found != m_scales.end() ? found->largest : std::fabs(value.GetValue()), unit);
    const CString plainUnit = value.GetUnitText();
    double number = value.GetValue();
    CString unitText = plainUnit;
    // A unit over another and the degree keep no prefix, as the quantity's own text has none there.
    if (largest.IsPrefixable() && unit.GetDenominator().IsEmpty() && plainUnit != L"\u00B0" &&
        std::isfinite(largest.GetValue())) {
        const int32_t exponent = largest.GetDecade();
        int32_t rest = exponent;
        const CString absorbing = unit.Format(true, exponent, &rest);
        number = ScaleByPrefix(number, exponent);
        if (rest == exponent) {
            unitText = exponent != 0 ? CString(CUnit::GetPrefixLetter(exponent)) + absorbing : absorbing;
        } else {
            number *= PowerOfTen(rest);
            unitText = absorbing;
        }
    }
    const CString text = Number(number);
    return unitText.IsEmpty() ? text : text + L" " + unitText;
}
