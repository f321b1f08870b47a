/*
 * Saves experiments built in a real service to files, loads them back and checks what survives:
 * names, image samples, time stamps, attachments, file modes and the order of progress reports.
 * Image i is filled with words computed from i, and the same computation checks the samples after
 * a load, so no second copy of the data is held. Damaged inputs are made by editing the bytes of a
 * good file in memory and writing them out again. A load is judged by the children of its parent
 * element: a success adds one at the end, a refusal must leave the count as it was.
 */
#include "store/client/VeskExperimentFile.h"
#include "store/base/VeskException.h"
#include "store/client/VeskLoadSaveCallback.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VessamoInterface.h"
#include "store/client/testing/RealVessamoService.h"
#include "store/client/tests/NoteAttachment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace KetraVessamo {
namespace {

// Objects are given back with Release rather than delete. unique_ptr does not call its deleter on
// a null pointer, so a factory's result can be wrapped first and tested afterwards.
template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};
template <typename T> using Held = std::unique_ptr<T, Releaser<T>>;

constexpr ULONG kBigImageBytes = 256u << 20;

// Without the + 1, word 0 of seed 0 would be zero and could not be told from memory that was never
// written. Each step can be undone, so two different seeds give different words at the same index.
uint64_t Word(uint64_t seed, uint64_t index) {
    uint64_t x = (index + 1) * 0x9E3779B97F4A7C15ULL ^ seed;
    x ^= x >> 31;
    return x * 0xBF58476D1CE4E5B9ULL;
}

// Fills or compares the memory with words made from the seed; true when every byte matched.
bool Pattern(CVeskImage& image, uint64_t seed, bool fill) {
    // The fill flag doubles as the request for a writing access, so a comparison takes a reading
    // one. The access ends when the function returns.
    const Held<CVeskMemoryAccess> access(image.GetMemory(fill));
    BYTE* bytes = access->GetMemoryPtr();
    const size_t size = access->GetSize();
    for (size_t i = 0; i < size; i += 8) {
        uint64_t word = Word(seed, i / 8);
        // The last word is cut to the bytes that are left: a size of 7 uses 7 bytes of word 0, and
        // a size of 131077 uses 5 bytes of the word at 131072. Without the limit the copy would
        // run past the access.
        const size_t n = std::min<size_t>(8, size - i);
        if (fill)
            std::memcpy(bytes + i, &word, n);
        else if (std::memcmp(bytes + i, &word, n) != 0)
            return false;
    }
    return true;
}

// Describes a single row of bytes: x has count elements one byte apart, and y has one element with
// an increment of count. The layout thus spans exactly count bytes, the memory size that
// MakeExperiment passes beside it.
CVeskImageDescription Bytes(ULONG count) {
    CVeskImageDescription description;
    CVeskDimensionDescription x;
    x.DimID = EDimIdentifier(1);
    x.NumberOfElements = count;
    x.Increment = CVeskMemoryIncrement(1);
    description.AddDimDescription(x, false);
    CVeskDimensionDescription y = x;
    y.DimID = EDimIdentifier(2);
    y.NumberOfElements = 1;
    y.Increment = CVeskMemoryIncrement(count);
    description.AddDimDescription(y, false);
    description.AddChannelDescription(CVeskChannelDescription(), false);
    return description;
}

using testing::NoteAttachment;

// Records the pieces a save or load copies, from the share of bytes it reports.
class PieceRecorder : public CVeskLoadSaveCallback {
public:
    explicit PieceRecorder(double totalBytes) : m_total(totalBytes) {}
    void OnUpdate(const CVeskString& name, int started, int total, double percent) override {
        // The share is a floating-point percentage, so rounding recovers the whole number: 50
        // percent of 280,435,456 is 140,217,728. This works only if the total given to the
        // constructor is the sum of all image sizes being saved.
        const int64_t bytes = std::llround(percent * m_total / 100.0);
        // A report with an unchanged block number means more bytes of that block, and the growth
        // since the last report is one piece. A new number adds the block's name and sets the
        // starting point for its first piece. Counting from 0 makes a first report numbered 1 a
        // new block.
        if (started == m_lastStarted)
            pieces.push_back(bytes - m_lastBytes);
        else
            names.push_back(name.ToUtf8());
        m_lastStarted = started;
        m_lastBytes = bytes;
        blocks = total;
    }
    std::vector<int64_t> pieces;
    std::vector<std::string> names;
    int blocks = 0;

private:
    double m_total;
    int m_lastStarted = 0;
    int64_t m_lastBytes = 0;
};

class VeskExperimentFileTest : public testing::RealVessamoServiceTest {
protected:
    static CVeskObjectFactory& Factory() { return *Client().InterfaceFactory(); }

