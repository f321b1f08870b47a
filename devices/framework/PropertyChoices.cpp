#include "devices/framework/PropertyChoices.h"

#include "devices/framework/Device.h"
#include "foundation/LVariant.h"
#include "platform/com/SafeArray.h"

#include <cwctype>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace {

constexpr VARTYPE kArrayOfVariants = VT_ARRAY | VT_VARIANT;

// The array of a variant in the variant form: two dimensions from 0, the first of two elements.
SAFEARRAY* ChoiceArray(const VARIANT& source, LONG& upperBound) {
    if (source.vt != kArrayOfVariants || !source.parray || SafeArrayGetDim(source.parray) != 2)
        return nullptr;
    LONG lower1 = 0, upper1 = 0, lower2 = 0;
    if (FAILED(SafeArrayGetLBound(source.parray, 1, &lower1)) ||
        FAILED(SafeArrayGetUBound(source.parray, 1, &upper1)) ||
        FAILED(SafeArrayGetLBound(source.parray, 2, &lower2)) ||
        FAILED(SafeArrayGetUBound(source.parray, 2, &upperBound)))
        return nullptr;
    return lower1 == 0 && upper1 == 1 && lower2 == 0 ? source.parray : nullptr;
}

CLVariant ElementAt(SAFEARRAY* array, LONG row, LONG column) {
    const LONG indices[2] = {row, column};
    VARIANT element;
    VariantInit(&element);
    if (FAILED(SafeArrayGetElement(array, indices, &element)))
        throw std::invalid_argument("choice list element cannot be read");
    CLVariant value(element);
    VariantClear(&element);
    return value;
}

} // namespace

LONG ReadLeadingInteger(const std::wstring& text) {
    size_t position = 0;
    while (position < text.size() && std::iswspace(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == L'+' || text[position] == L'-'))
        negative = text[position++] == L'-';
    int64_t value = 0;
    for (; position < text.size() && text[position] >= L'0' && text[position] <= L'9'; ++position) {
        value = value * 10 + (text[position] - L'0');
        if (value > int64_t(std::numeric_limits<LONG>::max()) + 1)
            break;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (value < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return LONG(value);
}

LONG CPropertyChoices::AddChoice(const CString& text, LONG value) {
    m_choices.emplace_back(text, value);
    return LONG(m_choices.size() - 1);
}

LONG CPropertyChoices::AddDeviceChoice(const CDevice& device) {
    return AddChoice(device.GetName(), device.GetHandle());
}

void CPropertyChoices::SetSize(LONG size) {
    if (size < 0)
        throw std::invalid_argument("negative choice list size");
    m_choices.resize(size_t(size));
}

const CPropertyChoice& CPropertyChoices::GetAt(LONG index) const {
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("choice index out of range");
    return m_choices[size_t(index)];
}

void CPropertyChoices::SetAt(LONG index, const CPropertyChoice& choice) {
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("choice index out of range");
    m_choices[size_t(index)] = choice;
}

void CPropertyChoices::GetAsVariant(VARIANT* result) const {
    const SAFEARRAYBOUND bounds[2] = {{2, 0}, {ULONG(m_choices.size()), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!array)
        throw std::bad_alloc();
    for (LONG i = 0; i < GetSize(); ++i) {
        COleVariant text(m_choices[size_t(i)].GetText());
        COleVariant value(m_choices[size_t(i)].GetValue(), VT_I4);
        const LONG textIndex[2] = {0, i};
        const LONG valueIndex[2] = {1, i};
        if (FAILED(SafeArrayPutElement(array, textIndex, &text)) ||
            FAILED(SafeArrayPutElement(array, valueIndex, &value))) {
            SafeArrayDestroy(array);
            throw std::bad_alloc();
        }
    }
    VariantInit(result);
    result->vt = kArrayOfVariants;
    result->parray = array;
}

void CPropertyChoices::SetFromVariant(VARIANT& source) {
    // Handed over: the source is left empty and what it held is freed when this returns.
    COleVariant taken;
    taken.Attach(source);

    LONG upperBound = -1;
    SAFEARRAY* array = ChoiceArray(taken, upperBound);
    if (!array)
        throw std::invalid_argument("not a choice list");
    std::vector<CPropertyChoice> choices(size_t(upperBound + 1));
    for (LONG i = 0; i <= upperBound; ++i) {
        LONG value = -1;
        ElementAt(array, 1, i).GetLong(value);
        choices[size_t(i)] = CPropertyChoice(ElementAt(array, 0, i).GetAsString(), value);
    }
    m_choices = std::move(choices);
}

bool CPropertyChoices::AllValuesDefined() const {
    for (const CPropertyChoice& choice : m_choices)
        if (choice.GetValue() == -1)
            return false;
    return true;
}

CString CPropertyChoices::TextOfValue(const VARIANT& value) const {
    LONG number = 0;
    if (value.vt == VT_DISPATCH) {
        if (const CDevice* device = CDevice::FromDispatch(value.pdispVal))
            number = device->GetHandle();
    } else {
        number = ReadLeadingInteger(CLVariant(value).GetAsString().Str());
    }
    for (const CPropertyChoice& choice : m_choices)
        if (choice.GetValue() == number)
            return choice.GetText();
    return kNoMatchText;
}

const CPropertyChoice* CPropertyChoices::FindText(const CString& text) const {
    for (const CPropertyChoice& choice : m_choices)
        if (choice.GetText() == text)
            return &choice;
    return nullptr;
}

CString CPropertyChoices::MatchText(const CString& text) const {
    const CPropertyChoice* found = FindText(text);
    return found ? found->GetText() : CString(kNoMatchText);
}

CString CPropertyChoices::ValueOfText(const CString& text) const {
    const CPropertyChoice* found = FindText(text);
    return CString(std::to_wstring(found ? found->GetValue() : -1).c_str());
}
