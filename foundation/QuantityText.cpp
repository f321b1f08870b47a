// Quantities as display text, as typed text and as the XML element "Quantity".

#include "foundation/Quantity.h"

#include "foundation/PrefixScaling.h"
#include "platform/Utf.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

using prefix_scaling::PowerOfTen;
using prefix_scaling::ScaleByPrefix;

constexpr const wchar_t* kDegree = L"\u00B0";

bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

size_t SkipBlanks(std::wstring_view text, size_t position) {
    while (position < text.size() && IsBlank(text[position]))
        ++position;
    return position;
}

// Reads a number at the start of the text (after blanks) in the C locale, as "%lf" does, but takes
// no infinity, NaN, hexadecimal form or value outside the double range. Returns the number of
// characters used, 0 when there is no such number.
size_t ReadNumber(std::wstring_view text, double& value) {
    size_t start = SkipBlanks(text, 0);
    // from_chars accepts no leading plus, so one is skipped here, but not before a minus, or "+-5"
    // would be read as -5.
    if (start < text.size() && text[start] == L'+' && start + 1 < text.size() && text[start + 1] != L'-')
        ++start;
    std::string digits;
    for (size_t i = start;
         i < text.size() && std::wstring_view(L"0123456789+-.eE").find(text[i]) != std::wstring_view::npos;
         ++i)
        digits += char(text[i]);
    double parsed = 0;
    // Stops at the end of the longest valid number: "5eV" collects "5e", yields 5 and leaves "eV"
    // for the unit.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error != std::errc() || end == digits.data() || !std::isfinite(parsed))
        return 0;
    // Written only on success; the callers rely on this to keep their 0 when the text holds no
    // number.
    value = parsed;
    // Counts the skipped blanks and plus too, so the result is an index into the text: " +5 m"
    // gives 3, where FromString goes on.
    return start + size_t(end - digits.data());
}

CString Print(const CString& pattern, double value) {
    CString text;
    text.Format(pattern, value);
    return text;
}

} // namespace

CQuantity::CQuantity(const pugi::xml_node& node) {
    if (!node || std::string_view(node.name()) != "Quantity")
        return;
    if (const pugi::xml_attribute value = node.attribute("Value"))
        ReadNumber(platform::Utf8ToWide(value.value()), m_value);
    if (const pugi::xml_attribute unit = node.attribute("Unit"))
        m_unit.SetFromText(CString::FromUtf8(unit.value()));
}

int32_t CQuantity::GetDecade() const {
    // The logarithm of 0 is minus infinity, so a zero is treated as 1; fabs does the same service
    // for negative values.
    return CUnit::GetPrefixExponent(std::log10(m_value == 0 ? 1.0 : std::fabs(m_value)));
}

CString CQuantity::GetUnitText() const {
    return m_unit.Format(true, 1);
}

bool CQuantity::IsPrefixable() const {
    if (m_unit.IsDimensionless())
        return false;
    // The empty numerator must be caught here, because the code below reads the numerator's first
    // unit.
    if (m_unit.GetBaseUnitCount() > 1 || m_unit.GetNumerator().IsEmpty())
        return true;
    const int32_t id = m_unit.GetNumerator().GetAt(0).GetId();
    // From 1000 on, these units are written out without a prefix.
    if (id == UnitId::Second || id == UnitId::Degree || id == UnitId::Steradian)
        return m_value < 1000;
    return true;
}

CString CQuantity::NumberPattern(int32_t exponent, int width, int digits) const {
    // Two decimals would show 0.004 as 0.00, so values not above 0.01 switch to the exponent form,
    // 4.000000e-03. The negated comparison sends NaN there too. A zero stays in fixed form.
    if (exponent == 0 && m_value != 0 && !(std::fabs(m_value) > PowerOfTen(-digits)))
        return L"%e";
    return CString(platform::Format(L"%%%d.%df", width, digits));
}

CString CQuantity::Format(int mode, int32_t exponent, int width, int digits) const {
    if (mode != kModePlain) {
        const bool seconds = m_unit == CUnit(CUnitList{UnitId::Second}, {});
        // Cases that read badly with a prefix fall back to plain text. For example 0.005 s goes
        // through FormatPlain and comes out as 5.000000e-03, and 1500 s as 1500.00.
        if ((m_unit.IsDimensionless() && mode == kModeAuto && GetDecade() != 0) ||
            !m_unit.GetDenominator().IsEmpty() ||
            (seconds && m_value != 0 && (m_value > 999 || m_value < 0.01)))
            mode = kModePlain;
    }
    CString number;
    CString unit;
    FormatValue(number, unit, mode, exponent, width, digits);
    return unit.IsEmpty() ? number : number + L" " + unit;
}

