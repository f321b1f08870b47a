#pragma once
// The keys and values of one registry root in memory, as its file is loaded and saved, with the
// registry's rules for names: case-insensitive, keeping the case they were created with.

#include "platform/registry/Registry.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// The bounds of Windows for names and depth, and ours for values and whole files, so that neither a
// caller nor a damaged file can make a root too large to load.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxValueSize = size_t(1) << 20;
constexpr size_t kMaxFileSize = size_t(64) << 20;

// Compares character by character after lower-casing in a fixed locale, so that every process
// finds the same key whatever its own locale is.
int CompareNames(std::wstring_view a, std::wstring_view b);
inline bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareNames(a, b) == 0;
}

// The names of a key path; empty components (leading, trailing or doubled "\") are dropped.
std::vector<std::wstring> SplitKeyPath(std::wstring_view path);
std::wstring JoinKeyPath(std::span<const std::wstring> names);
// A key name within the bounds and free of control characters, which the file's lines cannot hold.
bool IsValidKeyName(std::wstring_view name);
bool IsValidKeyPath(std::span<const std::wstring> names);

// The bytes of values as Windows keeps them: little-endian numbers and UTF-16 units.
std::vector<BYTE> DwordBytes(DWORD value);
DWORD DwordFromBytes(const std::vector<BYTE>& data); // data holds 4 bytes
std::vector<BYTE> Utf16Bytes(std::u16string_view units);
// The whole units of the data; an odd last byte is no unit.
std::u16string Utf16Units(const std::vector<BYTE>& data);

struct NamedValue {
    std::wstring name;
    RegistryValue value;
};

struct KeyNode {
    std::wstring name;
    std::vector<NamedValue> values; // in creation order
    std::vector<KeyNode> subkeys;   // sorted by CompareNames

    // The key at the path below this one; nullptr when a level is missing.
    const KeyNode* Find(std::span<const std::wstring> path) const;
    KeyNode* Find(std::span<const std::wstring> path);
    // The key at the path, creating the missing levels; created tells whether the last one was new.
    KeyNode& Make(std::span<const std::wstring> path, bool& created);
    bool RemoveSubkey(std::wstring_view subkey);

    const RegistryValue* Value(std::wstring_view valueName) const;
    // A new value goes last; an existing one keeps its place and the case of its name.
    void SetValue(std::wstring_view valueName, RegistryValue value);
    bool RemoveValue(std::wstring_view valueName);
    // Makes values appended in any order look as if set in turn: one value of each name, in the
    // place of the first and with the data of the last, here and in every subkey.
    void MergeRepeatedValues();
};

} // namespace platform::registry
