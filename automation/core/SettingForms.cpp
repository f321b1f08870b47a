/*
 * Moves a setting record's value between its variant form, XML attributes and packed parameter
 * tables. WriteValueAttributes and ReadValueAttributes form a pair that must agree on the
 * attribute names and on how a double is stored. FindBlock locates the bytes of a packed table,
 * ForEachEntry walks its entries and EntryValue turns an entry back into a variant.
 */
#include "automation/core/SettingForms.h"

#include "automation/core/SettingStrings.h"
#include "platform/com/VariantRecord.h"

namespace setting_forms {

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

void WriteText(CXML_DOMNode& node, const char16_t* attribute, const CString& text) {
    node.SetAttribute(CVeskString(attribute), StringToVeskString(text));
}

CString ReadText(const CXML_DOMNode& node, const char16_t* attribute) {
    CVeskString text;
    node.GetAttribute(CVeskString(attribute), text);
    return VeskStringToString(text);
}

void WriteValueAttributes(CXML_DOMNode& node, DWORD data, const CLVariant& value) {
    node.SetAttribute(CVeskString(u"Data"), uint32_t(data));
    // Clears bit 0x4000, VT_BYREF, so a double held by reference (0x4005) is stored as type 5,
    // VT_R8.
    const VARTYPE type = VARTYPE(value.vt & 0xBFFF);
    double number = 0;
    // The text of a double is written in its shortest exact form, so that it reads back unchanged.
    if (type == VT_R8 && value.GetAsDouble(number) == VT_R8)
        node.SetAttribute(CVeskString(u"Variant"), number);
    else
        WriteText(node, u"Variant", value.GetAsString());
    node.SetAttribute(CVeskString(u"VariantType"), int32_t(type));
}

void ReadValueAttributes(const CXML_DOMNode& node, DWORD& data, CLVariant& value) {
    uint32_t word = 0;
    node.GetAttribute(CVeskString(u"Data"), word);
    data = word;
    int32_t type = 0;
    node.GetAttribute(CVeskString(u"VariantType"), type);
    CLVariant text(ReadText(node, u"Variant"));
    if (type == VT_R8) {
        double number = 0;
        // If the attribute does not read as a number, control falls through to the text form
        // below.
        if (node.GetAttribute(CVeskString(u"Variant"), number)) {
            value = COleVariant(number);
            return;
        }
    }
    text.ChangeType(VARTYPE(type)); // a text that does not convert stays text, never a made-up number
    value = text;
}

CLVariant EntryValue(const SIODataSub& entry) {
    if (entry.GetType() == VT_BSTR)
        return CLVariant(entry.GetText());
    CLVariant value;
    platform::LoadVariantRecord(entry.variant.data(), value);
    return value;
}

bool ForEachEntry(std::span<const BYTE> packed, const std::function<void(const SIODataSub&)>& add) {
    CIOValueFinder table;
    if (!table.ReadBlock(packed))
        return false;
    for (int i = 0; i < table.GetCount(); ++i)
        add(table.GetRecord(i));
    return true;
}

std::optional<std::span<const BYTE>> FindBlock(const CIODataAkkumulator& blocks, DWORD tag) {
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    if (!blocks.GetBlock(tag, version, size, bytes))
        return std::nullopt;
    // A block without bytes gives an empty span, which callers can tell from nullopt for no block.
    // The span is a view, not a copy.
    return std::span<const BYTE>(bytes, bytes ? size : 0);
}

} // namespace setting_forms
