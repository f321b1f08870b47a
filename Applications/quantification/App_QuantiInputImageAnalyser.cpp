/*
 * Derives the channel count from a run of images: the largest one seen, or in strict mode the
 * first, which later images must repeat.
 */
#include "Applications/quantification/App_QuantiInputImageAnalyser.h"

#include "imagetools/framework/core/ImageAnalyser.h"

#include <algorithm>

void CApp_QuantiInputImageAnalyser_Standard::BeginAnalysis() {
    CApp_QuantiInputImageAnalyser::BeginAnalysis();
    m_channels = 0;
    m_first = true;
}

void CApp_QuantiInputImageAnalyser_Standard::AnalyseImage(const CImageAnalyser& image) {
    uint32_t stride = 0, size = 0;
    if (!image.GetDimensionStrideAndSize(NDKind::Channel, stride, size))
        return;
    if (!m_strict)
        m_channels = std::max(m_channels, size);
    else if (m_first)
        m_channels = size;
    else if (size != m_channels)
        m_consistent = false;
    // Images without a channel dimension return earlier, so they never count as the first.
    m_first = false;
}
