/*
 * Keeps one record per channel with two band limits and two voltages, and carries the list to and
 * from a binary block and an XML element. Both readers empty the list first, so a failed read
 * never leaves the former bands behind. The binary form stores each limit as a number with the id
 * of one base unit and the voltages as bare numbers that are read as volts, while the XML form
 * keeps a unit text with every quantity. The writer and reader of a form must keep the same order
 * of values.
 */
#include "imagemodel/NDChannelAttachment.h"

#include "foundation/IODataBlockGenerator.h"

#include <charconv>

namespace {

// Four doubles (two limits, two voltages) and two 32-bit unit ids make 40 bytes. The reader's
// count check relies on this matching what the writer puts out for each band.
constexpr DWORD kBandBytes = 4 * 8 + 2 * 4;
constexpr int32_t kBaseUnits = 10;

// The single base unit of a band limit, kNoUnit for none; false for any other unit.
bool UnitIdOf(const CQuantity& quantity, int32_t& id) {
    const CUnit unit = quantity.GetUnit();
    if (unit.IsDimensionless()) {
        id = CNDChannelAttachment::kNoUnit;
        return true;
    }
    // A unit such as m/s has a denominator, and a numerator may hold several units; neither fits
    // the one id that the block has room for.
    if (unit.GetNumerator().GetSize() != 1 || !unit.GetDenominator().IsEmpty())
        return false;
    id = unit.GetNumerator().GetAt(0).GetId();
    return true;
}

bool ReadLimit(CIODataBlockGenerator& reader, CQuantity& limit) {
    double value = 0;
    int32_t id = 0;
    if (!reader.ReadValue(value) || !reader.ReadValue(id))
        return false;
    if (id == CNDChannelAttachment::kNoUnit) {
        limit = CQuantity(value, CUnit());
        return true;
    }
    if (id < 0 || id >= kBaseUnits)
        return false;
    limit = CQuantity(value, CUnit(CUnitList{id}, {}));
    return true;
}

CQuantity Volts(double value) {
    CQuantity volts;
    volts.SetFromUnitText(value, L"V");
    return volts;
}

} // namespace

SQuantyQuanty CNDChannelAttachment::DefaultBand() {
    SQuantyQuanty band;
    band.begin.SetFromUnitText(0, L"");
    band.end.SetFromUnitText(0, L"");
    // Voltages are read back in volts, so a default band is in volts already.
    band.highVoltage = Volts(0);
    band.offset = Volts(0);
    return band;
}

void CNDChannelAttachment::Reset(int32_t count) {
    m_bands.assign(size_t(count < 0 ? 0 : count), DefaultBand());
}

void CNDChannelAttachment::GetBand(int32_t index, CQuantity& begin, CQuantity& end) const {
    // An index outside the list leaves both arguments as the caller set them.
    if (index < 0 || index >= GetBandCount())
        return;
    begin = m_bands[size_t(index)].begin;
    end = m_bands[size_t(index)].end;
}

void CNDChannelAttachment::SetBand(int32_t index, const CQuantity& begin, const CQuantity& end) {
    // Starting from the default band means that replacing a band also puts its voltages back to 0
    // V, so SetHighVoltage and SetOffset have to follow SetBand. With three bands, index 3 appends
    // a fourth, while index 4 or -1 changes nothing.
    SQuantyQuanty band = DefaultBand();
    band.begin = begin;
    band.end = end;
    if (index >= 0 && index < GetBandCount())
        m_bands[size_t(index)] = band;
    else if (index == GetBandCount())
        m_bands.push_back(band);
}

void CNDChannelAttachment::SetHighVoltage(int32_t index, const CQuantity& voltage) {
    if (index >= 0 && index < GetBandCount())
        m_bands[size_t(index)].highVoltage = voltage;
}

void CNDChannelAttachment::SetOffset(int32_t index, const CQuantity& offset) {
    if (index >= 0 && index < GetBandCount())
        m_bands[size_t(index)].offset = offset;
}

bool CNDChannelAttachment::IsEqual(const CNDChannelAttachment& other) const {
    if (m_bands.size() != other.m_bands.size())
        return false;
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (!(m_bands[i].begin == other.m_bands[i].begin) || !(m_bands[i].end == other.m_bands[i].end) ||
            !(m_bands[i].highVoltage == other.m_bands[i].highVoltage))
            return false;
    return true;
}

std::unique_ptr<CNDChannelAttachment> CNDChannelAttachment::SelectBands(uint32_t mask) const {
    auto selected = std::make_unique<CNDChannelAttachment>();
    // The mask has 32 bits and a shift by 32 or more is undefined, so later channels are never
    // selected. Mask 5 picks bands 0 and 2, which become bands 0 and 1 of the result.
    for (int32_t i = 0; i < GetBandCount() && i < 32; ++i)
        if (mask & (1u << i))
            selected->m_bands.push_back(m_bands[size_t(i)]);
    return selected;
}