    // An experiment with images of the sizes given (each filled from its index), and its id.
    ULONG MakeExperiment(const std::vector<ULONG>& sizes) {
        // EXPECT is used with an explicit return because the fatal ASSERT macros need a function
        // returning void. An id of 0 tells the caller that nothing was made.
        const Held<CVeskObject_Experiment> experiment(CVeskObject_Experiment::CreateNewExperiment(u"saved"));
        EXPECT_TRUE(experiment);
        if (!experiment)
            return 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const Held<CVeskObject_Image> image(
                CVeskObject_Image::CreateNewImage(CVeskString::FromUtf8("image " + std::to_string(i)), u"",
                                                  Bytes(sizes[i]), sizes[i], experiment->GetElementID()));
            EXPECT_TRUE(image);
            if (image) {
                EXPECT_TRUE(Pattern(*image, i, true));
            }
        }
        // Only the id leaves the function. The proxies of the experiment and its images are
        // released here, and the tests open new ones by id when they need them.
        return experiment->GetElementID();
    }

    // A missing element gives -1, which cannot be confused with an element that has no children.
    static LONG Children(ULONG id) {
        const Held<CVeskObject> element(Factory().GetElement(id));
        return element ? element->GetNumberOfChildren() : -1;
    }
    // The parent's proxy is released on return, while the child's passes to the caller. The parent
    // must exist, since its proxy is used without a check.
    static Held<CVeskObject> Child(ULONG parent, LONG index) {
        const Held<CVeskObject> element(Factory().GetElement(parent));
        return Held<CVeskObject>(element->GetChild(index));
    }
    static bool DeleteElement(ULONG id) {
        const Held<CVeskObject> element(Factory().GetElement(id));
        return element->Delete();
    }

    std::string Path(const char* name) const { return (Root() / name).string(); }
    // Failure reaches the caller in two ways: a missing folder gives false, while trying to save
    // the root throws a CVeskException.
    static bool Save(ULONG id, const std::string& path) {
        CVeskLoadSaveCallback quiet;
        return Client().SaveElement(id, CVeskString::FromUtf8(path), quiet);
    }
    static bool Load(ULONG parent, const std::string& path) {
        CVeskLoadSaveCallback quiet;
        return Client().LoadElement(parent, CVeskString::FromUtf8(path), quiet);
    }
};

TEST_F(VeskExperimentFileTest, AQuarterGigabyteExperimentComesBackByteForByte) {
    const ULONG experiment = MakeExperiment({kBigImageBytes, 12000000});
    ASSERT_NE(experiment, 0u);
    {
        // Time stamps and attachments travel in the image's XML data.
        const Held<CVeskObject> second(Child(experiment, 1));
        // A cast to a reference throws std::bad_cast when the child is not an image, so the test
        // fails there instead of using a null pointer.
        auto& image = dynamic_cast<CVeskObject_Image&>(*second);
        CVeskTimeStampList stamps(image.GetImageDescription());
        ULARGE_INTEGER when{};
        when.QuadPart = 133000000000000000ULL;
        ASSERT_TRUE(stamps.AddTimeStamp(CVeskTimeStamp(when)));
        ASSERT_TRUE(image.SetTimeStampList(stamps));
        NoteAttachment note;
        note.text = u"focus drifted";
        ASSERT_TRUE(image.SetAttachment(note, false));
    }
    const std::string file = Path("big.vsk");
    // The total must cover both images, 268,435,456 + 12,000,000 bytes, or the recorder would turn
    // the percentages into wrong piece sizes.
    PieceRecorder saving(double(kBigImageBytes) + 12000000);
    ASSERT_TRUE(Client().SaveElement(experiment, CVeskString::FromUtf8(file), saving));
    // The experiment itself has no memory: its block is a record of size 0 without bytes.
    EXPECT_EQ(saving.blocks, 3);
    EXPECT_EQ(saving.names, (std::vector<std::string>{"saved", "image 0", "image 1"}));
    // 256 MiB is 51 whole pieces and a remainder; 12,000,000 bytes a remainder and two pieces.
    const int64_t piece = CVeskExperimentFile::kPieceBytes;
    // The odd remainder of a block comes first and the whole pieces follow. With 1 + 51 pieces for
    // the first image and 1 + 2 for the second, 55 are expected; the experiment's own block adds
    // none.
    std::vector<int64_t> expected{int64_t(kBigImageBytes % piece)};
    expected.insert(expected.end(), kBigImageBytes / piece, piece);
    expected.insert(expected.end(), {12000000 % piece, piece, piece});
    EXPECT_EQ(saving.pieces, expected);

    // The original goes before the load, so the elements checked below can come only from the
    // file.
    ASSERT_TRUE(DeleteElement(experiment));
    // Counted after the deletion, so that the number is also the index of the child the load will
    // append.
    const LONG before = Children(1);
    ASSERT_TRUE(Load(1, file));
    ASSERT_EQ(Children(1), before + 1);
    const Held<CVeskObject> loaded(Child(1, before));
    ASSERT_TRUE(loaded);
    CVeskString name;
    EXPECT_TRUE(loaded->GetName(name));
    EXPECT_EQ(name, CVeskString(u"saved"));
    ASSERT_EQ(loaded->GetNumberOfChildren(), 2);
    for (LONG i = 0; i < 2; ++i) {
        const Held<CVeskObject> child(loaded->GetChild(i));
        auto& image = dynamic_cast<CVeskObject_Image&>(*child);
        EXPECT_EQ(image.GetMemorySize(), (std::vector<ULONG>{kBigImageBytes, 12000000})[size_t(i)]);
        // The seed is the child's position, so two images loaded in swapped order would fail even
        // if their bytes were intact.
        EXPECT_TRUE(Pattern(image, uint64_t(i), false)) << "image " << i;
    }
    const Held<CVeskObject> second(loaded->GetChild(1));
    auto& image = dynamic_cast<CVeskObject_Image&>(*second);
    const CVeskTimeStampList stamps = image.GetTimeStampList();
    ASSERT_EQ(stamps.GetNumberOfTimeStamps(), 1);
    // Only the upper 32 bits of the stamp are compared, which is 30,966,475 for this value.
    EXPECT_EQ(stamps.GetTimeStamp(0).GetHighWord(), DWORD(133000000000000000ULL >> 32));
    NoteAttachment note;
    ASSERT_TRUE(image.GetAttachment(note));
    EXPECT_EQ(note.text, CVeskString(u"focus drifted"));
}

