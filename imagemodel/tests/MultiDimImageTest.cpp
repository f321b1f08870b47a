/*
 * Exercises images that start as a bare description and then gain samples in the store, and checks
 * what derived images, a second client and the service see of them. Image() builds the
 * description, CreateData() gives it a stored element, and small helpers reach the samples through
 * access objects held for one call. ForEachSample walks an image by its own strides for writing
 * and for checking, so a wrong stride in a derived image shows up as mismatches. The pattern test
 * starts the peer test in another process, sends it an element ID and judges it by its exit code.
 */
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/tests/TestValues.h"

#include "foundation/LMessageManager.h"
#include "imagemodel/tests/MappedSamples.h"
#include "numerics/core/Crc32.h"
#include "platform/Folders.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/VeskException.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VessamoInterface.h"
#include "store/client/testing/PeerClientProcess.h"
#include "store/client/testing/RealVessamoService.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::CVeskObject_Image;
using KetraVessamo::VeskFlushNone;
using KetraVessamo::VeskFlushSync;

// Gives an object back through Release() instead of delete. std::unique_ptr calls it only for a
// non-null pointer, so a getter that returned null can be held as it is.
template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};
// Owns what a getter hands out until the scope ends or reset() is called. The moment matters: a
// reference held too long keeps a deleted element alive in the service, and a data lock holds back
// description writes.
template <typename T> using Held = std::unique_ptr<T, Releaser<T>>;

// What a sample of the test pattern is made of per dimension kind; a dimension of size 1 adds nothing,
// so that the pattern reads the same through a squeezed image.
uint32_t KindWeight(uint32_t kind) {
    // The weights differ so that mixed-up axes change the value: x = 2, y = 1 in channel 1 gives 2
    // * 3 + 1031 + 7919 = 8956.
    switch (kind) {
    case NDKind::X:
        return 3;
    case NDKind::Y:
        return 1031;
    case NDKind::Channel:
        return 7919;
    // One plane adds more than 16 bits hold, so the stored value moves on by 104729 - 65536 =
    // 39193, modulo 65536.
    case NDKind::Z:
        return 104729;
    // Time and the remaining kinds share this weight, so the pattern cannot tell two of them
    // apart. In 16 bits a step of 65521 lowers the value by 15.
    default:
        return 65521;
    }
}

// Visits every sample of the image through its own dimensions: its offset in samples and the
// pattern's value there.
template <typename Visit> void ForEachSample(const CNDMultiDimImage& image, Visit visit) {
    struct Axis {
        uint32_t size, stride, weight;
    };
    // Read once, in dimension order, so that the walk does not ask the image again for every
    // sample.
    std::vector<Axis> axes;
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        image.GetDimension(i, dimension);
        axes.push_back({dimension.GetSize(), dimension.GetStride(),
                        KindWeight(dimension.GetDegreeOfFreedom().GetKind())});
    }
    // A lambda cannot name itself, so it is passed in as self. The walk descends from the last
    // dimension to dimension 0, which therefore changes fastest.
    auto walk = [&](auto& self, int32_t level, uint64_t offset, uint32_t value) -> void {
        // Below level 0 an index is chosen on every axis. An image without dimensions starts here
        // and gets one visit, at offset 0 with value 0.
        if (level < 0) {
            // Only the low 16 bits count. The last sample of the 512 x 512 x 3 x 32 stack sums to
            // 1533 + 526841 + 15838 + 3246599 = 3790811 and is stored as 55259.
            visit(offset, uint16_t(value));
            return;
        }
        const Axis& axis = axes[size_t(level)];
        // With a Y stride of 512, x = 2 and y = 1 lead to offset 2 + 512 = 514 and value 6 + 1031
        // = 1037. An axis of size 0 leaves the image without any visit.
        for (uint32_t i = 0; i < axis.size; ++i)
            self(self, level - 1, offset + uint64_t(i) * axis.stride, value + i * axis.weight);
    };
    walk(walk, int32_t(axes.size()) - 1, 0, 0);
}

// Fills the image with the pattern. It needs samples of two bytes and strides that stay inside the
// stored memory, as they do once CreateData() has made them dense. A failed ASSERT returns from
// this helper only; the calling test runs on.
void WritePattern(const CNDMultiDimImage& image) {
    Held<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushSync));
    ASSERT_NE(access, nullptr);
    auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
    ForEachSample(image, [&](uint64_t offset, uint16_t value) { samples[offset] = value; });
}

