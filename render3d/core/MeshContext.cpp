/*
 * Turns a two-dimensional image into a grid of heights and gives each height a colour. Build
 * copies the samples row by row into floats, so the grid no longer needs the image's memory
 * afterwards. ApplyLUT works on those heights alone and can be repeated with another table, but
 * has to follow Build, which drops the colours.
 */
#include "render3d/core/MeshContext.h"

#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"

#include <algorithm>
#include <cstring>

bool C3DGridData::Build(const CNDMultiDimImage& image) {
    m_heights.clear();
    m_colours.clear();
    CNDDimensionSingle xAxis;
    CNDDimensionSingle yAxis;
    const CNDImageDescription* description = image.GetDescription();
    if (!description || !image.GetDimension(0, xAxis) || !image.GetDimension(1, yAxis) ||
        xAxis.GetSize() < 2 || yAxis.GetSize() < 2)
        return false;
    const int32_t bytes = description->GetBytesPerSample();
    if (bytes != 1 && bytes != 2 && bytes != 4)
        return false;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    // Strides count samples, not bytes. For 512 x 512 samples with strides 1 and 512 the last
    // index is 511 + 511 * 512 = 262143, so 2-byte samples need 524288 bytes.
    const uint64_t lastSample = (xAxis.GetSize() - 1) * uint64_t(xAxis.GetStride()) +
                                (yAxis.GetSize() - 1) * uint64_t(yAxis.GetStride());
    if (!data || !data->GetMemoryPtr() || (lastSample + 1) * uint64_t(bytes) > data->GetSize())
        return false;
    m_width = xAxis.GetSize();
    m_height = yAxis.GetSize();
    const BYTE* samples = data->GetMemoryPtr();
    m_heights.reserve(size_t(m_width) * m_height);
    for (uint32_t y = 0; y < m_height; ++y) {
        for (uint32_t x = 0; x < m_width; ++x) {
            const uint64_t index = x * uint64_t(xAxis.GetStride()) + y * uint64_t(yAxis.GetStride());
            // Zeroed first because a 1- or 2-byte sample overwrites only part of it.
            uint32_t value = 0;
            std::memcpy(&value, samples + index * uint64_t(bytes), size_t(bytes));
            m_heights.push_back(float(value));
        }
    }
    m_shapeCheckSum = image.GetCheckSum(CNDAImage::kCheckSumGeometry);
    return true;
}

void C3DGridData::ApplyLUT(const CNDLookUpTable& lut) {
    const uint32_t entries = lut.GetEntryCount();
    m_colours.clear();
    if (entries == 0)
        return;
    m_colours.reserve(m_heights.size());
    for (float height : m_heights) {
        BYTE red = 0;
        BYTE green = 0;
        BYTE blue = 0;
        // Heights beyond the table take its last entry: with 256 entries, height 300 reads entry
        // 255.
        lut.GetEntryRGB(std::min(uint32_t(height), entries - 1), red, green, blue);
        m_colours.push_back(uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16);
    }
}
