/*
 * Converts a sample description to and from its data block form and to display text. Write and
 * Read handle the same fields in the same order, so a change to one needs the same change in the
 * other and a new version number. The setters for a bare value build a quantity and replace one
 * end of the range while the other stays.
 */
#include "imagemodel/NDSampleDescription.h"

#include "imagemodel/NDBlockText.h"
#include "imagemodel/NDDegreeOfFreedom.h"

namespace {

// Quantity names are kind codes as a rule; a longer one is no name this model writes.
constexpr DWORD kMaxNameUnits = 256;

} // namespace

void CNDSampleDescription::SetMinimumValue(double value, const CString& unitText) {
    CQuantity minimum;
    minimum.SetFromUnitText(value, unitText);
    SetMinimum(minimum);
}

void CNDSampleDescription::SetMaximumValue(double value, const CString& unitText) {
    CQuantity maximum;
    maximum.SetFromUnitText(value, unitText);
    SetMaximum(maximum);
}

CString CNDSampleDescription::GetQuantityDisplayText() const {
    const CString name = CNDDegreeOfFreedom::GetNameOfCode(m_quantityName);
    return name.IsEmpty() ? m_quantityName : name;
}

bool CNDSampleDescription::Write(CIODataBlockGenerator& generator) const {
    return generator.WriteValue(kVersion) && generator.WriteValue(m_kind) &&
           generator.WriteValue(m_bytesPerSample) && generator.WriteValue(m_bitsPerSample) &&
           WriteUnitCountedText(generator, FormatQuantityExact(GetMaximum())) &&
           WriteUnitCountedText(generator, FormatQuantityExact(GetMinimum())) &&
           WriteUnitCountedText(generator, m_quantityName);
}

// The maximum comes before the minimum, as Write puts them. Kind, bytes and bits go straight into
// the fields, while range and name wait in locals until the last read has worked, so a failure
// keeps the old range and name.
bool CNDSampleDescription::Read(CIODataBlockGenerator& generator) {
    CQuantity maximum;
    CQuantity minimum;
    CString name;
    if (!ReadVersion(generator, kVersion) || !generator.ReadValue(m_kind) ||
        !generator.ReadValue(m_bytesPerSample) || !generator.ReadValue(m_bitsPerSample) ||
        !ReadUnitCountedQuantity(generator, maximum) || !ReadUnitCountedQuantity(generator, minimum) ||
        !ReadUnitCountedText(generator, name, kMaxNameUnits))
        return false;
    m_range = CQuantityRange(minimum, maximum);
    m_quantityName = name;
    return true;
}