CString CQuantity::FormatBeside(const CQuantity& scale, int width, int digits) const {
    // The decade is borrowed only from a finite, nonzero scale of the same unit: a zero beside
    // 2e-6 m takes exponent -6 and is shown in µm. Otherwise 0 is passed, which leaves the choice
    // to Format.
    const bool borrowed =
        m_value == 0 && scale.m_value != 0 && std::isfinite(scale.m_value) && scale.m_unit == m_unit;
    return Format(kModeAuto, borrowed ? scale.GetDecade() : 0, width, digits);
}

void CQuantity::FormatValue(CString& number, CString& unit, int mode, int32_t exponent, int width,
                            int digits) const {
    // A direct call bypasses the exceptions that Format makes for seconds and for units with a
    // denominator.
    if ((mode == kModeAuto || mode == kModePrefixInFront) && IsPrefixable())
        FormatWithPrefix(number, unit, mode, exponent, width, digits);
    else
        FormatPlain(number, unit, exponent, width, digits);
}

void CQuantity::FormatWithPrefix(CString& number, CString& unit, int mode, int32_t exponent, int width,
                                 int digits) const {
    // For other modes number and unit are left untouched.
    if (mode != kModeAuto && mode != kModePrefixInFront)
        return;
    const CString pattern = platform::Format(L"%%%d.%df", width, digits);
    const CString unitText = GetUnitText();
    // Infinities and NaN have no magnitude to choose a prefix from.
    if (exponent == 0 && unitText != kDegree && std::isfinite(m_value))
        exponent = CUnit::GetPrefixExponent(std::log10(m_value == 0 ? 1.0 : std::fabs(m_value)));
    const double scaled = ScaleByPrefix(m_value, exponent);
    const CString letter = exponent != 0 ? CString(CUnit::GetPrefixLetter(exponent)) : CString();
    // The prefix applies to the whole unit here: 2e-6 m² becomes 2.00 "µm²", meaning millionths of
    // a square metre.
    if (mode == kModePrefixInFront) {
        number = Print(pattern, scaled);
        unit = letter + unitText;
        return;
    }
    // Receives the part of the exponent that the unit text could not absorb. For 2e-6 m² the
    // exponent is -6; when the text becomes "mm²" the rest is 0 and the number is 2 * 10^0 = 2.
    int32_t rest = exponent;
    const CString absorbing = m_unit.Format(true, exponent, &rest);
    // Nothing was absorbed, so the prefix letter still has to go in front. In the other branch the
    // number makes up for the rest, as no letter is written.
    if (rest == exponent) {
        number = Print(pattern, scaled);
        unit = letter + absorbing;
    } else {
        number = Print(pattern, scaled * PowerOfTen(rest));
        unit = absorbing;
    }
}

void CQuantity::FormatPlain(CString& number, CString& unit, int32_t exponent, int width, int digits) const {
    // The exponent only influences the notation; the value is printed unscaled, in the unprefixed
    // unit.
    number = Print(NumberPattern(exponent, width, digits), m_value);
    unit = GetUnitText();
}

void CQuantity::SetFromUnitText(double value, const CString& unitText) {
    m_value = value;
    m_unit.SetFromText(unitText);
}

void CQuantity::SetScaled(double value, double factor, const CString& unitText) {
    // The factor must lead to the unprefixed unit: 5 with factor 0.001 and "m" stores 0.005 m.
    SetFromUnitText(value * factor, unitText);
}

void CQuantity::SetWithPrefix(double value, const CString& prefix, const CString& unitText) {
    const int32_t exponent = prefix.IsEmpty() ? 0 : CUnit::GetLetterExponent(prefix[0]);
    // 3 with "K" and "m" is stored as 3000 m; the prefix itself is not kept.
    SetFromUnitText(value * PowerOfTen(exponent), unitText);
}

void CQuantity::SetUnitFromText(const CString& unitText) {
    m_unit.SetFromText(unitText);
}

bool CQuantity::FromString(const CString& text) {
    // Cleared first, so a failed read leaves nothing of the earlier quantity.
    m_value = 0;
    m_unit = CUnit();
    const std::wstring_view view = text.Str();
    const size_t used = ReadNumber(view, m_value);
    if (used == 0)
        return false;
    const size_t start = SkipBlanks(view, used);
    size_t end = start;
    // The unit ends at the next blank and the remainder is ignored: "5 m wide" reads as 5 m and
    // succeeds.
    while (end < view.size() && !IsBlank(view[end]))
        ++end;
    if (end - start > size_t(kMaxUnitToken))
        return false;
    m_unit.SetFromText(CString(view.substr(start, end - start)));
    return true;
}

pugi::xml_node CQuantity::ToXML(pugi::xml_node parent) const {
    if (!parent)
        return {};
    pugi::xml_node element = parent.append_child("Quantity");
    char value[64];
    // Without a precision argument to_chars writes the shortest text that reads back exactly, far
    // below 64 characters; one place is held back for the terminating zero.
    const auto written = std::to_chars(value, value + sizeof value - 1, m_value);
    *written.ptr = '\0';
    element.append_attribute("Value").set_value(value);
    element.append_attribute("Unit").set_value(GetUnitText().ToUtf8().c_str());
    return element;
}
