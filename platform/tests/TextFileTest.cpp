/*
 * Checks text files that hold UTF-8 with CR LF line ends on disk while the program works with wide
 * strings and plain newlines. Most tests compare the raw bytes with what the class reads or
 * writes, including the end of file mark, appending by two writers and reading from a given
 * position. The last test covers the names of temporary files.
 */
#include "platform/TextFile.h"
#include "platform/testing/HermeticTest.h"

#include <fstream>
#include <sstream>

namespace platform {
namespace {

class TextFileTest : public testing::HermeticTest {
protected:
    std::string ReadRaw(const std::filesystem::path& path) {
        // Binary mode and no use of TextFile, so the bytes are seen as they are on disk.
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(TextFileTest, WritesCrLfAndUtf8AndReadsThemBack) {
    const auto path = Root() / "text.txt";
    TextFile file;
    ASSERT_TRUE(file.Open(path, TextFile::Mode::Write));
    ASSERT_TRUE(file.Write(L"Grüße\nzweite Zeile\n"));
    // Closing finishes the output before the raw bytes are compared and frees the object to open
    // the file again for reading.
    ASSERT_TRUE(file.Close());
    // The literal is split because a hex escape takes in every hex digit after it, and the letter
    // e would become part of \x9F.
    EXPECT_EQ(ReadRaw(path), "Gr\xC3\xBC\xC3\x9F"
                             "e\r\nzweite Zeile\r\n");

    ASSERT_TRUE(file.Open(path, TextFile::Mode::Read));
    std::wstring line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, L"Grüße");
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, L"zweite Zeile");
    // The newline at the end closes the second line and does not start an empty third one.
    EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(TextFileTest, ReadingStopsAtEndOfFileMark) {
    const auto path = Root() / "mark.txt";
    // The byte 0x1A marks the end of the text, so "three" must not be read although it is in the
    // file.
    std::ofstream(path, std::ios::binary) << "one\r\ntwo\x1Athree\r\n";
    TextFile file;
    ASSERT_TRUE(file.Open(path, TextFile::Mode::Read));
    std::wstring line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, L"one");
    ASSERT_TRUE(file.ReadLine(line));
    // The mark ends this line without a line break, and the text before it is still returned.
    EXPECT_EQ(line, L"two");
    EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(TextFileTest, AppendModeWritesAtTheEndAfterOtherWriters) {
    const auto path = Root() / "shared.txt";
    TextFile first, second;
    ASSERT_TRUE(first.Open(path, TextFile::Mode::Append));
    ASSERT_TRUE(second.Open(path, TextFile::Mode::Append));
    // Flush brings the bytes to the file before the other object writes; without it the order
    // would depend on the buffers.
    ASSERT_TRUE(first.Write(L"a\n") && first.Flush());
    ASSERT_TRUE(second.Write(L"b\n") && second.Flush());
    // The first writer had stopped at byte 3, but the second has added three bytes since. The new
    // line must land at byte 6 and not overwrite them.
    ASSERT_TRUE(first.Write(L"c\n") && first.Flush());
    EXPECT_EQ(ReadRaw(path), "a\r\nb\r\nc\r\n");
    // Three lines of a letter, CR and LF make 9 bytes, including those of the other writer.
    EXPECT_EQ(first.Length(), 9);
}

TEST_F(TextFileTest, SeekAndReadBytesCopyATail) {
    const auto path = Root() / "bytes.txt";
    std::ofstream(path, std::ios::binary) << "0123456789";
    TextFile file;
    ASSERT_TRUE(file.Open(path, TextFile::Mode::ReadWrite));
    ASSERT_TRUE(file.Seek(6));
    char buffer[16] = {};
    // From position 6 only four of the ten bytes are left, so a read of 16 returns 4 and is not a
    // failure.
    EXPECT_EQ(file.ReadBytes(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
}

TEST_F(TextFileTest, TempFileNamesAreUniqueAndShaped) {
    const auto first = CreateTempFileName(Root(), "logfile");
    const auto second = CreateTempFileName(Root(), "logfile");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // The file itself is created along with the name, which keeps the name taken.
    EXPECT_TRUE(std::filesystem::exists(first));
    const std::string name = first.filename().string();
    // Three letters of the prefix, four varying characters and ".TMP" make 11; "logfile" is cut to
    // "log".
    ASSERT_EQ(name.size(), 11u);
    EXPECT_EQ(name.substr(0, 3), "log");
    EXPECT_EQ(name.substr(7), ".TMP");
    EXPECT_TRUE(CreateTempFileName(Root() / "missing", "log").empty());
}

} // namespace
} // namespace platform