TEST_F(VeskExperimentFileTest, LoadingUnderAnElementMakesAChildThere) {
    // The 131,077 bytes are not a multiple of 8, so the comparison also covers a last word of 5
    // bytes.
    const ULONG experiment = MakeExperiment({65536 * 2 + 5});
    const std::string file = Path("small.vsk");
    ASSERT_TRUE(Save(experiment, file));
    const Held<CVeskObject_Experiment> target(CVeskObject_Experiment::CreateNewExperiment(u"target"));
    ASSERT_TRUE(Load(target->GetElementID(), file));
    // The saved experiment itself becomes the child, with its image one level further down; its
    // children are not merged into the target.
    ASSERT_EQ(target->GetNumberOfChildren(), 1);
    const Held<CVeskObject> copy(target->GetChild(0));
    ASSERT_EQ(copy->GetNumberOfChildren(), 1);
    const Held<CVeskObject> image(copy->GetChild(0));
    EXPECT_TRUE(Pattern(dynamic_cast<CVeskObject_Image&>(*image), 0, false));
}

TEST_F(VeskExperimentFileTest, SavedFilesAndLogsAreTheirOwnersAlone) {
    // Under a mask of 022 a file created with mode 0666 would end up as 0644, so 0600 cannot be a
    // result of the mask. The mask belongs to the whole process and is put back at the end.
    const mode_t previous = umask(022);
    const std::string file = Path("private.vsk");
    ASSERT_TRUE(Save(MakeExperiment({4096}), file));
    const auto modeOf = [](const std::filesystem::path& path) {
        return unsigned(std::filesystem::status(path).permissions()) & 0777u;
    };
    EXPECT_EQ(modeOf(file), 0600u);
    size_t logs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Root() / "data" / "logs")) {
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
        ++logs;
    }
    // Without this count an empty log folder would pass, as the loop would have checked nothing.
    EXPECT_GT(logs, 0u);
    umask(previous);
}

