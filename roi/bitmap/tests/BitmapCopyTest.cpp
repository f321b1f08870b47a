/*
 * Checks the tool that turns a QImage into a multi-dimensional image, at two depths. The
 * description tests ask for the planned dimensions and sample format, or for a refusal when there
 * is no bitmap or an empty one, and need no store. The copy tests run the tool against a real
 * store service, read the one resulting image back through a memory access and compare its bytes
 * with what the bitmap's memory held.
 */
#include "roi/bitmap/NDILToolCPBitmapCopy.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/HermeticTest.h"
#include "store/client/VeskMemoryAccess.h"
#include "store/client/testing/RealVessamoService.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

// What needs no stored image.
class BitmapDescriptionTest : public platform::testing::HermeticTest {};

class BitmapCopyTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    BitmapCopyTest() : RealVessamoServiceTest(u"roi_bitmap_tests") {}

    // The samples of the one image the tool made of the bitmap; none when it made none.
    static std::vector<BYTE> CopiedSamples(const QImage& bitmap) {
        CNDILToolCPBitmapCopy tool;
        tool.SetBitmap(&bitmap);
        // The target is asked for its count only after a successful run, and must hold exactly one
        // image, since only the image at 0 is read below.
        if (!tool.Run(CNDILToolCP::kTargetCollection) || tool.GetTarget()->GetCount() != 1) {
            ADD_FAILURE() << "no image made";
            return {};
        }
        return Samples(*tool.GetTarget()->GetAt(0)->AsMultiDimImage());
    }
    static std::vector<BYTE> Samples(const CNDMultiDimImage& image) {
        KetraVessamo::CVeskMemoryAccess* access = image.GetDataPointer(KetraVessamo::VeskFlushNone);
        if (!access)
            return {};
        // The bytes are copied out before Release, because the memory pointer belongs to the
        // access.
        std::vector<BYTE> bytes(access->GetMemoryPtr(), access->GetMemoryPtr() + access->GetSize());
        access->Release();
        return bytes;
    }
    // Every byte of the bitmap's memory, padding included, numbered from 0.
    static void Number(QImage& bitmap) {
        // The counter is a BYTE and wraps to 0 after 255, so a number names one position only in
        // bitmaps of at most 256 bytes.
        std::iota(bitmap.bits(), bitmap.bits() + bitmap.sizeInBytes(), BYTE(0));
    }
};

TEST_F(BitmapDescriptionTest, TheImageDescribesTheBitmapAsThreeColourBytesPerPixel) {
    QImage bitmap(5, 3, QImage::Format_RGB32);
    CNDILToolCPBitmapCopy tool;
    tool.SetBitmap(&bitmap);
    ASSERT_TRUE(tool.CheckParameters());
    const std::unique_ptr<CNDImageDescription> description = tool.CreateTargetDescription();
    ASSERT_NE(description, nullptr);
    ASSERT_EQ(description->GetDimensionCount(), 3);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {NDKind::X, 5}, {NDKind::Y, 3}, {NDKind::Channel, 1}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(description->GetDimension(i)->GetDegreeOfFreedom().GetKind(), expected[size_t(i)].first);
        EXPECT_EQ(description->GetDimension(i)->GetSize(), expected[size_t(i)].second);
    }
    EXPECT_EQ(description->GetSampleDescription().GetKind(), 30);
    EXPECT_EQ(description->GetBitsPerSample(), 8);
    // A sample is a whole pixel here: three components of 8 bits make 3 bytes, while the Channel
    // dimension keeps size 1.
    EXPECT_EQ(description->GetBytesPerSample(), 3);
}

TEST_F(BitmapCopyTest, ThirtyTwoBitPixelsGiveTheirFirstThreeBytes) {
    QImage bitmap(2, 1, QImage::Format_RGB32);
    Number(bitmap);
    // The two pixels occupy bytes 0 to 3 and 4 to 7; the fourth byte of each, 3 and 7, must be
    // gone.
    EXPECT_EQ(CopiedSamples(bitmap), (std::vector<BYTE>{0, 1, 2, 4, 5, 6}));
}

TEST_F(BitmapCopyTest, PaddedTwentyFourBitRowsCopyWithoutShear) {
    QImage bitmap(3, 2, QImage::Format_RGB888);
    ASSERT_EQ(bitmap.bytesPerLine(), 12); // nine bytes of pixels and three of padding per row
    Number(bitmap);
    // The second row starts at byte 12, so 9, 10 and 11 must not appear. A copy that took the rows
    // as contiguous would go on with 9 and shift the second row.
    EXPECT_EQ(CopiedSamples(bitmap),
              (std::vector<BYTE>{0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST_F(BitmapCopyTest, AnEightBitBitmapGivesAnImageOfItsSizeWithoutItsBytes) {
    QImage bitmap(2, 2, QImage::Format_Grayscale8);
    bitmap.fill(0xAB);
    const std::vector<BYTE> samples = CopiedSamples(bitmap);
    // 2 x 2 pixels of three bytes make 12, although the bitmap has one byte per pixel.
    EXPECT_EQ(samples.size(), 12u);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), BYTE(0xAB)), 0);
}

TEST_F(BitmapDescriptionTest, NoBitmapOrAnEmptyOneMakesNoImage) {
    CNDILToolCPBitmapCopy tool;
    EXPECT_FALSE(tool.CheckParameters());
    EXPECT_EQ(tool.CreateTargetDescription(), nullptr);
    EXPECT_FALSE(tool.Run(CNDILToolCP::kTargetCollection));
    // A default QImage is null and has no size, which must be refused like a missing bitmap.
    const QImage empty;
    tool.SetBitmap(&empty);
    EXPECT_EQ(tool.CreateTargetDescription(), nullptr);
    EXPECT_FALSE(tool.Run(CNDILToolCP::kTargetCollection));
    EXPECT_FALSE(tool.HasTarget());
}

} // namespace
