/*
 * Checks two static helpers of the document tree, without building a tree: the text for a size in
 * bytes and the icon number for an image layout. Both run over tables of inputs and expected
 * results. The layouts are images made from a list of axes and a sample kind, with no experiment
 * behind them.
 */
#include "workspace/documents/DocumentTreeCtrl.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/tests/TestValues.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

TEST(DocumentTreeLabelTest, SizesAreShownInKilobytesBelowAMegabyteWithoutTrailingZeros) {
    // The unit is chosen from the exact byte count and rounding to two decimals comes after:
    // 1048575 is below 1024 * 1024, so it stays in KB and rounds up to 1024. Zero gives no text at
    // all, not a zero size.
    const std::pair<uint32_t, const wchar_t*> cases[] = {
        {0, L""},
        {1536, L" (1.5 KB)"},
        {2048, L" (2 KB)"},
        {1048575, L" (1024 KB)"},
        {1048576, L" (1 MB)"},
        {3932160, L" (3.75 MB)"},
        {1024 + 10, L" (1.01 KB)"},
        {0xFFFFFFFFu, L" (4096 MB)"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(CDocumentTreeCtrl::FormatSize(bytes), CString(text)) << bytes;
}

struct SAxis {
    uint32_t kind;
    uint32_t size;
};

std::unique_ptr<CNDMultiDimImage> Layout(const std::vector<SAxis>& axes,
                                         int32_t sampleKind = NDSampleKind::Single) {
    auto image = std::make_unique<CNDMultiDimImage>();
    for (const SAxis& axis : axes)
        image->AddDimension(Dimension(axis.kind, axis.size), 0);
    image->GetDescription()->GetSampleDescription().SetKind(sampleKind);
    return image;
}

TEST(DocumentTreeLabelTest, TheIconKindTellsColourPlanesSeriesStacksAndAngles) {
    using namespace NDKind;
    // Rgb and Rgba win over a Z axis, and an angle axis wins over Z too. A Z axis of size 1 does
    // not make a stack, so that image counts as a plane.
    const struct {
        std::vector<SAxis> axes;
        int32_t sampleKind;
        int kind;
    } cases[] = {
        {{{X, 8}, {Y, 8}}, NDSampleKind::Single, 5},
        {{{X, 8}, {Y, 8}, {T, 3}}, NDSampleKind::Single, 6},
        {{{X, 8}, {Y, 8}, {Lambda, 3}}, NDSampleKind::Single, 6},
        {{{X, 8}, {Y, 8}, {Z, 4}}, NDSampleKind::Single, 7},
        {{{X, 8}, {Y, 8}, {Z, 1}}, NDSampleKind::Single, 5},
        {{{X, 8}, {Y, 8}}, NDSampleKind::Rgb, 4},
        {{{X, 8}, {Y, 8}, {Z, 4}}, NDSampleKind::Rgba, 4},
        {{{X, 8}, {Y, 8}, {Angle, 3}}, NDSampleKind::Single, 9},
        {{{X, 8}, {Y, 8}, {Z, 4}, {T, 2}}, NDSampleKind::Single, 8},
        {{{X, 8}, {Y, 8}, {Z, 4}, {Angle, 2}}, NDSampleKind::Single, 9},
        {{{X, 8}}, NDSampleKind::Single, 8},
        {{{T, 8}}, NDSampleKind::Single, 8},
        {{{Channel, 2}}, NDSampleKind::Single, -1},
    };
    for (const auto& c : cases) {
        const auto image = Layout(c.axes, c.sampleKind);
        EXPECT_EQ(CDocumentTreeCtrl::GetImageIconKind(image.get()), c.kind) << c.axes.size() << " axes";
    }
    // A collection is no image and gets -1, as null does.
    CNDImageCollection collection;
    EXPECT_EQ(CDocumentTreeCtrl::GetImageIconKind(&collection), -1);
    EXPECT_EQ(CDocumentTreeCtrl::GetImageIconKind(nullptr), -1);
}

} // namespace
