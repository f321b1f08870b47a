#pragma once
// What the two setting forms share: the XML attributes of a record's value, the reading of a value
// back from a parameter-table entry, and the walk over a packed table and its data block.

#include "foundation/IODataAkkumulator.h"
#include "foundation/IOValueFinder.h"
#include "foundation/LVariant.h"
#include "store/base/XML_DOMNode.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace setting_forms {

constexpr DWORD kBlockVersion = 2000;

// "Data", "Variant" and "VariantType" of a record.
void WriteValueAttributes(KetraVessamo::CXML_DOMNode& node, DWORD data, const CLVariant& value);
// Missing attributes give 0 and an empty value; a text that does not convert to its type stays text.
void ReadValueAttributes(const KetraVessamo::CXML_DOMNode& node, DWORD& data, CLVariant& value);
CString ReadText(const KetraVessamo::CXML_DOMNode& node, const char16_t* attribute);
void WriteText(KetraVessamo::CXML_DOMNode& node, const char16_t* attribute, const CString& text);

CLVariant EntryValue(const SIODataSub& entry);

// Hands each entry of a packed table to add; false, handing none, when the table is damaged.
bool ForEachEntry(std::span<const BYTE> packed, const std::function<void(const SIODataSub&)>& add);
std::optional<std::span<const BYTE>> FindBlock(const CIODataAkkumulator& blocks, DWORD tag);

} // namespace setting_forms
