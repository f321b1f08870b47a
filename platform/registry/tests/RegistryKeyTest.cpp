/*
 * Covers what callers of RegistryKey can rely on: stored bytes, the layout of the file, private
 * file modes, name matching, deletion and result codes. Most tests create a key under CurrentUser,
 * write through it, and read back through the same key, a second one or the raw root file. Strings
 * are compared as UTF-16 bytes built by Utf16Le, so that terminators and broken text show up
 * exactly as stored. The tests that change the umask or VARNOK_REGISTRY_DIR change them for the
 * whole process.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/tests/RegistryTestSupport.h"
#include "platform/testing/HermeticTest.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>

namespace platform {
namespace {

using testing::ReadBytes;
using testing::Utf16Le;

// Three levels deep, so creating it also creates the two keys above it.
constexpr std::wstring_view kVessamoKey = L"Software\\Varnok\\Vessamo V1";

class RegistryKeyTest : public testing::HermeticTest {
protected:
    std::filesystem::path RootFile(const char* name) const { return Root() / "registry" / name; }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure
    // the test goes on with whatever key Create left.
    RegistryKey CreateKey(std::wstring_view path, RegistryRoot root = RegistryRoot::CurrentUser) {
        RegistryKey key;
        EXPECT_EQ(RegistryKey::Create(root, path, key), ERROR_SUCCESS);
        return key;
    }
};

// An empty name stands for the key's default value. The data is kept as raw bytes, so the
// comparison does not depend on how strings are converted.
struct StoredValue {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

TEST_F(RegistryKeyTest, ValuesOfEveryTypeSurviveTheFileAndAFreshKey) {
    // A plain literal such as u"abc" reaches Utf16Le without its closing zero. Zeros are stored
    // only where a length is given, as in u"a\0b\0" with 4. Several entries do not fit the usual
    // form of their type: three bytes of text, half a surrogate pair, a dword of two bytes. The
    // value named "@" must stay apart from the default value, which the file marks with that same
    // sign.
    const std::vector<StoredValue> values = {
        {L"", REG_SZ, Utf16Le(u"default")},
        {L"Text", REG_SZ,
         Utf16Le(u"quote \" back \\ tab\t line\n cr\r ctrl\x01 del\x7f Gr\u00fc\u00dfe \U0001D11E")},
        {L"No terminator", REG_SZ, Utf16Le(u"abc")},
        {L"Lone surrogate", REG_SZ, Utf16Le(std::u16string(u"\xD800") + u'\0')},
        {L"Inner zero", REG_SZ, Utf16Le(std::u16string(u"a\0b\0", 4))},
        {L"Odd size", REG_SZ, {'a', 0, 'b'}},
        {L"Empty", REG_SZ, {}},
        {L"Expand", REG_EXPAND_SZ, Utf16Le(std::u16string(u"%HOME%\\x\0", 9))},
        {L"Multi", REG_MULTI_SZ, Utf16Le(std::u16string(u"a\0bc\0\0", 6))},
        {L"Binary", REG_BINARY, {0x00, 0x01, 0xFE, 0xFF}},
        {L"Empty binary", REG_BINARY, {}},
        {L"None", REG_NONE, {}},
        {L"Dword", REG_DWORD, {0xB9, 0x22, 0x00, 0x80}},
        {L"Short dword", REG_DWORD, {0x01, 0x02}},
        {L"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0xFF}},
        {L"Own type", 0xFEDCBA98, {9}},
        {L"\"quoted\" \\ name\n", REG_DWORD, {1, 0, 0, 0}},
        {L"@", REG_SZ, Utf16Le(std::u16string(u"not the default\0", 16))},
    };
    RegistryKey writer = CreateKey(kVessamoKey);
    // An empty vector may hand over a null pointer with size 0, which SetValue has to accept.
    for (const auto& value : values)
        ASSERT_EQ(writer.SetValue(value.name, value.type, value.data.data(), DWORD(value.data.size())),
                  ERROR_SUCCESS);

    // A second key object reads the values, so nothing kept in the writer can make the test pass.
    RegistryKey reader;
    ASSERT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, kVessamoKey, reader), ERROR_SUCCESS);
    std::vector<std::wstring> names;
    ASSERT_EQ(reader.ValueNames(names), ERROR_SUCCESS);
    ASSERT_EQ(names.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(values[i].name));
        // Values come back in the order they were written, with no sorting by name.
        EXPECT_EQ(names[i], values[i].name);
        RegistryValue stored;
        ASSERT_EQ(reader.QueryValue(values[i].name, stored), ERROR_SUCCESS);
        EXPECT_EQ(stored.type, values[i].type);
        EXPECT_EQ(stored.data, values[i].data);
    }
}

TEST_F(RegistryKeyTest, FileReadsLikeARegistryExport) {
    RegistryKey key = CreateKey(kVessamoKey);
    const BYTE binary[] = {0x01, 0xFF};
    const BYTE qword[] = {1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(key.SetDword(L"Port", 8889), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(L"Name", L"a\"b\\c"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(L"", L"x"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(L"Data", REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(L"Count", REG_QWORD, qword, sizeof qword), ERROR_SUCCESS);
    // Pins the exact text, so a change to the format fails here. The parent keys get sections of
    // their own. 8889 is 0x22b9 and is written as eight hex digits, quotes and backslashes are
    // escaped, and a qword goes out as hex with its type, 11, in hex: hex(b).
    EXPECT_EQ(ReadBytes(RootFile("HKEY_CURRENT_USER.reg")), "VARNOK REGISTRY 1\n"
                                                            "\n[Software]\n"
                                                            "\n[Software\\Varnok]\n"
                                                            "\n[Software\\Varnok\\Vessamo V1]\n"
                                                            "\"Port\"=dword:000022b9\n"
                                                            "\"Name\"=\"a\\\"b\\\\c\"\n"
                                                            "@=\"x\"\n"
                                                            "\"Data\"=hex:01,ff\n"
                                                            "\"Count\"=hex(b):01,00,00,00,00,00,00,00\n");
}

TEST_F(RegistryKeyTest, EachRootHasAPrivateFileInTheDefaultFolder) {
    // Without this variable the registry uses its default folder below the home directory, which
    // is the one checked here.
    unsetenv("VARNOK_REGISTRY_DIR");
    // With a mask of 0 the system takes no mode bits away, so the modes found below are those the
    // registry asked for. The mask applies to the whole process and is put back straight after.
    const mode_t mask = umask(0);
    CreateKey(L"Classes", RegistryRoot::ClassesRoot);
    CreateKey(L"User", RegistryRoot::CurrentUser);
    CreateKey(L"Machine", RegistryRoot::LocalMachine);
    umask(mask);

    const auto folder = Root() / "home" / ".config" / "varnok" / "registry";
    const auto modeOf = [](const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        // Drops the file type and keeps the permission bits: 0100600 becomes 0600.
        return info.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(folder.parent_path()), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    const std::pair<const char*, const char*> files[] = {
        {"HKEY_CLASSES_ROOT.reg", "[Classes]"},
        {"HKEY_CURRENT_USER.reg", "[User]"},
        {"HKEY_LOCAL_MACHINE.reg", "[Machine]"},
    };
    for (const auto& [name, line] : files) {
        EXPECT_EQ(modeOf(folder / name), 0600u);
        EXPECT_EQ(modeOf(folder / (std::string(name) + ".lock")), 0600u);
        EXPECT_EQ(ReadBytes(folder / name), std::string("VARNOK REGISTRY 1\n\n") + line + "\n");
    }
    // Three root files and three lock files make six; a temporary file left by a write would make
    // it more.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 6) << "no temporary file left";
}

TEST_F(RegistryKeyTest, StringsAndDwordsConvertAsStored) {
    RegistryKey key = CreateKey(kVessamoKey);
    // U+1D11E lies beyond 16 bits and is stored as the surrogates D834 DD1E, low byte first,
    // followed by the two zero bytes SetString adds.
    ASSERT_EQ(key.SetString(L"Clef", L"\U0001D11E"), ERROR_SUCCESS);
    // With false as the last argument SetString adds no zero, so "ab" takes exactly four bytes.
    ASSERT_EQ(key.SetString(L"Bare", L"ab", REG_EXPAND_SZ, false), ERROR_SUCCESS);
    RegistryValue stored;
    ASSERT_EQ(key.QueryValue(L"Clef", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored.data, (std::vector<BYTE>{0x34, 0xD8, 0x1E, 0xDD, 0, 0}));
    ASSERT_EQ(key.QueryValue(L"Bare", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored.type, REG_EXPAND_SZ);
    EXPECT_EQ(stored.data, (std::vector<BYTE>{'a', 0, 'b', 0}));

    // The text is compared for the string cases alone; the number cases leave it empty.
    struct Case {
        DWORD type;
        std::vector<BYTE> data;
        LONG result;
        std::wstring text;
    };
    // QueryString takes REG_SZ and REG_EXPAND_SZ and refuses other types. The text ends at the
    // first zero or at the end of the data, a single byte left over is dropped, and empty data is
    // an empty string, not an error.
    const Case strings[] = {
        {REG_SZ, Utf16Le(std::u16string(u"Gr\u00fc\u00dfe\0", 6)), ERROR_SUCCESS, L"Grüße"},
        {REG_SZ, Utf16Le(u"no zero"), ERROR_SUCCESS, L"no zero"},
        {REG_EXPAND_SZ, Utf16Le(std::u16string(u"first\0second\0", 13)), ERROR_SUCCESS, L"first"},
        {REG_SZ, {'a', 0, 'b', 0, 'c'}, ERROR_SUCCESS, L"ab"},
        {REG_SZ, {}, ERROR_SUCCESS, L""},
        {REG_MULTI_SZ, Utf16Le(std::u16string(u"a\0\0", 3)), ERROR_INVALID_DATA, L""},
        {REG_DWORD, {1, 0, 0, 0}, ERROR_INVALID_DATA, L""},
    };
    for (const auto& test : strings) {
        ASSERT_EQ(key.SetValue(L"String", test.type, test.data.data(), DWORD(test.data.size())),
                  ERROR_SUCCESS);
        std::wstring text;
        // The value was set as "String"; asking for "string" checks that case does not matter here
        // either.
        EXPECT_EQ(key.QueryString(L"string", text), test.result) << ::testing::PrintToString(test.text);
        EXPECT_EQ(text, test.text);
    }

    // A number needs both the type REG_DWORD and exactly four bytes. 78 56 34 12 is read low byte
    // first as 0x12345678, while the same bytes stored as REG_BINARY are refused.
    const Case dwords[] = {
        {REG_DWORD, {0x78, 0x56, 0x34, 0x12}, ERROR_SUCCESS, {}},
        {REG_DWORD, {0x78, 0x56}, ERROR_INVALID_DATA, {}},
        {REG_BINARY, {0x78, 0x56, 0x34, 0x12}, ERROR_INVALID_DATA, {}},
        {REG_SZ, Utf16Le(std::u16string(u"1\0", 2)), ERROR_INVALID_DATA, {}},
    };
    for (const auto& test : dwords) {
        ASSERT_EQ(key.SetValue(L"Number", test.type, test.data.data(), DWORD(test.data.size())),
                  ERROR_SUCCESS);
        DWORD number = 0;
        EXPECT_EQ(key.QueryDword(L"NUMBER", number), test.result) << test.type;
        EXPECT_EQ(number, test.result == ERROR_SUCCESS ? 0x12345678u : 0u);
    }
}

TEST_F(RegistryKeyTest, NamesMatchInAnyCaseAndKeepTheCaseTheyWereCreatedWith) {
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma", L"Delta", L"\u00c4rger"})
        CreateKey(std::wstring(L"Software\\Varnok\\") + name);
    // Starts as true, so the check below passes only if Create itself sets it to false.
    bool created = true;
    RegistryKey key;
    // Matching has to fold letters outside ASCII too, or this would create a second key beside the
    // one that starts with a capital.
    ASSERT_EQ(RegistryKey::Create(RegistryRoot::CurrentUser, L"SOFTWARE\\varnok\\\u00e4RGER", key, &created),
              ERROR_SUCCESS);
    EXPECT_FALSE(created);

    // Empty parts of a path are ignored, whether they come from a leading, doubled or trailing
    // backslash. Path() gives the cleaned path in the caller's spelling, not in the stored one.
    ASSERT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, L"\\software\\\\VARNOK\\", key), ERROR_SUCCESS);
    EXPECT_EQ(key.Path(), L"software\\VARNOK");
    std::vector<std::wstring> names;
    ASSERT_EQ(key.SubKeyNames(names), ERROR_SUCCESS);
    // Subkeys are sorted without regard to case, which puts beta between Alpha and Delta. The last
    // name keeps its first spelling although it was requested in another one.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"beta", L"Delta", L"gamma", L"\u00c4rger"}));

    ASSERT_EQ(key.SetDword(L"Zeta", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword(L"alpha", 2), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword(L"Mid", 3), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword(L"ALPHA", 4), ERROR_SUCCESS);
    ASSERT_EQ(key.ValueNames(names), ERROR_SUCCESS);
    // Unlike subkeys, values stay in the order of their first write. Writing ALPHA replaced the
    // data of alpha but left its place and spelling alone.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Zeta", L"alpha", L"Mid"}));
    DWORD value = 0;
    ASSERT_EQ(key.QueryDword(L"aLpHa", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 4u);
    ASSERT_EQ(key.DeleteValue(L"ZETA"), ERROR_SUCCESS);
    ASSERT_EQ(key.ValueNames(names), ERROR_SUCCESS);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"alpha", L"Mid"}));
}

TEST_F(RegistryKeyTest, DeleteKeyRefusesKeysWithSubkeysAndDeleteTreeRemovesThem) {
    CreateKey(L"Software\\A\\B\\C");
    // This key stays open while its neighbours are deleted, and at the end its value must still be
    // readable through it.
    RegistryKey sibling = CreateKey(L"Software\\A\\Sibling");
    ASSERT_EQ(sibling.SetDword(L"Kept", 7), ERROR_SUCCESS);

    EXPECT_EQ(RegistryKey::DeleteKey(RegistryRoot::CurrentUser, L"Software\\A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryKey::DeleteKey(RegistryRoot::CurrentUser, L"software\\a\\b\\c"), ERROR_SUCCESS);
    EXPECT_EQ(RegistryKey::DeleteKey(RegistryRoot::CurrentUser, L"Software\\A\\B\\C"), ERROR_FILE_NOT_FOUND);
    // Created again, so that DeleteTree meets a key that still has a subkey, the case DeleteKey
    // refuses.
    CreateKey(L"Software\\A\\B\\C");
    EXPECT_EQ(RegistryKey::DeleteTree(RegistryRoot::CurrentUser, L"SOFTWARE\\A\\B"), ERROR_SUCCESS);
    EXPECT_EQ(RegistryKey::DeleteTree(RegistryRoot::CurrentUser, L"Software\\A\\B"), ERROR_FILE_NOT_FOUND);
    // The root itself is never deleted.
    EXPECT_EQ(RegistryKey::DeleteKey(RegistryRoot::CurrentUser, L"\\"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryKey::DeleteTree(RegistryRoot::CurrentUser, L""), ERROR_ACCESS_DENIED);

    RegistryKey key;
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, L"Software\\A\\B\\C", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, L"Software\\A\\B", key), ERROR_FILE_NOT_FOUND);
    // The failed calls must leave the object closed.
    EXPECT_FALSE(key.IsOpen());
    ASSERT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, L"Software\\A", key), ERROR_SUCCESS);
    std::vector<std::wstring> names;
    ASSERT_EQ(key.SubKeyNames(names), ERROR_SUCCESS);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Sibling"});
    DWORD kept = 0;
    EXPECT_EQ(sibling.QueryDword(L"Kept", kept), ERROR_SUCCESS);
    EXPECT_EQ(kept, 7u);
}

TEST_F(RegistryKeyTest, KeysThatAreDeletedOrNotOpenRefuseEveryOperation) {
    using Operation = std::function<LONG(RegistryKey&)>;
    // Each entry has to return the registry's code unchanged, as the loop below compares it with
    // the exact error expected for each of the three keys.
    const std::pair<const char*, Operation> operations[] = {
        {"SetDword", [](RegistryKey& key) { return key.SetDword(L"V", 1); }},
        {"SetString", [](RegistryKey& key) { return key.SetString(L"V", L"x"); }},
        {"QueryValue",
         [](RegistryKey& key) {
             RegistryValue value;
             return key.QueryValue(L"V", value);
         }},
        {"QueryString",
         [](RegistryKey& key) {
             std::wstring text;
             return key.QueryString(L"V", text);
         }},
        {"DeleteValue", [](RegistryKey& key) { return key.DeleteValue(L"V"); }},
        {"SubKeyNames",
         [](RegistryKey& key) {
             std::vector<std::wstring> names;
             return key.SubKeyNames(names);
         }},
        {"ValueNames",
         [](RegistryKey& key) {
             std::vector<std::wstring> names;
             return key.ValueNames(names);
         }},
    };
    RegistryKey deleted = CreateKey(L"Software\\Doomed\\Child");
    // The value exists before the deletion, so a later error cannot be put down to a missing
    // value.
    ASSERT_EQ(deleted.SetDword(L"V", 1), ERROR_SUCCESS);
    // Deletes the parent, so the open child key finds itself gone without having been named in the
    // call.
    ASSERT_EQ(RegistryKey::DeleteTree(RegistryRoot::CurrentUser, L"Software\\Doomed"), ERROR_SUCCESS);
    RegistryKey closed = CreateKey(L"Software\\Alive");
    closed.Close();
    RegistryKey never;
    for (const auto& [name, operation] : operations) {
        EXPECT_EQ(operation(deleted), ERROR_KEY_DELETED) << name;
        EXPECT_EQ(operation(closed), ERROR_INVALID_HANDLE) << name;
        EXPECT_EQ(operation(never), ERROR_INVALID_HANDLE) << name;
    }
    RegistryKey key;
    // The writes tried through the deleted key must not have brought it back.
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, L"Software\\Doomed", key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, BadRequestsFailWithTheirCodes) {
    RegistryKey key = CreateKey(kVessamoKey);
    RegistryValue value;
    std::wstring text;
    DWORD number = 0;
    EXPECT_EQ(key.QueryValue(L"Missing", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.QueryString(L"Missing", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.QueryDword(L"Missing", number), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.DeleteValue(L"Missing"), ERROR_FILE_NOT_FOUND);

    // 1048576 bytes is the largest value accepted.
    const std::vector<BYTE> largest(1 << 20, 0xAB);
    EXPECT_EQ(key.SetValue(L"Large", REG_BINARY, largest.data(), DWORD(largest.size())), ERROR_SUCCESS);
    ASSERT_EQ(key.QueryValue(L"Large", value), ERROR_SUCCESS);
    EXPECT_EQ(value.data, largest);
    // The size passed is one more than the vector holds, so SetValue has to refuse it before it
    // touches the data.
    EXPECT_EQ(key.SetValue(L"Larger", REG_BINARY, largest.data(), DWORD(largest.size() + 1)),
              ERROR_INVALID_PARAMETER);
    // 524288 characters take 1048576 bytes, which would just fit; the two bytes of the terminator
    // go over the bound.
    EXPECT_EQ(key.SetString(L"Larger", std::wstring(1 << 19, L'x')), ERROR_INVALID_PARAMETER);
    // A null pointer is an error when a size comes with it and is fine with size 0.
    EXPECT_EQ(key.SetValue(L"Null", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetValue(L"Null", REG_NONE, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDword(std::wstring(16384, L'n'), 1), ERROR_INVALID_PARAMETER);
    // A refused write leaves no value behind, not even a shortened one.
    EXPECT_EQ(key.QueryValue(L"Larger", value), ERROR_FILE_NOT_FOUND);

    RegistryKey other;
    EXPECT_EQ(RegistryKey::Create(RegistryRoot::CurrentUser, L"Software\\" + std::wstring(256, L'k'), other),
              ERROR_INVALID_PARAMETER);
    // A key name may not contain a line break, although a value name may.
    EXPECT_EQ(RegistryKey::Create(RegistryRoot::CurrentUser, L"Software\\Line\nBreak", other),
              ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(other.IsOpen());

    // A registry folder that cannot exist: a file stands where one of its parents should be.
    testing::WriteBytes(Root() / "plain-file", "x");
    setenv("VARNOK_REGISTRY_DIR", (Root() / "plain-file" / "registry").c_str(), 1);
    errno = 0;
    EXPECT_EQ(RegistryKey::Create(RegistryRoot::CurrentUser, kVessamoKey, other), ERROR_CANTWRITE);
    EXPECT_NE(errno, 0);
    // The key was opened while the variable still named a usable folder. Its write follows the
    // variable as it is now and fails.
    EXPECT_EQ(key.SetDword(L"Elsewhere", 1), ERROR_CANTWRITE);
    // For a reader, a folder that cannot exist means an empty registry, so the key is reported as
    // missing rather than as unreadable.
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, kVessamoKey, other), ERROR_FILE_NOT_FOUND);
}

} // namespace
} // namespace platform
