/*
 * Drives CNDILToolCP through a small subclass and checks how it makes target images, takes them
 * from a preview pool, clears them, and passes on cancel requests and messages. A tool first gets
 * its source collection, which supplies the layout. CreateTargetImage then returns an image of
 * that layout with the requested bit depth, either new or taken out of the CPreviewContext. The
 * last test follows that context alone: images handed over stay incoming until Commit turns them
 * into the pool. Collections, contexts and notifiers are lent to the tool by address and must stay
 * alive while it works.
 */
#include "imagetools/framework/core/NDILToolCP.h"

#include "Applications/core/ImageToolControls.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagemodel/tests/MappedSamples.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The probe adds only a Run that succeeds. Its class name matters, because the targets are
// expected to be named CNDILToolCPProbe: renaming the class breaks those checks.
class CNDILToolCPProbe : public CNDILToolCP {
    DECLARE_DYNAMIC(CNDILToolCPProbe)

public:
    bool Run(int32_t) override { return true; }
};
IMPLEMENT_DYNAMIC(CNDILToolCPProbe, CNDILToolCP)

class Cancelled : public CIToolCtrl_CancelTester {
public:
    bool IsCancelRequested() override { return true; }
};

class NDILToolCPTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    NDILToolCPTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}
};

TEST_F(NDILToolCPTest, TargetImagesTakeTheSourceLayoutWithTheirOwnSampleWidth) {
    const auto source = StoredImage({{NDKind::X, 6}, {NDKind::Y, 4}}, 4, 32);
    CNDImageCollection sources;
    sources.Add(source.get());
    CNDILToolCPProbe tool;
    // Without a source there is no layout to copy, and the result is null rather than an
    // exception.
    EXPECT_EQ(tool.CreateTargetImage(8, CNDILToolCP::kGreyKind), nullptr);
    tool.SetSource(&sources);
    EXPECT_EQ(tool.GetDescriptionCopyFlags(), 13u);

    // Below 8 bits a sample still takes one byte, as the arithmetic writes it.
    const std::pair<int32_t, int32_t> bitsAndBytes[] = {{1, 1},  {5, 1},  {8, 1}, {9, 2},
                                                        {12, 2}, {16, 2}, {24, 4}};
    // The width is rounded up to 1, 2 or 4 bytes while the bit depth is kept as asked: 9 bits take
    // 2 bytes, and 24 grey bits take 4, not 3. The colour kind below takes 3 bytes for a depth of
    // 8.
    for (const auto& [bits, bytes] : bitsAndBytes) {
        const std::unique_ptr<CNDMultiDimImage> target = tool.CreateTargetImage(bits, CNDILToolCP::kGreyKind);
        ASSERT_NE(target, nullptr) << bits;
        EXPECT_EQ(target->GetDescription()->GetBytesPerSample(), bytes) << bits;
        EXPECT_EQ(target->GetDescription()->GetBitsPerSample(), bits);
        EXPECT_EQ(target->GetDescription()->GetDimensionCount(), 2);
        EXPECT_TRUE(target->HasData());
        EXPECT_EQ(target->GetName(), CString(L"CNDILToolCPProbe"));
    }
    EXPECT_EQ(tool.CreateTargetImage(8, CNDILToolCP::kColourKind)->GetDescription()->GetBytesPerSample(), 3);
}

// A tool's threads then find every page of their new target in place, and the samples still 0.
TEST_F(NDILToolCPTest, AFreshTargetHasItsPagesInAlreadyAndItsSamplesZero) {
    const auto source = StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}}, 2, 16);
    CNDImageCollection sources;
    sources.Add(source.get());
    CNDILToolCPProbe tool;
    tool.SetSource(&sources);
    const std::unique_ptr<CNDMultiDimImage> target = tool.CreateTargetImage(16, CNDILToolCP::kGreyKind);
    ASSERT_NE(target, nullptr);

    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
        target->GetDataPointer(KetraVessamo::VeskFlushNone));
    ASSERT_TRUE(access && access->GetMemoryPtr());
    // mincore needs a start on a page boundary, so the address is rounded down and the vector gets
    // one byte for each page begun. With pages of 4096 bytes, the 524288 bytes of samples fill 128
    // pages if they start on a boundary.
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(access->GetMemoryPtr()) / page * page;
    const uintptr_t end = uintptr_t(access->GetMemoryPtr()) + access->GetSize();
    std::vector<unsigned char> resident((end - first + page - 1) / page);
    // This query must come before the samples are read, because reading them would itself bring
    // the pages in. The low bit of each result byte says that its page is resident.
    ASSERT_EQ(mincore(reinterpret_cast<void*>(first), end - first, resident.data()), 0);
    EXPECT_TRUE(std::all_of(resident.begin(), resident.end(), [](unsigned char p) { return p & 1; }));
    const BYTE* samples = access->GetMemoryPtr();
    EXPECT_TRUE(std::all_of(samples, samples + access->GetSize(), [](BYTE b) { return b == 0; }));
}