// The number of samples that differ from the pattern, or -1 without data.
int64_t PatternMismatches(const CNDMultiDimImage& image) {
    // Reading asks for no flush, unlike the write access above. Callers compare the result with 0,
    // so the -1 for missing data fails them just as a wrong sample does.
    Held<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    if (!access)
        return -1;
    const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
    // The access reports bytes, while the walk's offsets count samples of two bytes.
    const uint64_t count = access->GetSize() / 2;
    int64_t mismatches = 0;
    ForEachSample(image, [&](uint64_t offset, uint16_t value) {
        // The range test comes first, so a stride that leads past the memory is counted as a
        // mismatch and never read. The bool adds 0 or 1.
        mismatches += offset >= count || samples[offset] != value;
    });
    return mismatches;
}

// Builds an image that has a description but no data; the first pair becomes dimension 0, the
// innermost one. The strides are not given here: X 64 followed by Y 32 ends up with 1 and 64.
std::unique_ptr<CNDMultiDimImage> Image(const std::vector<std::pair<uint32_t, uint32_t>>& kindsAndSizes,
                                        int32_t bytesPerSample = 2) {
    auto image = std::make_unique<CNDMultiDimImage>();
    for (const auto& [kind, size] : kindsAndSizes)
        image->AddDimension(Dimension(kind, size), 0);
    image->GetDescription()->SetBytesPerSample(bytesPerSample);
    // The bits follow the bytes, 16 for the default of 2. With 0 bytes both become 0, which the
    // test of a refused creation uses.
    image->GetDescription()->SetBitsPerSample(bytesPerSample * 8);
    return image;
}

// The strides in dimension order, counted in samples and not in bytes.
std::vector<uint32_t> Strides(const CNDMultiDimImage& image) {
    std::vector<uint32_t> strides;
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        image.GetDimension(i, dimension);
        strides.push_back(dimension.GetStride());
    }
    return strides;
}

// The stored element's ID, or 0 without data. It is a plain number that outlives the reference
// taken here, so tests fetch it before they release the image and ask the service about it
// afterwards.
ULONG ElementID(const CNDMultiDimImage& image) {
    Held<KetraVessamo::CVeskImage> data(image.GetDataObject());
    return data ? data->GetDCObject_Image()->GetElementID() : 0;
}

// The stored size in bytes, or 0 without data.
ULONG MemorySize(const CNDMultiDimImage& image) {
    Held<KetraVessamo::CVeskImage> data(image.GetDataObject());
    return data ? data->GetMemorySize() : 0;
}

// Accesses a range of one byte, so the wanted byte is at index 0 of the range. The offset counts
// bytes from the image's own start, which for a window lies inside its parent. The image must have
// data there, since the access is used unchecked.
BYTE ByteAt(const CNDMultiDimImage& image, ULONG offset) {
    Held<CVeskMemoryAccess> access(image.GetMemoryRangeAccess(offset, 1, VeskFlushNone));
    return access->GetMemoryPtr()[0];
}

// Writes one byte under the same conditions as ByteAt, but with a synchronous flush. The sum over
// the samples changes after this call and stays the same after ByteAt.
void SetByte(const CNDMultiDimImage& image, ULONG offset, BYTE value) {
    Held<CVeskMemoryAccess> access(image.GetMemoryRangeAccess(offset, 1, VeskFlushSync));
    access->GetMemoryPtr()[0] = value;
}

// The check sum over the zero word, the two padded texts and the zero byte of a description-only sum.
uint32_t TextOnlyCheckSum(const std::string& comment, const std::string& name) {
    CCrc32 crc;
    // The length is passed explicitly, because the text consists of zero bytes and would count as
    // empty if measured as a string.
    crc.Update("\0\0\0\0", 4);
    // The comment goes in before the name; a CRC depends on the order, so swapping them gives
    // another sum.
    for (const std::string& text : {comment, name}) {
        // Padding goes on the left: "name" becomes 124 spaces and four letters. A text may have at
        // most 128 characters, since the unsigned difference would wrap beyond that.
        const std::string padded = std::string(128 - text.size(), ' ') + text;
        for (char c : padded) {
            // Each character counts as two bytes, low byte first, which matches UTF-16 only for
            // ASCII texts. Together the sum covers 4 + 2 * 256 + 1 = 517 bytes.
            const uint8_t unit[2] = {uint8_t(c), 0};
            crc.Update(unit, 2);
        }
    }
    crc.Update("\0", 1);
    return crc.GetValue();
}

