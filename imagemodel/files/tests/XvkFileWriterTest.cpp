/*
 * Tests the container file itself: how CIOXvkFileWriter lays block sets out on disk and reads them
 * back. A header leads to a chain of directories, one for each set, and each directory lists the
 * set's blocks and links to the next directory. A hand-written fixture is the reference for both
 * directions, and its offsets serve to damage single words. Open finds the file, but the content
 * is checked in ReadBlocks, which raises an error and leaves the accumulator unchanged when
 * something does not fit.
 */
#include "imagemodel/files/IOXvkFileWriter.h"
#include "imagemodel/files/tests/ContainerFiles.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Sets = std::vector<std::vector<SBlockCopy>>;

// The block sets that the hand-written fixture holds.
const Sets kFixtureSets = {
    {{20, 3002, {'A', 'B', 'C'}}, {40, 2000, {}}},
    {},
    {{80, 1000, {1, 2}}},
};

// Offsets inside the fixture, from its comments.
constexpr size_t kFirstDirectoryField = 12;
// Offsets follow from the layout. The header takes 16 bytes, a block 16 and its payload, a
// directory a 4-byte count and 8 bytes for each entry: tag, then offset. The blocks at 16 and 35
// end at 51, where the first directory starts. Its third entry, the link, begins at 51 + 4 + 2 * 8
// = 71, with the offset at 75. The second directory starts at 79 and the third block at 91, and
// the file ends at 129. If the fixture changes, these constants must follow.
constexpr size_t kFirstDirectoryLink = 75;
constexpr size_t kSecondDirectory = 79;
constexpr size_t kSecondDirectoryLink = 87;
constexpr size_t kThirdBlockSize = 103;
constexpr size_t kThirdDirectory = 109;
constexpr size_t kThirdDirectoryEntryOffset = 117;
constexpr size_t kThirdDirectoryLink = 125;

class XvkFileWriterTest : public platform::testing::HermeticTest {
protected:
    CString Path(const char* name) const { return ToCString(Root() / name); }

    CString WriteContainer(const std::vector<BYTE>& bytes, const char* name = "experiment.xvk") const {
        WriteFileBytes(Root() / name, bytes);
        return Path(name);
    }

    Sets ReadSets(const CString& path) {
        CIODataAkkumulator accumulator;
        CIOXvkFileWriter reader;
        EXPECT_TRUE(reader.Open(path));
        EXPECT_TRUE(reader.ReadBlocks(accumulator));
        // After reading, the first set is the current one, so the accumulator can be written or
        // walked at once.
        EXPECT_EQ(accumulator.GetCurrentIndex(), 0);
        EXPECT_TRUE(reader.Close(false));
        return CopySets(accumulator);
    }

    // Besides returning the bytes this leaves written.xvk under Root(), which the round trip test
    // reads afterwards.
    std::vector<BYTE> Written(const Sets& sets) {
        CIODataAkkumulator accumulator;
        AddSets(accumulator, sets);
        CIOXvkFileWriter writer;
        EXPECT_TRUE(writer.Create(Path("written.xvk")));
        EXPECT_TRUE(writer.WriteBlocks(accumulator));
        EXPECT_TRUE(writer.Close(true));
        return ReadFileBytes(Root() / "written.xvk");
    }
};

TEST_F(XvkFileWriterTest, TheHandWrittenFixtureReadsAsItsTablesSay) {
    CIODataAkkumulator accumulator;
    CIOXvkFileWriter reader;
    ASSERT_TRUE(reader.Open(WriteContainer(ReadHexFixture("three_sets.xvk.hex"))));
    ASSERT_TRUE(reader.ReadBlocks(accumulator));
    EXPECT_EQ(reader.GetFileVersion(), 0x26000000u);
    EXPECT_EQ(CopySets(accumulator), kFixtureSets);
}

