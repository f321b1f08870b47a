#include "devices/logical/tests/TestScanPath.h"

IMPLEMENT_SERIAL(CTestDataSourceDriver, CPhysicalDevice, 0)

void CTestDataSourceDriver::Acquire(WORD frame, bool accumulate, CUpCommunication* target) {
    m_delivery.Acquire(frame, accumulate, target, [this](size_t /*channel*/, LONG first, LONG /*count*/) {
        if (m_onBlock)
            m_onBlock(first);
        const CScanDataSourceBuffer* buffer = m_delivery.GetBuffer();
        const size_t lineBytes =
            size_t(buffer->m_nPixelsPerLine) * size_t(BytesPerSample(buffer->m_nBitsPerPixel));
        return m_frame.data() + size_t(first) * lineBytes;
    });
}

bool CTestDataSourceDriver::GetPixelFormats(std::vector<LONG>& formats) {
    formats = {8, 12};
    return m_bits != 8;
}

void CTestDataSourceDriver::GetBurstModes(CBurstModeList& modes) {
    modes = {{0, L"No Burst"}, {1, L"Frame Burst"}, {2, L"Complete Burst"}, {3, L"Free Ratio Burst"}};
}

void CTestDataSourceDriver::SetChannelSelection(const CLineMuxRunArray* runs) {
    m_selectedRuns = runs ? runs->size() : 0;
}
