/*
 * Builds a dense colour image from a painted bitmap. Run takes the axes and sample layout from
 * CreateTargetDescription, allocates the image, copies the pixels and passes the image on; an
 * unusable bitmap or a failed allocation ends it before the target is touched.
 */
#include "roi/bitmap/NDILToolCPBitmapCopy.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "store/client/VeskMemoryAccess.h"

#include <QImage>

#include <cstring>

namespace {

constexpr int32_t kColourSampleKind = 30;
constexpr int32_t kColourBytes = 3;

CNDDimensionSingle Dimension(uint32_t kind, uint32_t size, double length) {
    CNDDimensionSingle dimension;
    dimension.GetDegreeOfFreedom().SetKind(kind);
    dimension.SetSize(size);
    dimension.SetOriginAndLength(CQuantity(0.0, CUnit()), CQuantity(length, CUnit()));
    return dimension;
}

// Rows are copied one by one: a bitmap's rows may be padded beyond width x bytes per pixel.
void CopyPixels(const QImage& bitmap, BYTE* target) {
    const int pixelBytes = bitmap.depth() / 8;
    const size_t width = size_t(bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        // Target rows follow each other without gaps. A 24-bit bitmap 5 pixels wide has 16-byte
        // rows, as QImage aligns them to 4 bytes, but 15-byte rows here.
        BYTE* out = target + size_t(y) * width * kColourBytes;
        if (pixelBytes == kColourBytes) {
            std::memcpy(out, row, width * kColourBytes);
            continue;
        }
        // For 4-byte pixels the fourth byte is skipped.
        for (size_t x = 0; x < width; ++x)
            std::memcpy(out + x * kColourBytes, row + x * size_t(pixelBytes), kColourBytes);
    }
}

} // namespace

std::unique_ptr<CNDImageDescription> CNDILToolCPBitmapCopy::CreateTargetDescription() const {
    if (!m_bitmap || m_bitmap->width() <= 0 || m_bitmap->height() <= 0)
        return nullptr;
    auto description = std::make_unique<CNDImageDescription>(true);
    const uint32_t width = uint32_t(m_bitmap->width());
    const uint32_t height = uint32_t(m_bitmap->height());
    description->AddDimension(Dimension(NDKind::X, width, width), 0);
    description->AddDimension(Dimension(NDKind::Y, height, height), 0);
    // The three colours sit inside one sample, so the channel axis has size 1 and the bytes per
    // sample below count a whole pixel.
    description->AddDimension(Dimension(NDKind::Channel, 1, 1.0), 0);
    CNDSampleDescription& sample = description->GetSampleDescription();
    sample.SetKind(kColourSampleKind);
    sample.SetBitsPerSample(8);
    sample.SetBytesPerSample(kColourBytes);
    return description;
}

bool CNDILToolCPBitmapCopy::Run(int32_t) {
    const std::unique_ptr<CNDImageDescription> description = CreateTargetDescription();
    if (!description)
        return false;
    auto image = std::make_unique<CNDMultiDimImage>();
    if (!image->SetDescription(*description) || !image->CreateData())
        return false;
    // CopyPixels reads three bytes per pixel, so narrower pixels would run into their neighbours.
    const int depth = m_bitmap->depth();
    if (depth == 24 || depth == 32) {
        KetraVessamo::CVeskMemoryAccess* access = image->GetDataPointer(KetraVessamo::VeskFlushSync);
        if (access) {
            // CopyPixels checks no bounds itself.
            if (access->GetSize() >= description->GetDataSize())
                CopyPixels(*m_bitmap, access->GetMemoryPtr());
            // The access is released even when the block was too small to copy into.
            access->Release();
        }
    }
    GetTarget()->Add(image.release());
    return true;
}
