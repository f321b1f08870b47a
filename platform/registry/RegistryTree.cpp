/*
 * Implements the in-memory tree of a root together with its name rules and the byte forms of
 * values. All name lookups rest on CompareNames: subkeys are kept sorted by it and found by binary
 * search, while values stay in creation order and are searched one by one. Paths are split into
 * names first, and Find and Make then walk down one level per name. Code that appends to values
 * directly must call MergeRepeatedValues afterwards to restore one value per name.
 */
#include "platform/registry/RegistryTree.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <numeric>

namespace platform::registry {
namespace {

wint_t Fold(wchar_t c) {
    // ASCII is folded by hand, so these letters compare alike under every locale.
    if (c < 0x80)
        return c >= L'A' && c <= L'Z' ? wint_t(c - L'A' + L'a') : wint_t(c);
    // C.UTF-8 is part of the C library's own files; without it only ASCII letters fold.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return utf8 != locale_t(nullptr) ? towlower_l(wint_t(c), utf8) : towlower(wint_t(c));
}

bool NameBefore(const KeyNode& key, std::wstring_view name) {
    return CompareNames(key.name, name) < 0;
}

// The subkey's place in the sorted list, and whether it is there.
template <typename Subkeys> auto Locate(Subkeys& subkeys, std::wstring_view name) {
    // When the name is missing, the iterator is the place to insert it: among "a" and "c", "B"
    // gives "c" and false.
    const auto it = std::lower_bound(subkeys.begin(), subkeys.end(), name, NameBefore);
    return std::pair{it, it != subkeys.end() && SameName(it->name, name)};
}

template <typename Values> auto FindValue(Values& values, std::wstring_view name) {
    return std::find_if(values.begin(), values.end(),
                        [&](const NamedValue& value) { return SameName(value.name, name); });
}

} // namespace

// Only the order of the folded characters counts, and a name sorts before longer ones that begin
// with it: "Soft" comes before "software". The sorted subkeys depend on this order.
int CompareNames(std::wstring_view a, std::wstring_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const wint_t x = Fold(a[i]);
        const wint_t y = Fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::vector<std::wstring> SplitKeyPath(std::wstring_view path) {
    std::vector<std::wstring> names;
    while (!path.empty()) {
        // Without a further separator the rest of the path is the last name. "\Software\\Varnok\"
        // gives "Software" and "Varnok"; an empty path gives no names, which stands for the root.
        const size_t separator = std::min(path.find(L'\\'), path.size());
        if (separator > 0)
            names.emplace_back(path.substr(0, separator));
        path.remove_prefix(std::min(separator + 1, path.size()));
    }
    return names;
}

std::wstring JoinKeyPath(std::span<const std::wstring> names) {
    std::wstring path;
    for (const auto& name : names) {
        if (!path.empty())
            path += L'\\';
        path += name;
    }
    return path;
}

bool IsValidKeyName(std::wstring_view name) {
    return !name.empty() && name.size() <= kMaxKeyNameLength &&
           std::none_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

// An empty list is valid, so callers that must not touch the root have to check for it themselves.
bool IsValidKeyPath(std::span<const std::wstring> names) {
    return names.size() <= kMaxKeyDepth && std::all_of(names.begin(), names.end(), IsValidKeyName);
}

std::vector<BYTE> DwordBytes(DWORD value) {
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

DWORD DwordFromBytes(const std::vector<BYTE>& data) {
    return DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
}

std::vector<BYTE> Utf16Bytes(std::u16string_view units) {
    std::vector<BYTE> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        bytes.push_back(BYTE(unit & 0xFF));
        bytes.push_back(BYTE(unit >> 8));
    }
    return bytes;
}

std::u16string Utf16Units(const std::vector<BYTE>& data) {
    std::u16string units;
    units.reserve(data.size() / 2);
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        units += char16_t(data[i] | data[i + 1] << 8);
    return units;
}

// An empty path returns this key itself. The pointer leads into the vectors of the tree and lasts
// only until they change.
const KeyNode* KeyNode::Find(std::span<const std::wstring> path) const {
    const KeyNode* key = this;
    for (const auto& name : path) {
        const auto [it, found] = Locate(key->subkeys, name);
        if (!found)
            return nullptr;
        key = &*it;
    }
    return key;
}

KeyNode* KeyNode::Find(std::span<const std::wstring> path) {
    // Casting const away is allowed because this overload is called on a key that is not const.
    return const_cast<KeyNode*>(static_cast<const KeyNode*>(this)->Find(path));
}

KeyNode& KeyNode::Make(std::span<const std::wstring> path, bool& created) {
    KeyNode* key = this;
    created = false;
    for (const auto& name : path) {
        auto [it, found] = Locate(key->subkeys, name);
        // Set anew on each level, so the last level decides. Once one level is missing, all below
        // it are new as well.
        created = !found;
        // Inserting at the place Locate found keeps the list sorted. It can move the sibling keys,
        // so pointers to them are invalid afterwards and the iterator is taken anew.
        if (created)
            it = key->subkeys.insert(it, KeyNode{name, {}, {}});
        key = &*it;
    }
    return *key;
}

bool KeyNode::RemoveSubkey(std::wstring_view subkey) {
    const auto [it, found] = Locate(subkeys, subkey);
    if (!found)
        return false;
    // The key owns its subkeys by value, so everything below it goes too.
    subkeys.erase(it);
    return true;
}

const RegistryValue* KeyNode::Value(std::wstring_view valueName) const {
    const auto it = FindValue(values, valueName);
    return it == values.end() ? nullptr : &it->value;
}

void KeyNode::SetValue(std::wstring_view valueName, RegistryValue value) {
    if (const auto it = FindValue(values, valueName); it != values.end())
        it->value = std::move(value);
    else
        values.push_back({std::wstring(valueName), std::move(value)});
}

bool KeyNode::RemoveValue(std::wstring_view valueName) {
    const auto it = FindValue(values, valueName);
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

void KeyNode::MergeRepeatedValues() {
    for (auto& subkey : subkeys)
        subkey.MergeRepeatedValues();
    if (values.size() < 2)
        return;
    // Sorts positions and not the values, whose creation order must survive.
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable: equal names stay in the order they were appended, so each run
    // starts with the earliest and ends with the latest.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareNames(values[a].name, values[b].name) < 0; });
    std::vector<bool> repeated(values.size(), false);
    for (size_t i = 1, first = order[0]; i < order.size(); ++i) {
        if (!SameName(values[first].name, values[order[i]].name)) {
            first = order[i];
            continue;
        }
        // Each later value overwrites the data of the first, so the last one wins. A=1, B=2, a=3
        // is visited as A, a, B and leaves A=3, B=2.
        values[first].value = std::move(values[order[i]].value);
        repeated[order[i]] = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (repeated[i])
            continue;
        // Closes the gaps in place; the check avoids moving a value onto itself, which could empty
        // it.
        if (kept != i)
            values[kept] = std::move(values[i]);
        ++kept;
    }
    values.resize(kept);
}

} // namespace platform::registry