TEST_F(XvkFileWriterTest, WritingLaysTheSetsOutByteForByteAsTheFixture) {
    const std::vector<BYTE> fixture = ReadHexFixture("three_sets.xvk.hex");
    EXPECT_EQ(Written(kFixtureSets), fixture);

    // Several WriteBlocks calls between one Create and one Close make one chain; after Close the same
    // writer starts a new chain at the header.
    CIOXvkFileWriter writer;
    for (const char* name : {"parts-1.xvk", "parts-2.xvk"}) {
        CIODataAkkumulator first;
        // The split comes after the first set, so the link in the first directory has to lead to a
        // directory that a later WriteBlocks call writes.
        CIODataAkkumulator rest;
        AddSets(first, {kFixtureSets[0]});
        AddSets(rest, {kFixtureSets[1], kFixtureSets[2]});
        ASSERT_TRUE(writer.Create(Path(name)));
        ASSERT_TRUE(writer.WriteBlocks(first));
        ASSERT_TRUE(writer.WriteBlocks(rest));
        ASSERT_TRUE(writer.Close(true));
        EXPECT_EQ(ReadFileBytes(Root() / name), fixture) << name;
    }
}

TEST_F(XvkFileWriterTest, WritingStartsAtTheCurrentSet) {
    CIODataAkkumulator accumulator;
    AddSets(accumulator, kFixtureSets);
    // Moves from the first set to the second. The file is then expected to hold the last two sets,
    // the empty one included.
    accumulator.NextBlockSet();
    CIOXvkFileWriter writer;
    ASSERT_TRUE(writer.Create(Path("tail.xvk")));
    ASSERT_TRUE(writer.WriteBlocks(accumulator));
    ASSERT_TRUE(writer.Close(true));
    EXPECT_EQ(ReadSets(Path("tail.xvk")), Sets(kFixtureSets.begin() + 1, kFixtureSets.end()));
}

TEST_F(XvkFileWriterTest, ARoundTripKeepsEverySetBlockVersionAndByte) {
    Sets sets;
    for (DWORD image = 0; image < 6; ++image) {
        std::vector<SBlockCopy>& set = sets.emplace_back();
        for (DWORD tag : {20u, 30u, 50u, 40u, 70u, 80u, 90u, 700u + image, 200u + image, 15u}) {
            if ((tag + image) % 4 == 0)
                continue; // sets differ in which blocks they hold
            // Sizes and contents differ from block to block, so swapped or shifted data shows up.
            // Tag 30 of image 0, for example, gets 30 * 37 = 1110 bytes. As 31 is odd, the byte
            // pattern repeats after 256 bytes and not sooner.
            std::vector<BYTE> bytes(size_t(tag * 37 + image * 1013) % 5000);
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = BYTE(i * 31 + tag);
            set.push_back({tag, tag == 20 ? 3002u : 2000u, bytes});
        }
    }
    // An empty set between the third and the fourth makes seven in all; it has to survive the
    // round trip as a set of its own.
    sets.insert(sets.begin() + 3, std::vector<SBlockCopy>{});
    Written(sets);
    EXPECT_EQ(ReadSets(Path("written.xvk")), sets);
}

TEST_F(XvkFileWriterTest, AcceptedVariantsOfTheHeaderAndBlocks) {
    std::vector<BYTE> bytes = ReadHexFixture("three_sets.xvk.hex");
    // The lowest version the tests accept; 0x1FFFFFFF, one less, is refused as old in the next
    // test.
    PutWordAt(bytes, 8, 0x20000000);
    PutWordAt(bytes, 20, 0xDEADBEEF); // the reserved word of the first block
    EXPECT_EQ(ReadSets(WriteContainer(bytes)), kFixtureSets);

    // A directory offset of 0 means that there is no set at all, which is a valid file and not a
    // damaged one.
    PutWordAt(bytes, kFirstDirectoryField, 0); // created, never filled
    EXPECT_TRUE(ReadSets(WriteContainer(bytes)).empty());
}

