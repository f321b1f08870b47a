#pragma once
// Physical units: a product of base units divided by a product of base units, always kept in a normal
// form (both lists ascending, nothing common to both), so that equal units have equal lists. The unit
// map names the ten base and eight derived units and turns unit texts into units and back.

#include "platform/classlib/CString.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Ids of the unit map; 0 to 9 are at the same time the base units.
namespace UnitId {
constexpr int32_t Meter = 0;
constexpr int32_t Kilogram = 1;
constexpr int32_t Second = 2;
constexpr int32_t Ampere = 3;
constexpr int32_t Kelvin = 4;
constexpr int32_t Mole = 5;
constexpr int32_t Candela = 6;
constexpr int32_t Byte = 7;
constexpr int32_t Degree = 8;
constexpr int32_t Steradian = 9;
constexpr int32_t Hertz = 10;
constexpr int32_t Newton = 11;
constexpr int32_t Pascal = 12;
constexpr int32_t Joule = 13;
constexpr int32_t Watt = 14;
constexpr int32_t Volt = 15;
constexpr int32_t Lumen = 16;
constexpr int32_t Lux = 17;
} // namespace UnitId

class CBaseUnit {
public:
    CBaseUnit(int32_t id = 0) : m_id(id) {}
    int32_t GetId() const { return m_id; }
    friend bool operator==(CBaseUnit, CBaseUnit) = default;

private:
    int32_t m_id;
};

// One side of a unit; an id that occurs n times is its n-th power. Indices outside the list raise
// std::out_of_range.
class CUnitList {
public:
    CUnitList() = default;
    // The ids in the order given, then sorted.
    CUnitList(std::initializer_list<int32_t> ids);

    int Add(int32_t id);
    int GetSize() const { return int(m_ids.size()); }
    bool IsEmpty() const { return m_ids.empty(); }
    CBaseUnit GetAt(int index) const;
    void RemoveAt(int index);
    void Sort();
    bool operator==(const CUnitList& other) const = default;

    auto begin() const { return m_ids.begin(); }
    auto end() const { return m_ids.end(); }

private:
    std::vector<CBaseUnit> m_ids;
};

class CUnit {
public:
    CUnit() = default;
    // Copies both lists and restores the normal form.
    CUnit(const CUnitList& numerator, const CUnitList& denominator);
    CUnit(const CUnit&) = default;
    CUnit& operator=(const CUnit&) = default;
    virtual ~CUnit() = default;

    bool operator==(const CUnit& other) const;
    int GetBaseUnitCount() const { return m_numerator.GetSize() + m_denominator.GetSize(); }
    bool IsDimensionless() const { return GetBaseUnitCount() == 0; }
    const CUnitList& GetNumerator() const { return m_numerator; }
    const CUnitList& GetDenominator() const { return m_denominator; }

    void MultiplyBy(const CUnit& other);
    void DivideBy(const CUnit& other);
    void Normalize();
    // Each denominator entry cancels at most one equal numerator entry.
    void CancelCommon();

    // Prefixes: exponents are multiples of 3 from -24 to 24; kilo is "K".
    static wchar_t GetPrefixLetter(int32_t exponent);
    static int32_t GetLetterExponent(wchar_t letter);
    // The largest multiple of 3 in -24..24 not above the value; 24 from 24 up, 0 below -24 and for NaN.
    static int32_t GetPrefixExponent(double value);

    // Takes the unit that the unit map parses from the text.
    bool SetFromText(const CString& text);
    // The unit as map entries (derived units where they fit); the unit itself when they do not cover it.
    CUnit Simplify() const;
    // A list as text ("m²*s"); with a rest place given and at most three entries, a square or cube takes
    // the prefix of the exponent ("mm²") and the exponent left over is stored there.
    static CString FormatList(const CUnitList& list, int32_t exponent, int32_t* rest = nullptr);
    // "N/(D)", "N", "1/(D)" or empty for the dimensionless unit.
    CString Format(bool simplify, int32_t exponent, int32_t* rest = nullptr) const;
    CString GetNumeratorText() const;
    CString GetDenominatorText() const;

private:
    CUnitList m_numerator;
    CUnitList m_denominator;
};

class CUnitMapEntry {
public:
    CUnitMapEntry(int32_t id, CString name, CUnit unit)
        : m_id(id), m_name(std::move(name)), m_unit(std::move(unit)) {}

    int32_t GetId() const { return m_id; }
    CString GetName() const { return m_name; }
    CUnit GetUnit() const { return m_unit; }
    bool HasName(const CString& name) const { return m_name == name; }

private:
    int32_t m_id;
    CString m_name;
    CUnit m_unit;
};

// The process-wide table of named units, built on first use and only read afterwards.
class CUnitMap {
public:
    static const CUnitMap& GetInstance();

    // Drops every character but ASCII letters, "°" and "µ", then compares case-sensitively;
    // dimensionless when no entry has the name.
    CUnit FindByName(const CString& name) const;
    CUnit FindById(int32_t id) const;
    CString GetName(int32_t id) const;

    // Unit texts as the formatter writes them ("kg*m²/(s³)"): split at the first "*" or "/", so all
    // that follows a "/" is the denominator; a name followed by "²" or "³" is squared or cubed.
    // Prefixed and unknown names are dimensionless, and so is a text longer than kMaxUnitText.
    CUnit ParseUnit(const CString& text) const;
    // Greedy cover of the unit by map entries, each step taking the entry that removes the most base
    // units; the result's numerator holds map ids. A unit that the entries do not cover completely is
    // returned as it is, so that no part of it is lost.
    CUnit Decompose(const CUnit& unit) const;

    const std::vector<CUnitMapEntry>& GetEntries() const { return m_entries; }

    // Far longer than any unit the program writes; longer texts are not taken as units.
    static constexpr int kMaxUnitText = 256;

private:
    CUnitMap();
    CUnit ParseText(std::wstring_view text) const;
    CUnit ParseToken(std::wstring_view token) const;

    std::vector<CUnitMapEntry> m_entries;
};