// Bytes of a file, changed by a test and written back.
std::vector<char> ReadAll(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteAll(const std::string& path, const std::vector<char>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before a load opens the path. Truncating matters because the damage test reuses one path
    // for contents of different lengths.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}
// The lowest byte goes first: 113 is stored as 113, 0, 0, 0. The four bytes must already exist,
// since nothing is appended.
void PutU32(std::vector<char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i));
}
uint32_t GetU32(const std::vector<char>& bytes, size_t at) {
    uint32_t value = 0;
    // Starts with the highest byte at the last position. The cast to uint8_t keeps a byte such as
    // 0xFF from being sign-extended, which would set all the higher bits of the value.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// Replaces the first UTF-16 text before the end with another of its length.
void Replace(std::vector<char>& bytes, size_t end, const std::string& text, const std::string& by) {
    std::string wide, wideBy;
    // Each ASCII character becomes itself and a zero byte, so the 11 characters of "<Children/>"
    // are searched as 22 bytes. Equal lengths leave the stored record length valid, so the load
    // has to stumble over the content.
    for (size_t i = 0; i < text.size(); ++i) {
        wide += {text[i], '\0'};
        wideBy += {by[i], '\0'};
    }
    // The search stops at the given end so that sample bytes in the blocks cannot be hit by
    // chance.
    const auto at = std::search(bytes.begin(), bytes.begin() + std::ptrdiff_t(end), wide.begin(), wide.end());
    ASSERT_NE(at, bytes.begin() + std::ptrdiff_t(end)) << text;
    std::copy(wideBy.begin(), wideBy.end(), at);
}

TEST_F(VeskExperimentFileTest, DamagedFilesAreRefusedAndLeaveTheStoreUnchanged) {
    const ULONG experiment = MakeExperiment({100000, 7});
    const std::string good = Path("good.vsk");
    ASSERT_TRUE(Save(experiment, good));
    const std::vector<char> bytes = ReadAll(good);
    // The file starts with a four-byte tag and a four-byte length, and the length does not count
    // these 8 bytes. The first block begins here with a tag and length of its own.
    const size_t headerEnd = 8 + GetU32(bytes, 4);
    ASSERT_LT(headerEnd + 8, bytes.size());

    struct Damage {
        const char* what;
        std::function<void(std::vector<char>&)> apply;
    };
    // The large values aim at sums that overflow: a size of 0xFFFFFFF0 added to any position from
    // 16 up passes 4 GiB, and in 32 bits the result would look like a small offset.
    const std::vector<Damage> damages = {
        {"cut in the last block", [](std::vector<char>& b) { b.pop_back(); }},
        {"cut in the header record", [&](std::vector<char>& b) { b.resize(headerEnd - 3); }},
        {"cut after the header", [&](std::vector<char>& b) { b.resize(headerEnd); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"wrong tag of the header", [](std::vector<char>& b) { PutU32(b, 0, 113); }},
        {"wrong tag of a block", [&](std::vector<char>& b) { PutU32(b, headerEnd, 0); }},
        {"header length beyond the file", [&](std::vector<char>& b) { PutU32(b, 4, uint32_t(b.size())); }},
        {"header length at 4 GiB", [](std::vector<char>& b) { PutU32(b, 4, 0xFFFFFFFFu); }},
        {"block length beyond the file",
         [&](std::vector<char>& b) { PutU32(b, headerEnd + 4, 0x7FFFFFFFu); }},
        {"block size beyond the file", [&](std::vector<char>& b) { PutU32(b, headerEnd + 9, 0xFFFFFFF0u); }},
        {"string count beyond the record", [](std::vector<char>& b) { PutU32(b, 9, 0x40000000u); }},
        {"bytes after the last block", [](std::vector<char>& b) { b.push_back('x'); }},
        {"an element without its list of children",
         [&](std::vector<char>& b) { Replace(b, headerEnd, "<Children/>", "<Jhildren/>"); }},
        {"a save header the service refuses",
         [&](std::vector<char>& b) { Replace(b, headerEnd, "Version=\"1\"", "Version=\"0\""); }},
    };
    const LONG before = Children(1);
    for (const Damage& damage : damages) {
        // Starts again from the good bytes, so each case carries a single damage.
        std::vector<char> damaged = bytes;
        damage.apply(damaged);
        const std::string path = Path("damaged.vsk");
        WriteAll(path, damaged);
        EXPECT_FALSE(Load(1, path)) << damage.what;
        EXPECT_EQ(Children(1), before) << damage.what;
    }
    EXPECT_FALSE(Load(1, Path("missing.vsk")));
    // The undamaged file must still load and raise the count, which shows that the refusals above
    // came from the damage and not from the parent or the path.
    EXPECT_TRUE(Load(1, good));
    EXPECT_EQ(Children(1), before + 1);
}

TEST_F(VeskExperimentFileTest, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
    const std::string path = Path("previous.vsk");
    WriteAll(path, {'o', 'l', 'd'});
    try {
        // Reaching the next statement means nothing was thrown, which is a failure of its own.
        Save(1, path); // the root cannot be saved
        ADD_FAILURE() << "saving the root must fail";
    } catch (const CVeskException& error) {
        EXPECT_EQ(error.GetCode(), 200);
    }
    EXPECT_FALSE(Save(MakeExperiment({10}), Path("no-such-folder/x.vsk")));
    EXPECT_EQ(ReadAll(path), (std::vector<char>{'o', 'l', 'd'}));
    int files = 0;
    // rfind with position 0 tests for a prefix, so a leftover whose name adds a suffix to
    // previous.vsk would be counted too and make the sum 2.
    for (const auto& entry : std::filesystem::directory_iterator(Root()))
        files += entry.path().filename().string().rfind("previous.vsk", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace KetraVessamo