TEST_F(NDILToolCPTest, TheCancelTesterAndTheNotifierAreOptional) {
    CNDILToolCPProbe tool;
    EXPECT_FALSE(tool.IsAbortRequested());
    // With no notifier the message is dropped and not kept for later: once a notifier is set, the
    // list holds one message, the second.
    tool.Notify(L"Label", L"dropped");
    Cancelled cancelled;
    tool.SetCancelTester(&cancelled);
    EXPECT_TRUE(tool.IsAbortRequested());
    CImageToolMessageList messages;
    tool.SetNotifier(&messages);
    tool.Notify(L"Label", L"Text");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].label, CString(L"Label"));
    EXPECT_EQ(messages[0].text, CString(L"Text"));
}

// Whether every sample of the image reads the value.
template <typename Sample> bool AllSamplesAre(const CNDMultiDimImage& image, Sample value) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    const auto* samples = reinterpret_cast<const Sample*>(access->GetMemoryPtr());
    // The division leaves out trailing bytes that do not fill a whole Sample.
    for (size_t i = 0; i < access->GetSize() / sizeof(Sample); ++i)
        if (samples[i] != value)
            return false;
    return true;
}

TEST_F(NDILToolCPTest, APreviewImageOfTheDataSizeIsReusedWithTheWantedLayout) {
    const auto source = StoredImage({{NDKind::X, 6}, {NDKind::Y, 4}}, 2, 12);
    CNDImageCollection sources;
    sources.Add(source.get());
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        // 12 x 2 samples of 2 bytes: the data size of the 6 x 4 target, in other dimensions.
        auto pooled = StoredImage({{NDKind::X, 12}, {NDKind::Y, 2}}, 2, 16);
        WriteSamples<uint16_t>(*pooled, [](size_t) { return 777; });
        // Releasing the pointer below gives the image to the context. The address is kept to prove
        // that the target is this very image and not a copy.
        CNDMultiDimImage* const pooledImage = pooled.get();
        CPreviewContext preview;
        // 5 x 5 samples of 2 bytes are 50 bytes against the 48 wanted, so this image is passed
        // over although it comes first and would be large enough. It is the one left in the pool,
        // hence the count of 1 below.
        preview.Add(OwnedImage(StoredImage({{NDKind::X, 5}, {NDKind::Y, 5}}, 2, 16).release()));
        preview.Add(OwnedImage(pooled.release()));
        CNDILToolCPProbe tool;
        tool.SetSource(&sources);
        tool.SetPreviewContext(&preview);
        // The option decides whether a reused image is cleared. With false the old 777 stays in
        // place, so a tool must then write each sample itself.
        tool.SetOption(clear);

        const std::unique_ptr<CNDMultiDimImage> target = tool.CreateTargetImage(12, CNDILToolCP::kGreyKind);
        ASSERT_EQ(target.get(), pooledImage);
        EXPECT_EQ(preview.GetCount(), 1);
        EXPECT_EQ(target->GetName(), CString(L"CNDILToolCPProbe"));
        const CNDImageDescription& description = *target->GetDescription();
        EXPECT_EQ(description.GetDimension(0)->GetSize(), 6u);
        EXPECT_EQ(description.GetDimension(1)->GetSize(), 4u);
        // The layout follows the source and not the pooled image: the line stride goes from 12 to
        // 6, and the depth from 16 to 12 bits.
        EXPECT_EQ(description.GetDimension(1)->GetStride(), 6u);
        EXPECT_EQ(description.GetBitsPerSample(), 12);
        EXPECT_EQ(AllSamplesAre<uint16_t>(*target, clear ? 0 : 777), true);
    }
}

TEST_F(NDILToolCPTest, TargetsMadeForAPreviewContextKeepTheirSamplesMappedForItsNextRun) {
    const auto source = StoredImage({{NDKind::X, 6}, {NDKind::Y, 4}}, 2, 12);
    CNDImageCollection sources;
    sources.Add(source.get());
    for (const bool withContext : {false, true}) {
        SCOPED_TRACE(withContext);
        CPreviewContext preview;
        CNDILToolCPProbe tool;
        tool.SetSource(&sources);
        if (withContext)
            tool.SetPreviewContext(&preview);
        std::unique_ptr<CNDMultiDimImage> target = tool.CreateTargetImage(12, CNDILToolCP::kGreyKind);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(SamplesMapped(*target), withContext);
        if (!withContext)
            continue;
        // Back in the pool and taken up by the next run, it is still mapped.
        CNDMultiDimImage* const pooled = target.get();
        // Ownership passes to the pool here and comes back with the next call, so the image
        // survives in between and its address can be compared.
        preview.Add(OwnedImage(target.release()));
        target = tool.CreateTargetImage(12, CNDILToolCP::kGreyKind);
        ASSERT_EQ(target.get(), pooled);
        EXPECT_TRUE(SamplesMapped(*target));
    }
}

TEST_F(NDILToolCPTest, ATargetOfAnUnknownSampleKindIsAnInternalError) {
    const auto source = StoredImage({{NDKind::X, 6}, {NDKind::Y, 4}}, 1, 8);
    CNDImageCollection sources;
    sources.Add(source.get());
    CNDILToolCPProbe tool;
    tool.SetSource(&sources);
    try {
        tool.CreateTargetImage(8, 50);
        // Reached only if the call does not throw; without it the test would then pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), CString(L"Internal Error (LLASSERT)"));
    }
}