// What the message manager filed, as its general log holds it.
class GeneralLog {
public:
    // Opens the log under the given path for the lifetime of this object. The message manager is
    // one shared instance, so create this before the call whose error is wanted.
    explicit GeneralLog(const std::filesystem::path& path) : m_path(path) {
        CLMessageManager::GetInstance()->OpenGeneralLog(CString(path.wstring()), 0);
    }
    // Closing in the destructor also covers a test that an ASSERT ends early.
    ~GeneralLog() { CLMessageManager::GetInstance()->CloseLog(CString(L"general")); }
    // Returns the whole log so far, so a later call still contains the earlier messages. A test
    // that looks for a second error needs a text the first one lacks.
    std::string Text() const {
        // Messages still held by the manager would be absent from the file without this flush.
        CLMessageManager::GetInstance()->FlushLogs();
        std::ifstream file(m_path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_path;
};

// On this fixture no image ever gets data: the tests look at descriptions, at check sums and at
// creations that are refused.
class MultiDimImageTest : public platform::testing::HermeticTest {};

TEST_F(MultiDimImageTest, ANewImageIsModifiedWithoutDataAndItsCheckSumsFollowTheirFlags) {
    CNDMultiDimImage image;
    EXPECT_TRUE(image.IsModified());
    EXPECT_FALSE(image.HasData());
    EXPECT_FALSE(image.IsDataCreated());
    EXPECT_EQ(image.GetDimensionCount(), 0);
    EXPECT_EQ(image.AsMultiDimImage(), &image);
    // Without data the getters answer null and the writers below answer false; none of them
    // throws.
    EXPECT_EQ(image.GetDataPointer(VeskFlushNone), nullptr);
    EXPECT_EQ(image.LockMemory(false), nullptr);
    EXPECT_FALSE(image.WriteTimeStamps());
    EXPECT_FALSE(image.CompactData());
    // Empty texts still enter the sum, as 128 spaces each.
    EXPECT_EQ(image.GetCheckSum(0), TextOnlyCheckSum("", ""));

    image.AddDimension(Dimension(NDKind::X, 100), 0);
    image.SetNameAndComment(L"name", L"comment");
    // With no flags the new dimension leaves no trace; only the name and the comment count.
    EXPECT_EQ(image.GetCheckSum(0), TextOnlyCheckSum("comment", "name"));
    const uint32_t creation = image.GetCheckSum(CNDAImage::kCheckSumCreation);
    const uint32_t data = image.GetCheckSum(CNDAImage::kCheckSumData);
    // The bytes per sample enter the creation and data sums, while the sum without flags stays
    // with the texts.
    image.GetDescription()->SetBytesPerSample(4);
    EXPECT_NE(image.GetCheckSum(CNDAImage::kCheckSumCreation), creation);
    EXPECT_NE(image.GetCheckSum(CNDAImage::kCheckSumData), data);
    EXPECT_EQ(image.GetCheckSum(0), TextOnlyCheckSum("comment", "name"));
    // Geometry alone does not look at the data size.
    const uint32_t geometry = image.GetCheckSum(CNDAImage::kCheckSumGeometry);
    image.GetDescription()->SetBytesPerSample(2);
    EXPECT_EQ(image.GetCheckSum(CNDAImage::kCheckSumGeometry), geometry);
}

TEST_F(MultiDimImageTest, ShapeQueriesAndSqueezingWithoutData) {
    auto line = Image({{NDKind::X, 100}});
    // A single dimension has no second size to give a height, and the expected rectangle is a
    // square of its length.
    const RECT rect = line->GetImageRect();
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<LONG>({0, 0, 100, 100}));

    // One dimension of size 1 lies between the used ones and one at the end, so squeezing has to
    // close a gap as well as cut the tail.
    auto image = Image({{NDKind::X, 64}, {NDKind::T, 1}, {NDKind::Y, 32}, {NDKind::Z, 1}});
    EXPECT_EQ(image->GetUsedDimensionCount(), 2);
    CNDDimensionSingle y;
    ASSERT_TRUE(image->GetDimensionByKind(NDKind::Y, y));
    EXPECT_EQ(y.GetSize(), 32u);
    EXPECT_FALSE(image->GetDimensionByKind(NDKind::Channel, y));
    // Index 4 is one past the last of four dimensions and is answered with false.
    EXPECT_FALSE(image->GetDimension(4, y));
    const std::unique_ptr<SND2DFrame> frame = image->CreateFrameGeometry();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 64);
    // The frame follows the order of the dimensions, not their kinds: its height is the 1 of T in
    // second place, not the 32 of Y.
    EXPECT_EQ(frame->height, 1);