bool CNDChannelAttachment::WriteToDataBlocks(CIODataAkkumulator& accumulator) const {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    bool written = writer.WriteValue(DWORD(m_bands.size()));
    for (const SQuantyQuanty& band : m_bands) {
        int32_t beginUnit = 0;
        int32_t endUnit = 0;
        if (!UnitIdOf(band.begin, beginUnit) || !UnitIdOf(band.end, endUnit))
            return false;
        written = written && writer.WriteValue(band.begin.GetValue()) && writer.WriteValue(beginUnit) &&
                  writer.WriteValue(band.end.GetValue()) && writer.WriteValue(endUnit) &&
                  writer.WriteValue(band.highVoltage.GetValue()) && writer.WriteValue(band.offset.GetValue());
    }
    const std::vector<BYTE> bytes = writer.DetachBuffer();
    return written && accumulator.AddBlock(kBlockTag, kVersion, DWORD(bytes.size()), bytes.data());
}

bool CNDChannelAttachment::ReadFromDataBlocks(const CIODataAkkumulator& accumulator) {
    m_bands.clear();
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    // An absent block counts as success with no bands, unlike a block of another version.
    if (!accumulator.GetBlock(kBlockTag, version, size, bytes))
        return true;
    if (version != kVersion)
        return false;
    CIODataBlockGenerator reader;
    reader.BeginRead(bytes, size);
    DWORD count = 0;
    // Checked before the vector is sized, so a wrong count cannot ask for a huge allocation: with
    // 80 bytes left after the count, 2 passes and 3 is refused.
    if (!reader.ReadValue(count) || count > reader.GetRemaining() / kBandBytes)
        return false;
    // The bands are gathered aside and moved in only when all have been read; a failure in the
    // middle leaves the list empty, not partly filled.
    std::vector<SQuantyQuanty> bands(count);
    for (SQuantyQuanty& band : bands) {
        double highVoltage = 0;
        double offset = 0;
        if (!ReadLimit(reader, band.begin) || !ReadLimit(reader, band.end) ||
            !reader.ReadValue(highVoltage) || !reader.ReadValue(offset))
            return false;
        band.highVoltage = Volts(highVoltage);
        band.offset = Volts(offset);
    }
    m_bands = std::move(bands);
    return true;
}

namespace {

void AppendQuantity(KetraVessamo::CXML_DOMNode& parent, const CQuantity& quantity) {
    KetraVessamo::CXML_DOMNode element =
        parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Quantity");
    char number[64];
    const auto written = std::to_chars(number, number + sizeof number, quantity.GetValue());
    element.SetAttribute(u"Value",
                         KetraVessamo::CVeskString(CString(std::string(number, written.ptr)).ToUtf16()));
    element.SetAttribute(u"Unit", KetraVessamo::CVeskString(quantity.GetUnitText().ToUtf16()));
}

// The number is parsed alone and joined with the unit text afterwards, because AppendQuantity
// writes the two as separate attributes.
CQuantity QuantityOf(const KetraVessamo::CXML_DOMNode& element) {
    KetraVessamo::CVeskString value;
    KetraVessamo::CVeskString unit;
    element.GetAttribute(u"Value", value);
    element.GetAttribute(u"Unit", unit);
    CQuantity number;
    number.FromString(CString::FromUtf16(std::u16string_view(value.GetStr())));
    CQuantity quantity;
    quantity.SetFromUnitText(number.GetValue(), CString::FromUtf16(std::u16string_view(unit.GetStr())));
    return quantity;
}

} // namespace

KetraVessamo::CXML_DOMNode CNDChannelAttachment::ToXML() const {
    KetraVessamo::CXML_DOMNode attachment = CreateAttachmentNode();
    if (!attachment.HasValidNode())
        return attachment;
    for (const SQuantyQuanty& band : m_bands) {
        KetraVessamo::CXML_DOMNode element =
            attachment.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Band");
        // The order of this list gives the elements their meaning: they carry no names of their
        // own, and FromXML assigns them by position.
        for (const CQuantity* quantity : {&band.begin, &band.end, &band.highVoltage, &band.offset})
            AppendQuantity(element, *quantity);
    }
    return attachment;
}

bool CNDChannelAttachment::FromXML(const KetraVessamo::CXML_DOMNode& node) {
    m_bands.clear();
    if (!CheckAttachmentNode(node))
        return false;
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const KetraVessamo::CXML_DOMNode child = node.GetChildNode(i);
        if (child.GetNodeType() != KetraVessamo::NODE_ELEMENT || child.GetName() != u"Band")
            continue;
        SQuantyQuanty band = DefaultBand();
        CQuantity* const slots[] = {&band.begin, &band.end, &band.highVoltage, &band.offset};
        // The child's position picks the slot, so a child of another kind uses up its place and
        // that quantity keeps its default. Children after the fourth are ignored.
        for (int j = 0; j < child.GetNumberOfChildNodes() && j < 4; ++j) {
            const KetraVessamo::CXML_DOMNode quantity = child.GetChildNode(j);
            if (quantity.GetNodeType() == KetraVessamo::NODE_ELEMENT && quantity.GetName() == u"Quantity")
                *slots[j] = QuantityOf(quantity);
        }
        m_bands.push_back(band);
    }
    return true;
}