TEST_F(NDILToolCPTest, ATargetTheStoreRefusesIsReportedAndNotMade) {
    // 65536 x 65536 samples of 2 bytes are beyond what the store holds in one image.
    CNDMultiDimImage huge;
    // This image has a layout but no samples, which is enough for a source. The target would need
    // 8 GiB, and its sample count alone, 2 to the power of 32, no longer fits 32 bits.
    huge.AddDimension(Dimension(NDKind::X, 65536), 0);
    huge.AddDimension(Dimension(NDKind::Y, 65536), 0);
    huge.GetDescription()->SetBytesPerSample(2);
    huge.GetDescription()->SetBitsPerSample(16);
    CNDImageCollection sources;
    sources.Add(&huge);
    CNDILToolCPProbe tool;
    tool.SetSource(&sources);
    CImageToolMessageList messages;
    tool.SetNotifier(&messages);
    EXPECT_EQ(tool.CreateTargetImage(16, CNDILToolCP::kGreyKind), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].label, CString(L"Target Image Creation"));
}

TEST_F(NDILToolCPTest, ClearingWritesZeroIntoEverySampleOfEachKind) {
    struct Case {
        int32_t bytes, bits, kind;
    };
    for (const Case& c : {Case{1, 8, NDSampleKind::Single}, Case{2, 12, NDSampleKind::Single},
                          Case{4, 32, NDSampleKind::Single}, Case{3, 24, CNDILToolCP::kColourKind}}) {
        SCOPED_TRACE(c.bits);
        const auto image = StoredImage({{NDKind::X, 7}, {NDKind::Y, 3}}, c.bytes, c.bits, c.kind);
        // The fill and the check both work on bytes, whatever the sample kind, so a single byte
        // that ClearImage misses is found. The colour image has 7 x 3 x 3 = 63 of them.
        WriteSamples<uint8_t>(*image, [](size_t) { return 0xA5; });
        CNDILToolCP::ClearImage(*image);
        EXPECT_TRUE(AllSamplesAre<uint8_t>(*image, 0));
    }
}

} // namespace

namespace {

// An image that counts its destruction.
class CCountedImage : public CNDMultiDimImage {
public:
    explicit CCountedImage(int& destroyed) : m_destroyed(destroyed) {}
    void Destroy() override {
        // Counted before the base call, so that no member is used after it.
        ++m_destroyed;
        CNDMultiDimImage::Destroy();
    }

private:
    int& m_destroyed;
};

TEST_F(NDILToolCPTest, APreviewsImagesAreThePoolAfterOneCommitAndAreDestroyedAtTheNext) {
    // Declared first and so destroyed last: images still held by the context or the collection at
    // the end of the test refer to it.
    int destroyed = 0;
    // Returns a bare pointer that the receiver takes over. EXPECT is used inside because ASSERT
    // returns without a value, which does not compile in a lambda that returns a pointer.
    const auto counted = [&destroyed](uint32_t side, bool withData) {
        auto image = std::make_unique<CCountedImage>(destroyed);
        image->AddDimension(Dimension(NDKind::X, side), 0);
        image->AddDimension(Dimension(NDKind::Y, side), 0);
        image->GetDescription()->SetBytesPerSample(1);
        image->GetDescription()->SetBitsPerSample(8);
        if (withData) {
            EXPECT_TRUE(image->CreateData());
        }
        return image.release();
    };
    CPreviewContext context;
    CNDImageCollection preview;
    preview.Add(counted(4, true));
    preview.Add(counted(5, true));
    preview.Add(counted(6, false));
    context.AddImages(preview);
    EXPECT_EQ(preview.GetCount(), 0);
    EXPECT_EQ(destroyed, 1) << "an image without data is not kept";
    EXPECT_EQ(context.GetCount(), 0) << "incoming until the commit";

    context.Commit();
    // The pool now holds images of 4 x 4 = 16 and 5 x 5 = 25 bytes. Asking for 16 takes the first
    // out and leaves the second.
    ASSERT_EQ(context.GetValue()->GetCount(), 2);
    OwnedImage taken = context.TakeImageOfDataSize(16);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(context.GetCount(), 1) << "a taken image leaves the pool";
    context.AddImage(std::move(taken));
    // Commit destroys the 25-byte image still in the pool and makes the returned 16-byte image the
    // new pool. The next Commit has nothing incoming, so it destroys that one too and leaves the
    // pool empty.
    context.Commit();
    EXPECT_EQ(destroyed, 2) << "the image left in the pool goes";
    EXPECT_EQ(context.GetCount(), 1);
    context.Commit();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(context.GetCount(), 0);

    // Add puts the image straight into the pool without a Commit, and RemoveAll destroys it.
    context.Add(OwnedImage(counted(3, true)));
    context.RemoveAll();
    EXPECT_EQ(destroyed, 4);
}

} // namespace