    auto squeezed = image->CreateSqueezed();
    ASSERT_NE(squeezed, nullptr);
    EXPECT_EQ(squeezed->GetDimensionCount(), 2);
    // Strides stay, so that the squeezed image addresses the same samples.
    EXPECT_EQ(Strides(*squeezed), (std::vector<uint32_t>{1, 64}));
    EXPECT_FALSE(squeezed->HasData());

    // With nothing but sizes of 1 the result is an image without dimensions, not null.
    auto single = Image({{NDKind::X, 1}, {NDKind::Y, 1}});
    EXPECT_EQ(single->CreateSqueezed()->GetDimensionCount(), 0);
}

TEST_F(MultiDimImageTest, ImagesBeyondWhatTheStoreAddressesAreRefusedWithAClearError) {
    GeneralLog log(Root() / "errors.log");
    // 65536 x 65536 samples of one byte: one byte more than 32-bit sizes reach.
    auto image = Image({{NDKind::X, 65536}, {NDKind::Y, 65536}}, 1);
    EXPECT_EQ(CNDMultiDimImage::DenseByteSize(*image->GetDescription()), 4294967296u);
    EXPECT_FALSE(image->CreateData());
    EXPECT_FALSE(image->IsDataCreated());
    EXPECT_FALSE(image->HasData());
    EXPECT_NE(log.Text().find("The image needs 4294967296 bytes"), std::string::npos) << log.Text();

    // 3 x 65536 x 65536 x 2 bytes: a product that wraps in 32 bits is still seen.
    auto large = Image({{NDKind::X, 65536}, {NDKind::Y, 65536}, {NDKind::Channel, 3}});
    // 3 * 2^32 * 2 = 25769803776, whose low 32 bits are all zero; a 32-bit product would take this
    // image for an empty one.
    EXPECT_EQ(CNDMultiDimImage::DenseByteSize(*large->GetDescription()), 25769803776u);
    EXPECT_FALSE(large->CreateData());
    EXPECT_NE(log.Text().find("25769803776"), std::string::npos);
}

// The real service: images whose samples live in the store.
class MultiDimImageStoreTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    MultiDimImageStoreTest() : RealVessamoServiceTest(u"imagemodel_tests") {}

    // Asked of the service itself, which keeps a deleted element while a proxy of it lives in a client.
    static bool ElementExists(ULONG id) {
        // Both a false answer and an exception count as gone. Ask only after
        // WaitForProxyRelease(), or a proxy still alive in this client can keep the element in
        // place.
        try {
            KetraVessamo::CVeskString name;
            return Client().__Vessamo()->GetElementName(id, name);
        } catch (const KetraVessamo::CVeskException&) {
            return false;
        }
    }

    // The revision of the element's document, asked of the service itself.
    static ULONG StoredDocumentRevision(const CNDMultiDimImage& image) {
        // GetStatus fills all five values through references, though only the document's is
        // wanted. Tests compare two readings for equality and rely on no particular number.
        ULONG element = 0, document = 0, children = 0, resources = 0, memory = 0;
        Client().__Vessamo()->GetStatus(ElementID(image), element, document, children, resources, memory);
        return document;
    }

    // Builds a second image from the stored element, so nodes that exist only in the first image's
    // memory do not show. HasChildNode asks without adding the node, which GetChildNode would do.
    static bool StoredWithChild(const CNDMultiDimImage& image, const char16_t* child) {
        const std::unique_ptr<CNDMultiDimImage> reread = CNDMultiDimImage::FromVesk(image.GetDataObject());
        return reread->GetDescription()->HasChildNode(child);
    }
};

