#include "foundation/TableQuantityText.h"

#include "foundation/PrefixScaling.h"

#include <algorithm>
#include <cmath>

namespace {

using prefix_scaling::PowerOfTen;
using prefix_scaling::ScaleByPrefix;

// Below this a value reads as a zero with the table's decimals.
constexpr int kMostDecimals = 9;
constexpr int kShownDigits = 3;

// The entry of the unit among the scales; null when none has it.
template <class Scales> auto FindScale(Scales& scales, const CUnit& unit) -> decltype(&*scales.begin()) {
    const auto found =
        std::find_if(scales.begin(), scales.end(), [&unit](const auto& scale) { return scale.unit == unit; });
    return found != scales.end() ? &*found : nullptr;
}

} // namespace

void CTableQuantityText::Add(const CQuantity& value) {
    if (!std::isfinite(value.GetValue()))
        return;
    const double magnitude = std::fabs(value.GetValue());
    if (auto* scale = FindScale(m_scales, value.GetUnit()))
        scale->largest = std::max(scale->largest, magnitude);
    else
        m_scales.push_back({value.GetUnit(), magnitude});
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
    const auto* scale = FindScale(m_scales, unit);
    const CQuantity largest(scale ? scale->largest : std::fabs(value.GetValue()), unit);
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
