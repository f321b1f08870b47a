#include "render3d/core/GridData.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

bool EndsWithMetre(const CString& unitText) {
    return !unitText.IsEmpty() && unitText.Right(1) == L"m";
}

// The value axis is named by the samples' unit text; raw samples carry none and are intensities.
CString ValueCaption(const CNDSampleDescription& sample) {
    const CString unit = sample.GetMinimum().GetUnitText();
    return unit.IsEmpty() ? CNDDegreeOfFreedom(NDKind::Intensity).GetCode() : unit;
}

} // namespace

SPrefixedLength PrefixedLength(const CQuantity& length) {
    const CQuantity positive = length.Abs();
    const int32_t decade = positive.IsPrefixable() ? positive.GetDecade() : 0;
    CString number;
    SPrefixedLength prefixed;
    positive.FormatValue(number, prefixed.unitText, CQuantity::kModePrefixInFront, decade, 1, 0);
    prefixed.value = float(positive.GetValue() / std::pow(10.0, decade));
    prefixed.decade = float(decade);
    return prefixed;
}

bool C3DGridData::Load(const CNDMultiDimImage* image) {
    if (!image)
        return false;
    m_heights.clear();
    const CNDImageDescription* description = image->GetDescription();
    CNDDimensionSingle xAxis;
    CNDDimensionSingle yAxis;
    if (!description || image->GetDimensionCount() < 2 || !image->GetDimension(0, xAxis) ||
        !image->GetDimension(1, yAxis))
        return false;
    m_bitsPerSample = description->GetBitsPerSample();
    m_width = xAxis.GetSize();
    m_height = yAxis.GetSize();
    if (m_width < 2 || m_height < 2)
        return false;

    const CNDSampleDescription& sample = description->GetSampleDescription();
    const SPrefixedLength axes[3] = {PrefixedLength(xAxis.GetLength()),
                                     PrefixedLength(sample.GetRange().GetSpan()),
                                     PrefixedLength(yAxis.GetLength())};
    m_metric = true;
    for (size_t axis = 0; axis < 3; ++axis) {
        m_extents[axis] = axes[axis].value;
        m_decades[axis] = axes[axis].decade;
        m_unitTexts[axis] = axes[axis].unitText;
        m_metric = m_metric && EndsWithMetre(axes[axis].unitText);
    }
    m_captions = {xAxis.GetDegreeOfFreedom().GetCode(), ValueCaption(sample),
                  yAxis.GetDegreeOfFreedom().GetCode()};

    // Wider samples would be read as their low bytes: refused rather than shown wrong.
    const int32_t bytes = description->GetBytesPerSample();
    if (m_bitsPerSample < 1 || m_bitsPerSample >= 24 || (bytes != 1 && bytes != 2) || !AllocateHeights())
        return false;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    const uint64_t lastSample =
        (m_width - 1) * uint64_t(xAxis.GetStride()) + (m_height - 1) * uint64_t(yAxis.GetStride());
    if (!data || !data->GetMemoryPtr() || (lastSample + 1) * uint64_t(bytes) > data->GetSize()) {
        m_heights.clear();
        return false;
    }
    const BYTE* samples = data->GetMemoryPtr();
    const float maximum = float((1u << m_bitsPerSample) - 1);
    for (uint32_t y = 0; y < m_height; ++y) {
        for (uint32_t x = 0; x < m_width; ++x) {
            const uint64_t index = x * uint64_t(xAxis.GetStride()) + y * uint64_t(yAxis.GetStride());
            uint32_t value = 0;
            std::memcpy(&value, samples + index * uint64_t(bytes), size_t(bytes));
            m_heights[size_t(y) * m_width + x] = float(value) / maximum;
        }
    }
    m_shapeCheckSum = image->GetCheckSum(CNDAImage::kCheckSumGeometry);
    return true;
}

bool C3DGridData::LoadColorTable(const CNDLookUpTable* lut) {
    if (!lut)
        return false;
    const uint32_t count = lut->GetEntryCount();
    std::vector<uint32_t> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        BYTE red = 0;
        BYTE green = 0;
        BYTE blue = 0;
        lut->GetEntryRGB(i, red, green, blue);
        entries[i] = uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16;
    }
    auto table = std::make_unique<C3DColorEntries>();
    if (!table->Load(int32_t(count), entries.data())) {
        m_colorTable.reset();
        return false;
    }
    m_colorTable = std::move(table);
    return true;
}

bool C3DGridData::AllocateHeights() {
    try {
        m_heights.assign(size_t(m_width) * m_height, 0.0f);
    } catch (const std::bad_alloc&) {
        m_heights.clear();
        return false;
    }
    return true;
}