TEST_F(MultiDimImageStoreTest, APatternWrittenThroughTheImageReadsBackThroughDerivedImagesAndAnotherClient) {
    // 3 channels x 512 x 512 x 32 planes of 16-bit samples, with a time dimension of size 1 between.
    auto image =
        Image({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::T, 1}, {NDKind::Channel, 3}, {NDKind::Z, 32}});
    // The peer compares this name with the one it reads from the store, so change both together.
    image->SetNameAndComment(L"Stack", L"pattern");
    ASSERT_TRUE(image->CreateData());
    // 50331648 bytes; the time dimension of size 1 adds no factor.
    EXPECT_EQ(MemorySize(*image), 512u * 512u * 3u * 32u * 2u);
    WritePattern(*image);
    EXPECT_EQ(PatternMismatches(*image), 0);

    // Dropping T changes neither offsets nor values, because its only index is 0. The same pattern
    // must therefore read back through four dimensions.
    auto squeezed = image->CreateSqueezed();
    ASSERT_NE(squeezed, nullptr);
    EXPECT_EQ(squeezed->GetDimensionCount(), 4);
    EXPECT_EQ(PatternMismatches(*squeezed), 0);
    std::unique_ptr<CNDAImage> clone = image->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(PatternMismatches(*clone->AsMultiDimImage()), 0);

    KetraVessamo::testing::PeerClientProcess peer(
        "MultiDimImagePeerTest.DISABLED_ReadsThePatternOfTheStarter");
    ASSERT_TRUE(peer.Started());
    // The ID travels as decimal text on one line, which the peer parses back. The image stays
    // alive here while the peer reads it.
    EXPECT_TRUE(peer.Send(std::to_string(ElementID(*image))));
    EXPECT_EQ(peer.ExitCode(), 0) << "the second client read other samples";

    // Declared after both images, the collection is destroyed before them and never outlives the
    // pointers it was given.
    CNDImageCollection collection;
    collection.Add(image.get());
    collection.Add(squeezed.get());
    const uint32_t flags = CNDAImage::kCheckSumData | CNDAImage::kCheckSumCreation |
                           CNDAImage::kCheckSumGeometry | CNDAImage::kCheckSumSamples;
    const uint32_t before = collection.GetCheckSum(flags);
    const ULONG lastByte = MemorySize(*image) - 1;
    // Kept so that the byte can be restored below; this read must not change the sum either.
    const BYTE old = ByteAt(*image, lastByte);
    EXPECT_EQ(collection.GetCheckSum(flags), before) << "reading leaves the sum";
    // The write goes through the clone, which is not in the collection, so the sum can change only
    // by way of the shared samples. The cast wraps 255 to 0, so the byte differs for every old
    // value.
    SetByte(*clone->AsMultiDimImage(), lastByte, BYTE(old + 1));
    const uint32_t written = collection.GetCheckSum(flags);
    EXPECT_NE(written, before);
    SetByte(*clone->AsMultiDimImage(), lastByte, old);
    EXPECT_NE(collection.GetCheckSum(flags), written) << "the write that restores the byte counts too";
    EXPECT_NE(collection.GetCheckSum(flags), before);
}

// The second client of the test above, run only as its peer.
class MultiDimImagePeerTest : public platform::testing::HermeticTest {};

// Reads the starter's image as a separate client. The result tells which step failed: 10 creating
// the client, 11 logging on, 12 finding the image, 13 its description, 14 its samples; 0 means all
// of them held.
int ReadPatternAsPeer() {
    const ULONG id = ULONG(std::stoul(KetraVessamo::testing::ReadStarterLine()));
    if (!KetraVessamo::CVessamoClient::CreateAndInitInstance())
        return 10;
    KetraVessamo::CVessamoClient& client = *KetraVessamo::CVessamoClient::GetInstance();
    if (!client.LogOn(KetraVessamo::CVeskString::FromUtf8(platform::UserName()), u"imagemodel peer"))
        return 11;
    // A missing element and one that is not an image both end as null here, since dynamic_cast
    // passes null through.
    auto* image = dynamic_cast<CVeskObject_Image*>(client.InterfaceFactory()->GetElement(id));
    if (!image)
        return 12;
    // Declared outside the block, so that the image read inside it is destroyed before the client
    // instance is deleted.
    int result = 0;
    {
        const std::unique_ptr<CNDMultiDimImage> read = CNDMultiDimImage::FromVesk(image);
        CNDDimensionSingle channels;
        // Five dimensions include the T of size 1: the store holds the full description, not a
        // squeezed one.
        if (read->GetName() != CString(L"Stack") || read->GetDimensionCount() != 5 ||
            !read->GetDimensionByKind(NDKind::Channel, channels) || channels.GetSize() != 3)
            result = 13;
        else if (PatternMismatches(*read) != 0)
            result = 14;
    }
    KetraVessamo::CVessamoClient::DeleteInstance();
    return result;
}

// googletest skips names that begin with DISABLED_ unless told to run them. The starter passes
// this suite and test name as text, so a renaming has to be made there too.
TEST_F(MultiDimImagePeerTest, DISABLED_ReadsThePatternOfTheStarter) {
    KetraVessamo::testing::RunPeer(ReadPatternAsPeer);
}

