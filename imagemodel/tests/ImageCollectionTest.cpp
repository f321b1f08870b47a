/*
 * Exercises an image collection, an image whose content is a list of pointers to other images. The
 * tests fill it with two kinds of member: N-dimensional images from Image(), where sizes and flags
 * matter, and RecordingImage objects, which log the calls that reach them. Expected check sums are
 * rebuilt by hand with FeedU32 and FeedPadded. Members on the stack or in a unique_ptr belong to
 * the test, so the collection may drop its pointers to them but must not delete them.
 */
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/tests/TestValues.h"
#include "numerics/core/Crc32.h"

#include "platform/testing/HermeticTest.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An image of a kind that is neither N-dimensional nor a collection; it reports what is done to it.
class RecordingImage : public CNDAImage {
public:
    // The check sum doubles as the image's number in the log. Without an event list nothing is
    // logged. The list has to outlive the image, because the destructor writes to it too.
    explicit RecordingImage(std::vector<std::string>* events = nullptr, uint32_t checkSum = 0)
        : m_events(events), m_checkSum(checkSum) {}
    ~RecordingImage() override { Record("deleted"); }

    // Mixing in the flags lets a test tell from the result which flags the collection passed on.
    uint32_t GetCheckSum(uint32_t flags) const override { return m_checkSum ^ flags; }
    void Refresh() override { Record("refresh"); }
    void SetNameAndComment(const CString&, const CString&) override {}
    CString GetName() const override { return {}; }
    CString GetComment() const override { return {}; }
    void SyncAccess(uint32_t value) override { Record("sync " + std::to_string(value)); }
    // Logs before deleting, so a destroyed image leaves "destroy" and then "deleted". An image
    // that gets this call must come from new.
    void Destroy() override {
        Record("destroy");
        delete this;
    }
    void ReleaseData() override { Record("release"); }
    bool IsModified() const override { return m_modified; }
    void SetModified(bool modified) override { m_modified = modified; }

private:
    // Entries start with the image's number, as in "1 refresh" or "2 sync 7".
    void Record(const std::string& event) const {
        if (m_events)
            m_events->push_back(std::to_string(m_checkSum) + " " + event);
    }

    std::vector<std::string>* m_events;
    uint32_t m_checkSum;
    bool m_modified = true;
};

// The data size is width x height x bytesPerSample, so Image(10, 10) describes 200 bytes. The
// caller owns the image and hands a collection its raw pointer.
std::unique_ptr<CNDMultiDimImage> Image(uint32_t width, uint32_t height, int32_t bytesPerSample = 2) {
    auto image = std::make_unique<CNDMultiDimImage>();
    image->AddDimension(Dimension(NDKind::X, width), 0);
    image->AddDimension(Dimension(NDKind::Y, height), 0);
    image->GetDescription()->SetBytesPerSample(bytesPerSample);
    return image;
}

void FeedU32(CCrc32& crc, uint32_t value) {
    // Split by shifts, so the byte order does not depend on the machine: 0x1234 is fed as 34 12 00
    // 00.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    crc.Update(bytes, 4);
}

// The 128-character right-aligned form of a short ASCII text, as UTF-16 little-endian.
void FeedPadded(CCrc32& crc, const std::string& text) {
    // The text may have at most 128 characters, since a longer one would make the unsigned
    // subtraction wrap. A single blank and an empty text both give 128 blanks, which are 256
    // bytes.
    const std::string padded = std::string(128 - text.size(), ' ') + text;
    for (char c : padded) {
        const uint8_t unit[2] = {uint8_t(c), 0};
        crc.Update(unit, 2);
    }
}

class ImageCollectionTest : public platform::testing::HermeticTest {};

TEST_F(ImageCollectionTest, ANewCollectionIsAnEmptyImageWithoutDescription) {
    CNDImageCollection collection;
    EXPECT_EQ(collection.GetCount(), 0);
    EXPECT_TRUE(collection.IsEmpty());
    EXPECT_FALSE(collection.IsModified());
    EXPECT_EQ(collection.GetDataSize(false), 0u);
    EXPECT_EQ(collection.GetDescription(), nullptr);
    EXPECT_EQ(collection.GetDimensionCount(), 0);
    // A caller learns the kind of an image through these conversions: the one that fits returns
    // the object, the other null.
    EXPECT_EQ(collection.AsImageCollection(), &collection);
    EXPECT_EQ(collection.AsMultiDimImage(), nullptr);
    EXPECT_EQ(Image(4, 4)->AsImageCollection(), nullptr);
    auto empty = collection.CreateEmpty();
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->AsImageCollection(), nullptr);
}

