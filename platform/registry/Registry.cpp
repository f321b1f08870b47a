/*
 * Implements registry keys over trees of nodes kept in files. An open RegistryKey holds a root, a
 * path and an open flag but no pointer into a tree, so its operations look the node up again by
 * path, inside a callback that ReadRoot or ChangeRoot runs on the root's tree. Queries go through
 * ReadKey and changes through ChangeKey, and the callback's result becomes the caller's error
 * code. Create or Open has to succeed before the other calls on a key can work.
 */
#include "platform/registry/Registry.h"

#include "platform/Utf.h"
#include "platform/registry/RegistryStore.h"

namespace platform {
namespace {

using registry::KeyNode;

// Runs an operation on the open key's node: ERROR_INVALID_HANDLE when the key is not open,
// ERROR_KEY_DELETED when its node is gone from the file.
LONG ReadKey(const RegistryKey& key, const std::function<LONG(const KeyNode&)>& read) {
    if (!key.IsOpen())
        return ERROR_INVALID_HANDLE;
    const auto names = registry::SplitKeyPath(key.Path());
    return registry::ReadRoot(key.Root(), [&](const KeyNode& root) {
        // The key was there when it was opened, but it can have been deleted since, even through
        // another RegistryKey, so the lookup may fail. The node is used just within the callback
        // and no pointer to it is kept.
        const KeyNode* node = root.Find(names);
        return node != nullptr ? read(*node) : ERROR_KEY_DELETED;
    });
}

// The counterpart of ReadKey for changes, with the same two errors; it goes through ChangeRoot, so
// that what the callback alters is stored.
LONG ChangeKey(const RegistryKey& key, const std::function<LONG(KeyNode&)>& change) {
    if (!key.IsOpen())
        return ERROR_INVALID_HANDLE;
    const auto names = registry::SplitKeyPath(key.Path());
    return registry::ChangeRoot(key.Root(), [&](KeyNode& root) {
        KeyNode* node = root.Find(names);
        return node != nullptr ? change(*node) : ERROR_KEY_DELETED;
    });
}

LONG StoreValue(RegistryKey& key, std::wstring_view name, RegistryValue value) {
    // The limits are checked before the tree is opened for a change. The name is counted in
    // characters, the data in bytes.
    if (name.size() > registry::kMaxValueNameLength || value.data.size() > registry::kMaxValueSize)
        return ERROR_INVALID_PARAMETER;
    return ChangeKey(key, [&](KeyNode& node) {
        // The value is moved into the node, so this relies on the callback running once.
        node.SetValue(name, std::move(value));
        return ERROR_SUCCESS;
    });
}

// Deletes the key at the path; a key with subkeys only when withSubkeys. A root itself stays.
LONG RemoveKey(RegistryRoot root, std::wstring_view path, bool withSubkeys) {
    const auto names = registry::SplitKeyPath(path);
    // No names means the root itself.
    if (names.empty())
        return ERROR_ACCESS_DENIED;
    // A key with an invalid path cannot exist, hence "not found" here, where Create answers
    // "invalid parameter".
    if (!registry::IsValidKeyPath(names))
        return ERROR_FILE_NOT_FOUND;
    return registry::ChangeRoot(root, [&](KeyNode& tree) {
        const KeyNode* key = tree.Find(names);
        if (key == nullptr)
            return ERROR_FILE_NOT_FOUND;
        if (!withSubkeys && !key->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        // Subkeys are removed through their parent, which is found by the names without the last:
        // for A, B, C it is A, B. For a single name the span is empty and the parent is the tree's
        // root. The lookup cannot fail, as the key below it was just found.
        tree.Find(std::span(names).first(names.size() - 1))->RemoveSubkey(names.back());
        return ERROR_SUCCESS;
    });
}

} // namespace

LONG RegistryKey::Create(RegistryRoot root, std::wstring_view path, RegistryKey& key, bool* created) {
    // Most keys exist already: finding them needs neither the exclusive lock nor a new file.
    if (Open(root, path, key) == ERROR_SUCCESS) {
        if (created != nullptr)
            *created = false;
        return ERROR_SUCCESS;
    }
    // Any failure of Open leads here, so an invalid path is sorted out first and gets its own
    // error.
    const auto names = registry::SplitKeyPath(path);
    if (!registry::IsValidKeyPath(names))
        return ERROR_INVALID_PARAMETER;
    bool made = false;
    const LONG result = registry::ChangeRoot(root, [&](KeyNode& tree) {
        tree.Make(names, made);
        return ERROR_SUCCESS;
    });
    if (result != ERROR_SUCCESS)
        return result;
    key.Assign(root, registry::JoinKeyPath(names));
    // Whether the key is new comes from Make and not from the failed Open, since another process
    // can have created the key between the two steps.
    if (created != nullptr)
        *created = made;
    return ERROR_SUCCESS;
}

LONG RegistryKey::Open(RegistryRoot root, std::wstring_view path, RegistryKey& key) {
    // Closing first means that a failed Open leaves the key closed instead of still pointing to
    // its former path.
    key.Close();
    const auto names = registry::SplitKeyPath(path);
    if (!registry::IsValidKeyPath(names))
        return ERROR_FILE_NOT_FOUND;
    const LONG result = registry::ReadRoot(root, [&](const KeyNode& tree) {
        return tree.Find(names) != nullptr ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (result != ERROR_SUCCESS)
        return result;
    key.Assign(root, registry::JoinKeyPath(names));
    return ERROR_SUCCESS;
}

void RegistryKey::Assign(RegistryRoot root, std::wstring path) {
    m_root = root;
    m_path = std::move(path);
    m_open = true;
}

LONG RegistryKey::DeleteKey(RegistryRoot root, std::wstring_view path) {
    return RemoveKey(root, path, false);
}

LONG RegistryKey::DeleteTree(RegistryRoot root, std::wstring_view path) {
    return RemoveKey(root, path, true);
}

LONG RegistryKey::SetValue(std::wstring_view name, DWORD type, const BYTE* data, DWORD size) {
    // A null pointer is accepted with size 0 and stores an empty value. The size is checked before
    // the bytes are copied; StoreValue then checks the name.
    if ((data == nullptr && size > 0) || size > registry::kMaxValueSize)
        return ERROR_INVALID_PARAMETER;
    return StoreValue(*this, name, RegistryValue{type, std::vector<BYTE>(data, data + size)});
}

LONG RegistryKey::SetString(std::wstring_view name, std::wstring_view text, DWORD type, bool withTerminator) {
    // Text is stored as UTF-16 whatever the width of wchar_t, two bytes for a unit: "ab" with its
    // terminator takes 6 bytes. The terminator counts towards the size limit.
    std::u16string units = WideToUtf16(text);
    if (withTerminator)
        units += u'\0';
    return StoreValue(*this, name, RegistryValue{type, registry::Utf16Bytes(units)});
}

LONG RegistryKey::SetDword(std::wstring_view name, DWORD value) {
    return StoreValue(*this, name, RegistryValue{REG_DWORD, registry::DwordBytes(value)});
}

LONG RegistryKey::QueryValue(std::wstring_view name, RegistryValue& value) const {
    return ReadKey(*this, [&](const KeyNode& node) {
        const RegistryValue* found = node.Value(name);
        if (found == nullptr)
            return ERROR_FILE_NOT_FOUND;
        // The value is copied because the node belongs to the tree that the callback was lent.
        // When the name is missing, the caller's value stays as it was.
        value = *found;
        return ERROR_SUCCESS;
    });
}

LONG RegistryKey::QueryString(std::wstring_view name, std::wstring& text) const {
    RegistryValue value;
    if (const LONG result = QueryValue(name, value); result != ERROR_SUCCESS)
        return result;
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    const std::u16string units = registry::Utf16Units(value.data);
    // The text ends at the first null character, or at the end of the data when there is none, so
    // a string reads the same whether it was stored with its terminator or not. The view points
    // into units, which must therefore stay a named variable.
    text = Utf16ToWide(std::u16string_view(units).substr(0, units.find(u'\0')));
    return ERROR_SUCCESS;
}

LONG RegistryKey::QueryDword(std::wstring_view name, DWORD& value) const {
    RegistryValue stored;
    if (const LONG result = QueryValue(name, stored); result != ERROR_SUCCESS)
        return result;
    // The size is tested along with the type, because SetValue lets a caller store REG_DWORD with
    // any number of bytes.
    if (stored.type != REG_DWORD || stored.data.size() != 4)
        return ERROR_INVALID_DATA;
    value = registry::DwordFromBytes(stored.data);
    return ERROR_SUCCESS;
}

LONG RegistryKey::DeleteValue(std::wstring_view name) {
    return ChangeKey(
        *this, [&](KeyNode& node) { return node.RemoveValue(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
}

LONG RegistryKey::SubKeyNames(std::vector<std::wstring>& names) const {
    // Clearing before the read leaves the list empty on an error, so old names cannot be taken for
    // an answer. The names are those of the direct subkeys, not full paths.
    names.clear();
    return ReadKey(*this, [&](const KeyNode& node) {
        for (const auto& subkey : node.subkeys)
            names.push_back(subkey.name);
        return ERROR_SUCCESS;
    });
}

LONG RegistryKey::ValueNames(std::vector<std::wstring>& names) const {
    names.clear();
    return ReadKey(*this, [&](const KeyNode& node) {
        for (const auto& value : node.values)
            names.push_back(value.name);
        return ERROR_SUCCESS;
    });
}

} // namespace platform