TEST_F(MultiDimImageStoreTest, CreateDataMakesTheStridesDenseAndKeepsAnExistingStoredImage) {
    auto image = Image({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 3}});
    ASSERT_TRUE(image->CreateData());
    // Each stride is the product of the sizes before it: 1, 512 and 512 * 512 = 262144. Three
    // channels of that at two bytes give the 1572864 bytes below.
    EXPECT_EQ(Strides(*image), (std::vector<uint32_t>{1, 512, 262144}));
    EXPECT_EQ(MemorySize(*image), 1572864u);
    EXPECT_TRUE(image->IsDataCreated());
    EXPECT_TRUE(image->IsDensePacked());
    EXPECT_EQ(image->GetCreationCheckSum(), image->GetCheckSum(CNDAImage::kCheckSumCreation));
    EXPECT_EQ(image->GetMemoryOffset(), 0u);
    EXPECT_NO_THROW(image->AssertDataState());

    // A second creation keeps the element but rewrites the attachments and the creation check sum.
    const ULONG id = ElementID(*image);
    const uint32_t firstCheckSum = image->GetCreationCheckSum();
    // Origin, length and an added child node leave the sizes alone, so the stored memory still
    // fits and the element can stay.
    image->GetDescription()->GetDimension(0)->SetOriginAndLength(Q(5, L"m"), Q(10, L"m"));
    image->GetDescription()->GetChildNode(u"Note");
    ASSERT_TRUE(image->CreateData());
    EXPECT_EQ(ElementID(*image), id);
    EXPECT_NE(image->GetCreationCheckSum(), firstCheckSum);
    // Reading the element anew shows that the node reached the store and not just this image's
    // description.
    const std::unique_ptr<CNDMultiDimImage> reread = CNDMultiDimImage::FromVesk(image->GetDataObject());
    EXPECT_TRUE(reread->GetDescription()->HasChildNode(u"Note"));

    // A description without bits per sample no longer passes the check that succeeded above.
    image->GetDescription()->SetBitsPerSample(0);
    EXPECT_THROW(image->AssertDataState(), CLErrorPtr);
}

TEST_F(MultiDimImageStoreTest, CreateDataFailsWithoutSettingItsFlagWhenTheStoreMakesNoImage) {
    GeneralLog log(Root() / "errors.log");
    // No bytes per sample: the store refuses an image without memory.
    auto image = Image({{NDKind::X, 16}, {NDKind::Y, 16}}, 0);
    EXPECT_FALSE(image->CreateData());
    EXPECT_FALSE(image->IsDataCreated());
    EXPECT_FALSE(image->HasData());
    // After the failure the image is as before the call: no flag, no data and a creation check sum
    // of 0.
    EXPECT_EQ(image->GetCreationCheckSum(), 0u);
    EXPECT_NE(log.Text().find("could not be created"), std::string::npos) << log.Text();
}

TEST_F(MultiDimImageStoreTest, DerivedImagesShareTheSamplesAndACompatibleImageHasItsOwn) {
    // Z of size 1 sits in the middle, so the squeezed image has other dimensions but must reach
    // the same bytes.
    auto image = Image({{NDKind::X, 256}, {NDKind::Z, 1}, {NDKind::Y, 128}});
    ASSERT_TRUE(image->CreateData());
    image->SetScanState(true);
    std::unique_ptr<CNDAImage> clone = image->Clone();
    auto squeezed = image->CreateSqueezed();
    auto compatible = image->CreateCompatible(0);
    ASSERT_TRUE(clone && squeezed && compatible);
    EXPECT_TRUE(squeezed->GetScanState());
    EXPECT_TRUE(clone->AsMultiDimImage()->IsDataCreated());

    // Byte 1000 belongs to sample 500, which is x = 244 in the second row of 256.
    SetByte(*clone->AsMultiDimImage(), 1000, 0x5A);
    EXPECT_EQ(ByteAt(*image, 1000), 0x5A);
    EXPECT_EQ(ByteAt(*squeezed, 1000), 0x5A);
    // If the compatible image shared the samples, the byte read through the parent next would be
    // 0xC3.
    SetByte(*compatible, 1000, 0xC3);
    EXPECT_EQ(ByteAt(*image, 1000), 0x5A);
    EXPECT_NE(ElementID(*compatible), ElementID(*image));
    EXPECT_EQ(compatible->GetDimensionCount(), 3);
    EXPECT_EQ(MemorySize(*compatible), MemorySize(*image));

    // A window at an offset addresses the parent's bytes from there.
    auto window = Image({{NDKind::X, 256}});
    // The window's 256 samples cover bytes 744 to 1255 of the parent, so its byte 256 is the
    // parent's 744 + 256 = 1000. At 0xFFFFFF00 the same 512 bytes would end 256 past 2^32.
    ASSERT_TRUE(window->AttachAsSubImage(image.get(), 744));
    EXPECT_EQ(window->GetMemoryOffset(), 744u);
    EXPECT_EQ(ByteAt(*window, 256), 0x5A);
    // A window reaching past 32-bit offsets is refused.
    EXPECT_FALSE(window->AttachAsSubImage(image.get(), 0xFFFFFF00u));
}