TEST_F(XvkFileWriterTest, DamagedContainersAreRefusedWithAClearErrorAndChangeNothing) {
    // Each case changes a fresh copy of the fixture and names a part of the error expected from
    // it; {file} stands for the path, which is known just at run time.
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
        const wchar_t* error;
    };
    // The numbers in the messages follow from the fixture's offsets. Cut to 100 bytes, the file
    // ends before the third directory at 109. An entry offset of 92 is one past the block at 91,
    // so the tag read there does not match. An entry count of 1 leaves the third directory its
    // block entry but no link. Version 80000000 is refused even though it is the larger number
    // when taken as unsigned.
    const Case cases[] = {
        {"first magic", [](auto& b) { PutWordAt(b, 0, 0x49494948); },
         L"Bad file format. The file '{file}' does not begin as an experiment file does."},
        {"second magic", [](auto& b) { PutWordAt(b, 4, 0x016033F1); },
         L"Bad file format. The file '{file}' does not begin as an experiment file does."},
        {"shorter than a header", [](auto& b) { b.resize(10); },
         L"Bad file format. The file '{file}' is shorter than an experiment file's header."},
        {"old version", [](auto& b) { PutWordAt(b, 8, 0x1FFFFFFF); },
         L"Old file version, not supported. The file '{file}' is of version 1fffffff."},
        {"version with the top bit", [](auto& b) { PutWordAt(b, 8, 0x80000000); },
         L"Old file version, not supported. The file '{file}' is of version 80000000."},
        {"first directory past the end", [](auto& b) { PutWordAt(b, kFirstDirectoryField, 5000); },
         L"the directory offset 5000 lies beyond its end (129 bytes)."},
        {"link past the end", [](auto& b) { PutWordAt(b, kFirstDirectoryLink, 0xFFFFFFFE); },
         L"the directory offset 4294967294 lies beyond its end"},
        {"directory linked to itself", [](auto& b) { PutWordAt(b, kSecondDirectoryLink, kSecondDirectory); },
         L"its directories form a loop at offset 79."},
        {"last directory linked to the first", [](auto& b) { PutWordAt(b, kThirdDirectoryLink, 51); },
         L"its directories form a loop at offset 51."},
        {"entry count past the end", [](auto& b) { PutWordAt(b, kThirdDirectory, 1000); },
         L"the directory at offset 109 runs beyond its end."},
        {"directory without entries", [](auto& b) { PutWordAt(b, kSecondDirectory, 0); },
         L"the directory at offset 79 has no link entry."},
        {"directory without its link entry", [](auto& b) { PutWordAt(b, kThirdDirectory, 1); },
         L"the directory at offset 109 has no link entry."},
        {"block length beyond the file", [](auto& b) { PutWordAt(b, kThirdBlockSize, 1000); },
         L"the block at offset 91 is longer (1000 bytes) than the rest of the file."},
        {"block offset past the end", [](auto& b) { PutWordAt(b, kThirdDirectoryEntryOffset, 4000); },
         L"the block at offset 4000 lies beyond its end."},
        {"entry pointing into a payload", [](auto& b) { PutWordAt(b, kThirdDirectoryEntryOffset, 92); },
         L"the block at offset 92 does not carry the tag 80 of its directory entry."},
        {"truncated file", [](auto& b) { b.resize(100); },
         L"the directory offset 109 lies beyond its end (100 bytes)."},
    };
    const std::vector<BYTE> fixture = ReadHexFixture("three_sets.xvk.hex");
    for (const Case& test : cases) {
        std::vector<BYTE> bytes = fixture;
        test.damage(bytes);
        CIODataAkkumulator accumulator;
        // Starts with a set that is not in the fixture, so that an accumulator cleared or partly
        // filled by the failed read would differ from the copy taken here.
        AddSets(accumulator, {{{20, 3002, {9}}}});
        const Sets before = CopySets(accumulator);
        CIOXvkFileWriter reader;
        const CString path = WriteContainer(bytes);
        // Opening succeeds even for a file too short to hold a header; the refusal comes from
        // ReadBlocks.
        ASSERT_TRUE(reader.Open(path)) << test.name;
        const CString error = RaisedText([&] { reader.ReadBlocks(accumulator); });
        std::wstring expected = test.error;
        if (const size_t file = expected.find(L"{file}"); file != std::wstring::npos)
            expected.replace(file, 6, path.GetString());
        EXPECT_NE(error.Find(expected.c_str()), -1) << test.name << ": " << error.ToUtf8();
        // Each refusal names the file whole: several may be opened at once.
        EXPECT_NE(error.Find(L"The file '" + path + L"'"), -1) << test.name << ": " << error.ToUtf8();
        EXPECT_EQ(CopySets(accumulator), before) << test.name;
    }
}

