/*
 * Checks how the registry copes with its text file when the file changes or is damaged from
 * outside. The tests write, cut, replace or scramble the LocalMachine root file on disk, then ask
 * RegistryKey what it sees; some also write through a key and check what ends up in the file. Dump
 * turns the whole tree into one string, so a single comparison covers key names, order, value
 * types and data. The tests alter the file without telling the registry, so they depend on a
 * changed file being read again.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/tests/RegistryTestSupport.h"
#include "platform/testing/HermeticTest.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>

namespace platform {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Has to stay the root whose file File() names, because the tests write that file by hand and read
// it back through this root.
constexpr auto kRoot = RegistryRoot::LocalMachine;

class RegistryFileTest : public testing::HermeticTest {
protected:
    std::filesystem::path File() const { return Root() / "registry" / "HKEY_LOCAL_MACHINE.reg"; }

    // Every key below the path with its values, as the interface reports them.
    std::wstring Dump(const std::wstring& path = L"") {
        // Goes depth first: the key's own line, its values in the order ValueNames gives, then the
        // subkeys. A dword A holding 1 becomes "A 4: 1 0 0 0", the type number followed by the
        // bytes in decimal.
        RegistryKey key;
        if (RegistryKey::Open(kRoot, path, key) != ERROR_SUCCESS)
            return L"missing " + path;
        std::wstring out = L"[" + path + L"]\n";
        std::vector<std::wstring> names;
        EXPECT_EQ(key.ValueNames(names), ERROR_SUCCESS);
        for (const auto& name : names) {
            RegistryValue value;
            EXPECT_EQ(key.QueryValue(name, value), ERROR_SUCCESS);
            out += name + L" " + std::to_wstring(value.type) + L":";
            for (BYTE byte : value.data)
                out += L" " + std::to_wstring(byte);
            out += L"\n";
        }
        // The vector is reused, which needs SubKeyNames to replace the value names in it rather
        // than add to them.
        EXPECT_EQ(key.SubKeyNames(names), ERROR_SUCCESS);
        for (const auto& name : names)
            out += Dump(path.empty() ? name : path + L"\\" + name);
        return out;
    }
};

TEST_F(RegistryFileTest, DamagedLinesAreSkippedAndALaterWriteKeepsTheRest) {
    // The good lines are mixed in with the damaged ones on purpose. A section line that cannot be
    // read has to end the section before it, otherwise N, O and R would turn up as values of
    // Software\Good.
    WriteBytes(File(), "VARNOK REGISTRY 1\n"
                       "\"Orphan\"=dword:00000001\n"
                       "[Software\\Good]\n"
                       "\"A\"=dword:00000001\r\n"
                       "\"B\"=dword:0000001\n"
                       "\"C\"=dword:0000000g\n"
                       "\"D\"=\"unterminated\n"
                       "\"E\"=\"bad escape \\q\"\n"
                       "\"S\"=\"\\xhex:01\n"
                       "\"F\"=hex(4):01,02,0\n"
                       "\"G\"=hex(zz):01\n"
                       "\"H\"=hex:01,,02\n"
                       "\"I\"=hex(123456789):01\n"
                       "\"J\" = dword:00000001\n"
                       "\"K\xff\"=\"not UTF-8\"\n"
                       "garbage \x01\x02\x03\n"
                       "\"L\"=\"text\"trailing\n"
                       "\"M\"=\"good \\x41\"\n"
                       "@=hex(0):\n"
                       "[Software\\Bad\x01]\n"
                       "\"N\"=dword:00000002\n"
                       "[Software\\Unterminated\n"
                       "\"O\"=dword:00000003\n"
                       "[Software\\\xc0\xafSlash]\n"
                       "\"R\"=dword:00000004\n"
                       "[software\\GOOD]\n"
                       "\"P\"=hex(b):01,00,00,00,00,00,00,00\n"
                       "[Software\\Truncated]\n"
                       "\"Q\"=dword:000000");
    // A survives its carriage return, and the \x41 in M is decoded to 65. The line with an empty
    // name is the default value, type 0 without data. P joins Software\Good because
    // [software\GOOD] names the same key in another case. Software\Truncated exists, but its dword
    // has six digits instead of eight and is dropped.
    const std::wstring expected = L"[]\n"
                                  L"[Software]\n"
                                  L"[Software\\Good]\n"
                                  L"A 4: 1 0 0 0\n"
                                  L"M 1: 103 0 111 0 111 0 100 0 32 0 65 0 0 0\n"
                                  L" 0:\n"
                                  L"P 11: 1 0 0 0 0 0 0 0\n"
                                  L"[Software\\Truncated]\n";
    EXPECT_EQ(Dump(), expected);

    RegistryKey key;
    ASSERT_EQ(RegistryKey::Open(kRoot, L"Software\\Good", key), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword(L"New", 5), ERROR_SUCCESS);
    // The new value goes behind P, the last value read from the file, and the section that follows
    // is kept.
    EXPECT_EQ(Dump(), expected.substr(0, expected.find(L"[Software\\Truncated]")) + L"New 4: 5 0 0 0\n" +
                          L"[Software\\Truncated]\n");
}

// Reads may keep what they read while the file stays the same: a file rewritten in place with the same
// length, one renamed into place and a removed one are each seen at the next read.
TEST_F(RegistryFileTest, EveryReadSeesTheFileAsItIsNow) {
    // The versions differ in one digit, so the file's size cannot give the change away.
    const auto version = [](char digit) {
        return std::string("VARNOK REGISTRY 1\n[Software]\n\"A\"=dword:0000000") + digit + "\n";
    };
    // Opens a new key for each call. 0 stands for a missing key or value, so the versions written
    // must use other digits.
    const auto valueNow = [] {
        RegistryKey key;
        DWORD value = 0;
        if (RegistryKey::Open(kRoot, L"Software", key) != ERROR_SUCCESS ||
            key.QueryDword(L"A", value) != ERROR_SUCCESS)
            return DWORD(0);
        return value;
    };
    WriteBytes(File(), version('1'));
    EXPECT_EQ(valueNow(), 1u);
    EXPECT_EQ(valueNow(), 1u);

    const auto firstTime = std::filesystem::last_write_time(File());
    WriteBytes(File(), version('2'));
    // Two quick writes can get the same time stamp; moving the second one a second on makes sure
    // that the times differ.
    std::filesystem::last_write_time(File(), firstTime + std::chrono::seconds(1));
    EXPECT_EQ(valueNow(), 2u);

    // This file has the same length again, but the rename puts a different file in place instead
    // of rewriting the old one.
    const auto renamed = Root() / "registry" / "renamed";
    WriteBytes(renamed, version('3'));
    std::filesystem::rename(renamed, File());
    EXPECT_EQ(valueNow(), 3u);

    std::filesystem::remove(File());
    EXPECT_EQ(valueNow(), 0u);
}

// Cuts the file at each length short of the whole. A value may be missing after a cut, but one
// that is reported must be the one written.
TEST_F(RegistryFileTest, ATruncatedFileYieldsNoWrongValue) {
    RegistryKey key;
    ASSERT_EQ(RegistryKey::Create(kRoot, L"Software\\Varnok\\Settings", key), ERROR_SUCCESS);
    const BYTE binary[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(key.SetDword(L"Port", 8889), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(L"Name", L"Vessamo \"server\""), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(L"Data", REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);
    // The subkey is written after its parent's values, so its Port is the last line of the file.
    // The final comparison relies on that.
    ASSERT_EQ(RegistryKey::Create(kRoot, L"Software\\Varnok\\Settings\\Last", key), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword(L"Port", 9090), ERROR_SUCCESS);
    const std::string whole = ReadBytes(File());

    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(File(), whole.substr(0, length));
        DWORD port = 0;
        std::wstring name;
        RegistryValue data;
        // A failed Open or query is accepted here, since the cut may fall before the line in
        // question.
        if (RegistryKey::Open(kRoot, L"Software\\Varnok\\Settings", key) == ERROR_SUCCESS) {
            if (key.QueryDword(L"Port", port) == ERROR_SUCCESS) {
                EXPECT_EQ(port, 8889u);
            }
            if (key.QueryString(L"Name", name) == ERROR_SUCCESS) {
                EXPECT_EQ(name, L"Vessamo \"server\"");
            }
            // A byte list cut between two bytes cannot be told from a shorter one.
            if (key.QueryValue(L"Data", data) == ERROR_SUCCESS) {
                // Compares as many bytes as were read: 1 2 3 passes as the start of the list, 1 2
                // 9 would not.
                EXPECT_TRUE(std::equal(data.data.begin(), data.data.end(), binary));
            }
        }
        if (RegistryKey::Open(kRoot, L"Software\\Varnok\\Settings\\Last", key) == ERROR_SUCCESS &&
            key.QueryDword(L"Port", port) == ERROR_SUCCESS) {
            EXPECT_EQ(port, 9090u);
        }
    }
    // The last round left the file without its final newline. Port goes from 9090 (00002382) to
    // 9091 (00002383), so the repaired file differs from the whole one in its last digit alone.
    ASSERT_EQ(RegistryKey::Create(kRoot, L"Software\\Varnok\\Settings\\Last", key), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword(L"Port", 9091), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(File()), whole.substr(0, whole.size() - 2) + "3\n");
}

// Lines put together from pieces of the format reach every branch of the reader; whatever it makes
// of them must come back unchanged from the file it writes next.
TEST_F(RegistryFileTest, ScrambledFilesAreReadAndWrittenBackAsRead) {
    // Complete lines stand beside loose fragments, so that joining up to three pieces gives valid
    // lines, nearly valid ones and nonsense. The last piece is the first byte of a two-byte UTF-8
    // sequence without its second.
    const std::string_view pieces[] = {
        "[Key]",
        "[key\\K\xc3\xa4y]",
        "[\\Key\\\\Sub\\]",
        "[]",
        "\"name\"=dword:000022b9",
        "@=\"text\"",
        "\"na\\\"me\"=hex(b):01,02",
        "\"\\x01\\n\"=hex:",
        "\"K\xc3\xa4y\"=\"\\\\\"",
        "\\x41",
        "\\",
        "\"",
        "[",
        "]",
        "=",
        "dword:",
        "hex(",
        "01",
        ",",
        "\x01",
        "\r",
        " ",
        "\xc3",
    };
    // With a fixed seed mt19937 gives the same numbers on each run and platform, so a failing
    // round can be repeated.
    std::mt19937 random(20240601);
    size_t linesRead = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::string text = round % 2 == 0 ? "VARNOK REGISTRY 1\n" : "";
        for (int line = 0; line < 200; ++line) {
            for (size_t count = 1 + random() % 3; count > 0; --count)
                text += pieces[random() % std::size(pieces)];
            text += '\n';
        }
        WriteBytes(File(), text);
        const std::wstring before = Dump();
        linesRead += size_t(std::count(before.begin(), before.end(), L'\n'));

        // Creating and deleting a key that no piece can spell makes the registry write the file
        // anew, while the tree should end up as it was.
        RegistryKey key;
        ASSERT_EQ(RegistryKey::Create(kRoot, L"Fresh", key), ERROR_SUCCESS);
        ASSERT_EQ(RegistryKey::DeleteKey(kRoot, L"Fresh"), ERROR_SUCCESS);
        EXPECT_EQ(Dump(), before);
    }
    // An empty tree still dumps one line, so 40 rounds that read nothing would count 40. Asking
    // for more than 400 shows that real content went through the comparison.
    EXPECT_GT(linesRead, 40u * 10) << "the pieces make readable lines too";
}

TEST_F(RegistryFileTest, AFileBeyondTheBoundIsNeitherReadNorReplaced) {
    WriteBytes(File(), "");
    // One byte more than 64 MiB, 67108865 in all. Resizing gives the file this length without
    // writing the bytes.
    std::filesystem::resize_file(File(), (uintmax_t(64) << 20) + 1);
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Open(kRoot, L"Software", key), ERROR_CANTREAD);
    // Cleared first, so that the EFBIG found below comes from Create.
    errno = 0;
    EXPECT_EQ(RegistryKey::Create(kRoot, L"Software", key), ERROR_CANTWRITE);
    EXPECT_EQ(errno, EFBIG);
    // An unchanged size shows that Create did not put a small new file in place of the large one.
    EXPECT_EQ(std::filesystem::file_size(File()), (uintmax_t(64) << 20) + 1);
}

} // namespace
} // namespace platform