TEST_F(MultiDimImageStoreTest, OnlyAWholeStoredImageIsWrittenRenamedLockedAndDeleted) {
    auto image = Image({{NDKind::X, 64}, {NDKind::Y, 64}});
    image->SetNameAndComment(L"first", L"");
    ASSERT_TRUE(image->CreateData());
    const ULONG id = ElementID(*image);
    std::unique_ptr<CNDAImage> clone = image->Clone();
    // Refers into the clone, so it is valid only until the clone is destroyed further down.
    CNDMultiDimImage& sub = *clone->AsMultiDimImage();

    // The clone is a window onto the parent's samples. Locking, compacting and the attachment
    // writes belong to the image that owns the element, so each is refused here.
    EXPECT_EQ(sub.LockData(), nullptr);
    EXPECT_FALSE(sub.CompactData());
    EXPECT_FALSE(sub.WriteTimeStamps());
    EXPECT_FALSE(sub.WriteHardwareSettings());
    EXPECT_FALSE(sub.WriteChannelAttachment());
    EXPECT_FALSE(sub.WriteImageXMLAttachment());
    EXPECT_FALSE(sub.WaitForEndOfFlush());
    sub.SetNameAndComment(L"clone", L"");
    Held<KetraVessamo::CVeskObjectDataLock> dataLock(image->LockData());
    EXPECT_NE(dataLock, nullptr);
    // The lock is let go before the flush is awaited and the time stamps are written.
    dataLock.reset();
    EXPECT_TRUE(image->WaitForEndOfFlush());
    EXPECT_TRUE(image->WriteTimeStamps());

    image->SetNameAndComment(L"renamed", L"local");
    Held<KetraVessamo::CVeskImage> data(image->GetDataObject());
    KetraVessamo::CVeskString name;
    ASSERT_TRUE(data->GetDCObject_Image()->GetName(name));
    EXPECT_EQ(name.ToUtf8(), "renamed");
    // This reference would otherwise keep a proxy alive, and the element would still exist at the
    // end of the test.
    data.reset();

    // Shrinking to dense strides of a smaller shape.
    image->GetDescription()->GetDimension(1)->SetSize(16);
    // Y went from 64 to 16, so the memory shrinks from 8192 to 2048 bytes.
    EXPECT_TRUE(image->CompactData());
    EXPECT_EQ(MemorySize(*image), 64u * 16u * 2u);

    // Destroying the window keeps the parent's element; destroying the parent deletes it.
    clone.release()->Destroy();
    EXPECT_TRUE(ElementExists(id));
    EXPECT_NE(Held<CVeskMemoryAccess>(image->GetDataPointer(VeskFlushNone)), nullptr);
    // Set only to show that ReleaseData() clears it along with the data.
    image->SetScanState(true);
    image->ReleaseData();
    EXPECT_FALSE(image->HasData());
    EXPECT_FALSE(image->IsDataCreated());
    EXPECT_FALSE(image->GetScanState());
    // The service is asked only once this client's proxy is gone, and by the saved ID, as the
    // image no longer has an element.
    ASSERT_TRUE(WaitForProxyRelease(id)) << "a reference to the deleted image stayed";
    EXPECT_FALSE(ElementExists(id));
}

TEST_F(MultiDimImageStoreTest, KeptSamplesStayMappedUntilTheImageLetsGoOfItsStoredImage) {
    auto image = Image({{NDKind::X, 64}, {NDKind::Y, 64}});
    ASSERT_TRUE(image->CreateData());
    // Creating data alone leaves nothing mapped. The probe overwrites the first byte when it
    // succeeds, so this test does not look at the samples' values.
    EXPECT_FALSE(SamplesMapped(*image));
    image->KeepSamplesMapped();
    EXPECT_TRUE(SamplesMapped(*image));
    // The access is released at the end of this statement; the check after it shows that this does
    // not unmap kept samples.
    EXPECT_NE(Held<CVeskMemoryAccess>(image->GetDataPointer(VeskFlushSync)), nullptr);
    EXPECT_TRUE(SamplesMapped(*image));

    // Its samples go before the element is deleted; new samples are not kept unless asked again.
    const ULONG id = ElementID(*image);
    image->ReleaseData();
    ASSERT_TRUE(WaitForProxyRelease(id)) << "the kept samples held the deleted image";
    EXPECT_FALSE(ElementExists(id));
    ASSERT_TRUE(image->CreateData());
    EXPECT_FALSE(SamplesMapped(*image));
    image->KeepSamplesMapped();
    EXPECT_TRUE(SamplesMapped(*image));
    const ULONG second = ElementID(*image);
    // release() comes first so that the unique_ptr does not delete an image that Destroy() has
    // already disposed of.
    image.release()->Destroy();
    ASSERT_TRUE(WaitForProxyRelease(second));
    EXPECT_FALSE(ElementExists(second));
}

