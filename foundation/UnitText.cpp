// Unit texts: prefixes, parsing, simplification into map entries and formatting.

#include "foundation/Unit.h"

#include <cmath>

namespace {

constexpr wchar_t kSquare = L'\u00B2';
constexpr wchar_t kCube = L'\u00B3';

struct SPrefix {
    int32_t exponent;
    wchar_t letter;
};

constexpr SPrefix kPrefixes[] = {
    {3, L'K'},  {6, L'M'},       {9, L'G'},  {12, L'T'},  {15, L'P'},  {18, L'E'},  {21, L'Z'},  {24, L'Y'},
    {-3, L'm'}, {-6, L'\u00B5'}, {-9, L'n'}, {-12, L'p'}, {-15, L'f'}, {-18, L'a'}, {-21, L'z'}, {-24, L'y'},
};

} // namespace

wchar_t CUnit::GetPrefixLetter(int32_t exponent) {
    for (const SPrefix& prefix : kPrefixes)
        if (prefix.exponent == exponent)
            return prefix.letter;
    return L' ';
}

int32_t CUnit::GetLetterExponent(wchar_t letter) {
    for (const SPrefix& prefix : kPrefixes)
        if (prefix.letter == letter)
            return prefix.exponent;
    return 0;
}

// Rounds down to a multiple of three, so 7 gives 6 and -1 gives -3. Values from 24 up stop at 24,
// while NaN and values below -24 give 0, which FormatList takes as no prefix.
int32_t CUnit::GetPrefixExponent(double value) {
    if (std::isnan(value) || value < -24)
        return 0;
    if (value >= 24)
        return 24;
    return int32_t(std::floor(value / 3)) * 3;
}

// Replaces the whole unit and returns true for any text; one longer than kMaxUnitText gives a
// default unit.
bool CUnit::SetFromText(const CString& text) {
    *this = CUnitMap::GetInstance().ParseUnit(text);
    return true;
}

CUnit CUnit::Simplify() const {
    return CUnitMap::GetInstance().Decompose(*this);
}

CString CUnit::FormatList(const CUnitList& list, int32_t exponent, int32_t* rest) {
    // Repeated units are found by comparing neighbours, so equal ids have to stand side by side.
    // Sorting a copy leaves the caller's list as it was.
    CUnitList sorted = list;
    sorted.Sort();
    const int count = sorted.GetSize();
    // Among at most three entries only one unit can repeat, so only one prefix is ever taken out
    // of the exponent. Four entries could form two squares, each reckoning from the full exponent.
    const bool absorb = rest != nullptr && count <= 3;
    const CUnitMap& map = CUnitMap::GetInstance();
    int32_t running = exponent;
    CString text;
    for (int i = 0; i < count;) {
        const int32_t id = sorted.GetAt(i).GetId();
        int power = 1;
        if (i + 2 < count && sorted.GetAt(i + 1).GetId() == id && sorted.GetAt(i + 2).GetId() == id)
            power = 3;
        else if (i + 1 < count && sorted.GetAt(i + 1).GetId() == id)
            power = 2;
        if (power > 1) {
            // The power applies to the prefix as well, so the prefix gets only its share: an
            // exponent of 7 on a square gives 7 / 2 = 3, the letter K, and 7 - 2 * 3 = 1 goes back
            // through rest.
            const int32_t prefix = GetPrefixExponent(double(exponent / power));
            if (prefix != 0 && absorb) {
                text += GetPrefixLetter(prefix);
                running = exponent - power * prefix;
            }
            text += map.GetName(id);
            text += power == 3 ? kCube : kSquare;
        } else {
            text += map.GetName(id);
        }
        i += power;
        if (i < count)
            text += L'*';
    }
    if (rest)
        *rest = running;
    return text;
}

CString CUnit::Format(bool simplify, int32_t exponent, int32_t* rest) const {
    if (simplify && GetBaseUnitCount() > 1)
        return Simplify().Format(false, exponent, rest);
    const CString numerator = FormatList(m_numerator, exponent, rest);
    // Without rest FormatList writes no prefix, so the exponent is accounted for in the numerator
    // alone.
    const CString denominator = FormatList(m_denominator, 1);
    if (denominator.IsEmpty())
        return numerator;
    return (numerator.IsEmpty() ? CString(L"1") : numerator) + L"/(" + denominator + L")";
}

CString CUnit::GetNumeratorText() const {
    return FormatList(m_numerator, 1);
}

CString CUnit::GetDenominatorText() const {
    return FormatList(m_denominator, 1);
}

CUnit CUnitMap::ParseUnit(const CString& text) const {
    if (text.GetLength() > kMaxUnitText)
        return {};
    return ParseText(text.Str());
}

CUnit CUnitMap::ParseText(std::wstring_view text) const {
    if (text.empty())
        return {};
    if (text.front() == L'*' || text.front() == L'/')
        return ParseText(text.substr(1));
    // The first closing bracket must be the last character: "(a)/(b)" keeps its brackets here, as
    // stripping its ends would leave "a)/(b".
    if (text.front() == L'(' && text.find(L')') == text.size() - 1)
        return ParseText(text.substr(1, text.size() - 2));
    // Everything right of the first operator is parsed as one operand. Text from Format such as
    // "a*b/(c)" becomes a times "b/(c)", and there the brackets come off c.
    const size_t split = text.find_first_of(L"*/");
    if (split == std::wstring_view::npos)
        return ParseToken(text);
    CUnit unit = ParseText(text.substr(0, split));
    const CUnit right = ParseText(text.substr(split + 1));
    if (text[split] == L'*')
        unit.MultiplyBy(right);
    else
        unit.DivideBy(right);
    return unit;
}

CUnit CUnitMap::ParseToken(std::wstring_view token) const {
    const CUnit named = FindByName(CString(token));
    int power = 1;
    if (!token.empty() && token.back() == kSquare)
        power = 2;
    else if (!token.empty() && token.back() == kCube)
        power = 3;
    CUnit unit;
    for (int i = 0; i < power; ++i)
        unit.MultiplyBy(named);
    return unit;
}

// Greedy search: each round divides by the entry that lowers the base unit count most, and on a
// tie the earlier entry stays. An entry must lower the count by at least one to be chosen, so the
// count falls every round and the loop ends.
CUnit CUnitMap::Decompose(const CUnit& unit) const {
    CUnit remaining = unit;
    CUnit result;
    while (remaining.GetBaseUnitCount() > 0) {
        const CUnitMapEntry* best = nullptr;
        int bestReduction = 0;
        for (const CUnitMapEntry& entry : m_entries) {
            CUnit quotient = remaining;
            quotient.DivideBy(entry.GetUnit());
            const int reduction = remaining.GetBaseUnitCount() - quotient.GetBaseUnitCount();
            if (reduction > bestReduction) {
                best = &entry;
                bestReduction = reduction;
            }
        }
        // No entry shortens what is left, so the partial result is dropped and the caller gets its
        // unit back unchanged.
        if (best == nullptr)
            return unit;
        result.MultiplyBy(CUnit(CUnitList{best->GetId()}, {}));
        remaining.DivideBy(best->GetUnit());
    }
    return result;
}