TEST_F(ImageCollectionTest, TheCheckSumCoversAHundredEntriesTheMembersAndTheTextsByFlag) {
    CNDImageCollection collection;
    CCrc32 empty;
    // An entry takes 8 bytes, a check sum and a position of 4 bytes each, so 100 unused entries
    // are 800 zero bytes.
    for (int i = 0; i < 800; ++i)
        empty.Update("\0", 1);
    // Both texts of an unnamed collection come out as blanks, so the geometry flag makes no
    // difference here.
    FeedPadded(empty, " ");
    FeedPadded(empty, " ");
    EXPECT_EQ(collection.GetCheckSum(0), empty.GetValue());
    EXPECT_EQ(collection.GetCheckSum(CNDAImage::kCheckSumGeometry), empty.GetValue());

    // 101 members: no zero entries follow them; members get the same flags.
    RecordingImage member(nullptr, 0x1234);
    // The same image may be added repeatedly; its entries then differ in their position alone.
    for (int i = 0; i < 101; ++i)
        collection.Add(&member);
    collection.SetNameAndComment(L"name", L"comment");
    for (uint32_t flags : {0u, CNDAImage::kCheckSumGeometry}) {
        CCrc32 expected;
        for (uint32_t i = 0; i < 101; ++i) {
            FeedU32(expected, 0x1234 ^ flags);
            FeedU32(expected, i);
        }
        const bool texts = flags == CNDAImage::kCheckSumGeometry;
        // The comment is fed before the name. Without the geometry flag blanks stand in for both
        // texts, so renaming a collection leaves that check sum as it was.
        FeedPadded(expected, texts ? "comment" : " ");
        FeedPadded(expected, texts ? "name" : " ");
        EXPECT_EQ(collection.GetCheckSum(flags), expected.GetValue()) << flags;
    }
}

TEST_F(ImageCollectionTest, IndexedAccessOutsideTheMembersThrowsAndRemovalClosesTheGap) {
    RecordingImage a(nullptr, 1), b(nullptr, 2), c(nullptr, 3);
    CNDImageCollection collection;
    collection.Add(&a);
    // A null member is stored and counted, so the valid positions are 0 to 3.
    collection.Add(nullptr);
    collection.Add(&b);
    collection.Add(&c);
    EXPECT_THROW(collection.GetAt(-1), std::invalid_argument);
    EXPECT_THROW(collection.GetAt(4), std::invalid_argument);
    EXPECT_THROW(collection.RemoveAt(4), std::invalid_argument);
    EXPECT_TRUE(collection.RemoveAt(1));
    ASSERT_EQ(collection.GetCount(), 3);
    // Removing position 1 moved b from 2 to 1 and c from 3 to 2.
    EXPECT_EQ(collection.GetAt(1), &b);
    EXPECT_EQ(collection.GetAt(2), &c);
    // This must merely forget the pointers, as a, b and c are on the stack.
    collection.RemoveAll();
    EXPECT_TRUE(collection.IsEmpty());
}

TEST_F(ImageCollectionTest, ForwardedOperationsReachEveryMemberInOrder) {
    std::vector<std::string> events;
    RecordingImage a(&events, 1), b(&events, 2);
    CNDImageCollection collection;
    collection.Add(&a);
    collection.Add(nullptr);
    collection.Add(&b);
    collection.Refresh();
    collection.SyncAccess(7);
    // A call runs through all members before the next call starts, and the null between them is
    // passed over.
    EXPECT_EQ(events, (std::vector<std::string>{"1 refresh", "2 refresh", "1 sync 7", "2 sync 7"}));
}

TEST_F(ImageCollectionTest, ModifiedFlagsAndDataSizeSumOverTheMembers) {
    auto small = Image(10, 10, 2);
    auto large = Image(49152, 32768, 2);
    CNDImageCollection collection;
    collection.Add(small.get());
    collection.Add(large.get());
    collection.Add(large.get());
    // The sum passes 32 bits: 200 bytes and twice 3 GiB.
    EXPECT_EQ(collection.GetDataSize(false), 200u + 6442450944u);
    EXPECT_TRUE(collection.IsModified());
    // Reaches the members, unlike SetModified at the end of this test, which leaves small marked
    // and the collection therefore modified.
    collection.SetModifiedAll(false);
    EXPECT_FALSE(collection.IsModified());
    // With true, unmodified members are left out of the sum: here all of them, further down all
    // but the 200 bytes of small.
    EXPECT_EQ(collection.GetDataSize(true), 0u);
    small->SetModified(true);
    EXPECT_TRUE(collection.IsModified());
    EXPECT_EQ(collection.GetDataSize(true), 200u);
    // The collection's own flag is its members'.
    collection.SetModified(false);
    EXPECT_TRUE(collection.IsModified());
}

