#pragma once
// The choice list behind every N + "_Choices" automation property: the allowed values of a property,
// each with the text it is shown under, handed to clients as a 2 x n array of variants (row 0 the
// texts as strings, row 1 the values as VT_I4). A choice that stands for a device carries the
// device's handle (CDevice::GetHandle), which only the running program can turn back into the device.

#include "platform/classlib/CString.h"
#include "platform/com/Variant.h"

#include <vector>

class CDevice;

// Leading blanks, an optional sign, then digits up to the first other character, as atol reads a
// number; no digits give 0, values beyond 32 bits saturate.
LONG ReadLeadingInteger(const std::wstring& text);

class CPropertyChoice {
public:
    // -1 marks a choice without a numeric value.
    explicit CPropertyChoice(const CString& text = CString(), LONG value = -1)
        : m_text(text), m_nValue(value) {}
    CPropertyChoice(const CPropertyChoice&) = default;
    CPropertyChoice& operator=(const CPropertyChoice&) = default;
    virtual ~CPropertyChoice() = default;

    const CString& GetText() const { return m_text; }
    LONG GetValue() const { return m_nValue; }

private:
    CString m_text;
    LONG m_nValue;
};

class CPropertyChoices {
public:
    // What the look-ups answer when nothing matches.
    static constexpr const wchar_t* kNoMatchText = L"------";

    // Appends a choice and returns its index (the size before the call).
    LONG AddChoice(const CString& text, LONG value);
    // A choice for the device: its GetName as text, its handle as value.
    LONG AddDeviceChoice(const CDevice& device);

    LONG GetSize() const { return LONG(m_choices.size()); }
    // Longer lists are filled with choices without arguments.
    void SetSize(LONG size);
    // Outside 0 .. size - 1: std::invalid_argument.
    const CPropertyChoice& GetAt(LONG index) const;
    void SetAt(LONG index, const CPropertyChoice& choice);

    // The variant form; the caller owns the array. Raises std::bad_alloc when it cannot be made.
    void GetAsVariant(VARIANT* result) const;
    // Replaces the list with the choices of a variant in the variant form and empties the variant
    // (VT_EMPTY), freeing its array. Anything else (another type, rank or row count, non-zero lower
    // bounds) raises std::invalid_argument and leaves the list unchanged; the variant is emptied all
    // the same, since it was handed over.
    void SetFromVariant(VARIANT& source);

    // True when no choice has the value -1 (also for an empty list).
    bool AllValuesDefined() const;
    // The text of the first choice with the value the variant stands for: for an object, the handle of
    // the device behind it (0 for null or an object that is no device); otherwise the value as text,
    // read as a decimal integer the way atol reads it. kNoMatchText when none matches.
    CString TextOfValue(const VARIANT& value) const;
    // The first choice's text equal to the text (case-sensitive), or kNoMatchText.
    CString MatchText(const CString& text) const;
    // The value of the first choice with exactly that text, as decimal text, or "-1".
    CString ValueOfText(const CString& text) const;

private:
    const CPropertyChoice* FindText(const CString& text) const;

    std::vector<CPropertyChoice> m_choices;
};