TEST_F(MultiDimImageStoreTest, SetDescriptionPushesTheNewDescriptionToTheStore) {
    auto image = Image({{NDKind::X, 32}, {NDKind::Y, 32}});
    ASSERT_TRUE(image->CreateData());
    // The source never gets data; only its description is handed over, and the image keeps a copy,
    // as the differing pointers show.
    auto source = Image({{NDKind::X, 32}, {NDKind::Y, 32}});
    source->GetDescription()->GetChildNode(u"Replaced");
    source->GetDescription()->GetDimension(1)->SetOriginAndLength(Q(1, L"m"), Q(2, L"m"));
    ASSERT_TRUE(image->SetDescription(*source->GetDescription()));
    EXPECT_NE(image->GetDescription(), source->GetDescription());
    const std::unique_ptr<CNDMultiDimImage> reread = CNDMultiDimImage::FromVesk(image->GetDataObject());
    EXPECT_TRUE(reread->GetDescription()->HasChildNode(u"Replaced"));
    CNDDimensionSingle y;
    ASSERT_TRUE(reread->GetDimension(1, y));
    EXPECT_DOUBLE_EQ(y.GetOrigin().GetValue(), 1.0);
}

TEST_F(MultiDimImageStoreTest, ASoleWriterWritesOnlyADocumentThatDiffersFromItsLastWrite) {
    auto image = Image({{NDKind::X, 32}, {NDKind::Y, 32}});
    ASSERT_TRUE(image->CreateData());
    // A copy taken before any change, so it equals what CreateData() wrote.
    const std::unique_ptr<CNDImageDescription> plain = image->GetDescription()->Copy(false, 0xFFFF);
    auto marked = Image({{NDKind::X, 32}, {NDKind::Y, 32}});
    marked->GetDescription()->GetChildNode(u"Marked");

    // Changes made in memory only, as a tool makes them, do not count as written.
    image->GetDescription()->GetChildNode(u"InMemory");
    ULONG revision = StoredDocumentRevision(*image);
    // The comparison is with the last document written, not with the description in memory, so the
    // InMemory node causes no write and the revision stays.
    ASSERT_TRUE(image->SetDescriptionAsSoleWriter(*plain));
    EXPECT_EQ(StoredDocumentRevision(*image), revision);

    ASSERT_TRUE(image->SetDescriptionAsSoleWriter(*marked->GetDescription()));
    EXPECT_TRUE(StoredWithChild(*image, u"Marked"));

    // A write of a part in between leaves the store with another document than the last full one.
    image->GetDescription()->GetChildNode(u"Extra");
    ASSERT_TRUE(image->WriteImageXMLAttachment());
    ASSERT_TRUE(StoredWithChild(*image, u"Extra"));
    // Read again, because the attachment write has moved the revision on.
    revision = StoredDocumentRevision(*image);
    // The same description as in the last full write, yet it must go out: skipping it would leave
    // Extra in the store.
    ASSERT_TRUE(image->SetDescriptionAsSoleWriter(*marked->GetDescription()));
    EXPECT_NE(StoredDocumentRevision(*image), revision);
    EXPECT_FALSE(StoredWithChild(*image, u"Extra"));

    // Held back by a data lock of its own, the document is not taken as written until it is.
    auto held = Image({{NDKind::X, 32}, {NDKind::Y, 32}});
    held->GetDescription()->GetChildNode(u"Held");
    {
        // While this lock is held the write waits. The second, equal call would lose the
        // description if the first had already been counted as written. The block ends the lock
        // before the store is read.
        Held<KetraVessamo::CVeskObjectDataLock> dataLock(image->LockData());
        ASSERT_TRUE(image->SetDescriptionAsSoleWriter(*held->GetDescription()));
        ASSERT_TRUE(image->SetDescriptionAsSoleWriter(*held->GetDescription()));
    }
    EXPECT_TRUE(StoredWithChild(*image, u"Held"));

    // Without the claim an unchanged description is written all the same.
    revision = StoredDocumentRevision(*image);
    ASSERT_TRUE(image->SetDescription(*marked->GetDescription()));
    EXPECT_NE(StoredDocumentRevision(*image), revision);
}

} // namespace