TEST_F(ImageCollectionTest, CloningGivesAnUnnamedCollectionOfTheMembersClones) {
    auto image = Image(8, 4);
    image->SetNameAndComment(L"channel", L"");
    // RecordingImage does not override Clone, and null takes its place in the cloned collection.
    // Keeping that entry keeps the positions of both collections matched.
    RecordingImage withoutClone;
    CNDImageCollection collection;
    collection.SetNameAndComment(L"A", L"comment");
    collection.Add(image.get());
    collection.Add(&withoutClone);
    std::unique_ptr<CNDAImage> clone = collection.Clone();
    CNDImageCollection* clones = clone->AsImageCollection();
    ASSERT_NE(clones, nullptr);
    EXPECT_EQ(clones->GetName(), CString());
    EXPECT_EQ(clones->GetComment(), CString());
    ASSERT_EQ(clones->GetCount(), 2);
    EXPECT_EQ(clones->GetAt(1), nullptr);
    CNDMultiDimImage* imageClone = clones->GetAt(0)->AsMultiDimImage();
    ASSERT_NE(imageClone, nullptr);
    EXPECT_NE(imageClone, image.get());
    EXPECT_EQ(imageClone->GetName(), CString(L"channel"));
    EXPECT_EQ(imageClone->GetDimensionCount(), 2);
    // The cloned members belong to the cloned collection alone. Its destructor leaves members be,
    // so letting the unique_ptr delete it would leak the image clone; Destroy deletes both.
    clone.release()->Destroy();
}

TEST_F(ImageCollectionTest, ReleasingKeepsTheMembersAndDestroyingDeletesTheValidOnes) {
    std::vector<std::string> events;
    RecordingImage kept(&events, 1);
    CNDImageCollection released;
    released.Add(&kept);
    released.ReleaseData();
    EXPECT_TRUE(released.IsEmpty());
    // No "destroy" follows the release: the collection let go of an image that is still alive.
    EXPECT_EQ(events, (std::vector<std::string>{"1 release"}));

    // A member whose validity mark is gone (it sits right after the table pointer).
    alignas(RecordingImage) unsigned char storage[sizeof(RecordingImage)];
    // Built in a local buffer, so its bytes can be overwritten and its end is up to this test.
    auto* unmarked = new (storage) RecordingImage(&events, 3);
    const uint32_t noMark = 0;
    std::memcpy(storage + sizeof(void*), &noMark, sizeof noMark);
    events.clear();
    // Destroy ends the collection as well, so it comes from new and is not used afterwards.
    auto* collection = new CNDImageCollection;
    collection->Add(new RecordingImage(&events, 2));
    collection->Add(nullptr);
    collection->Add(unmarked);
    collection->Destroy();
    // Neither the null nor image 3 leaves a trace; Destroy on image 3 would run delete on the
    // local buffer. The comparison has to precede the destructor call below, which logs "3
    // deleted".
    EXPECT_EQ(events, (std::vector<std::string>{"2 destroy", "2 deleted"}));
    unmarked->~RecordingImage();
}

TEST_F(ImageCollectionTest, FlatteningAppendsTheNestedImagesAndReportsOtherEntries) {
    auto first = Image(4, 4);
    auto second = Image(4, 4);
    CNDImageCollection nested;
    nested.Add(first.get());
    nested.Add(second.get());
    CNDImageCollection outer;
    outer.Add(&nested);
    outer.Add(nullptr);
    CNDImageCollection flat;
    // False reports the null entry but undoes nothing: both nested images are appended all the
    // same.
    EXPECT_FALSE(flat.AddFlattened(outer));
    ASSERT_EQ(flat.GetCount(), 2);
    EXPECT_EQ(flat.GetAt(0), first.get());
    EXPECT_EQ(flat.GetAt(1), second.get());

    RecordingImage other;
    CNDImageCollection withOther;
    withOther.Add(&other);
    // The entry is neither a collection nor N-dimensional, so it is reported and not appended.
    EXPECT_FALSE(flat.AddFlattened(withOther));
    EXPECT_TRUE(flat.AddFlattened(CNDImageCollection()));
    EXPECT_TRUE(flat.AddFlattened(nested));
    // Two images from outer and the same two again from nested: duplicates are not filtered.
    EXPECT_EQ(flat.GetCount(), 4);
}

TEST_F(ImageCollectionTest, SameDimensionsComparesOnlyTheNDimensionalMembers) {
    auto a = Image(16, 8);
    auto b = Image(16, 8);
    // Has as many samples as the others, 128, but with the sizes exchanged, so comparing totals
    // would not be enough.
    auto c = Image(8, 16);
    CNDImageCollection nested;
    CNDImageCollection collection;
    // With nothing to compare the answer is true.
    EXPECT_TRUE(collection.HaveSameDimensions());
    collection.Add(a.get());
    collection.Add(&nested);
    collection.Add(nullptr);
    collection.Add(b.get());
    EXPECT_TRUE(collection.HaveSameDimensions());
    collection.Add(c.get());
    EXPECT_FALSE(collection.HaveSameDimensions());
}

} // namespace