TEST_F(XvkFileWriterTest, BlocksListedOverAndOverAreRefused) {
    // One 60-byte block named by three entries of one directory: more payload than the file holds.
    std::vector<BYTE> bytes(16 + 16 + 60 + 4 + 4 * 8);
    PutWordAt(bytes, 0, CIOXvkFileWriter::kFirstMagic);
    PutWordAt(bytes, 4, CIOXvkFileWriter::kSecondMagic);
    PutWordAt(bytes, 8, CIOXvkFileWriter::kFileVersion);
    // The directory follows the block: 16 + 16 + 60 = 92.
    PutWordAt(bytes, 12, 92);
    PutWordAt(bytes, 16, 20);
    PutWordAt(bytes, 28, 60);
    // The count includes the link: three block entries and a fourth that stays all zero and ends
    // the chain.
    PutWordAt(bytes, 92, 4);
    for (size_t entry = 0; entry < 3; ++entry) {
        PutWordAt(bytes, 96 + 8 * entry, 20);
        PutWordAt(bytes, 100 + 8 * entry, 16);
    }
    CIOXvkFileWriter reader;
    CIODataAkkumulator accumulator;
    ASSERT_TRUE(reader.Open(WriteContainer(bytes)));
    EXPECT_NE(RaisedText([&] { reader.ReadBlocks(accumulator); }).Find(L"list blocks more than once"), -1);
    EXPECT_EQ(accumulator.GetSetCount(), 0);
}

TEST_F(XvkFileWriterTest, FilesThatCannotBeOpenedOrCreated) {
    CIOXvkFileWriter writer;
    CIODataAkkumulator accumulator;
    // A missing file is reported by the return value, whereas a folder at the path, at the end of
    // this test, is raised as an error.
    EXPECT_FALSE(writer.Open(Path("missing.xvk")));
    EXPECT_FALSE(writer.Create(Path("no-such-folder/experiment.xvk")));
    EXPECT_FALSE(writer.IsOpen());
    // Without an open file both calls return false and raise nothing.
    EXPECT_FALSE(writer.ReadBlocks(accumulator));
    EXPECT_FALSE(writer.WriteBlocks(accumulator));

    std::filesystem::create_directory(Root() / "folder.xvk");
    EXPECT_NE(RaisedText([&] { writer.Open(Path("folder.xvk")); }).Find(L"it is no regular file."), -1);
}

TEST_F(XvkFileWriterTest, ABlockOfTagZeroIsNotWritten) {
    CIODataAkkumulator accumulator;
    // Tag 0 is what the closing link entry of a directory carries in the bytes built by hand
    // above, so a block listed under it could not be told from a link. The writer raises an error
    // instead of leaving the block out silently.
    AddSets(accumulator, {{{20, 3002, {1}}, {0, 2000, {2}}}});
    CIOXvkFileWriter writer;
    ASSERT_TRUE(writer.Create(Path("zero.xvk")));
    EXPECT_NE(RaisedText([&] { writer.WriteBlocks(accumulator); }).Find(L"a block has the tag 0."), -1);
}

} // namespace
