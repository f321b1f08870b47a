#include "devices/logical/tests/TestScanPath.h"

#include <string>

IMPLEMENT_SERIAL(CTestDataSourceDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestGalvoDriver, CPhysicalDevice, 0)

void CTestGalvoDriver::Activate() {
    m_calls.push_back("Activate");
    m_active = true;
}

void CTestGalvoDriver::Deactivate() {
    m_calls.push_back("Deactivate");
    m_active = false;
}

void CTestGalvoDriver::SetGain(LONG gain) {
    m_calls.push_back("SetGain " + std::to_string(gain));
    m_gain = gain;
}

void CTestGalvoDriver::SetOffset(LONG offset) {
    m_calls.push_back("SetOffset " + std::to_string(offset));
    m_offset = offset;
}

void CTestGalvoDriver::SetRanges(const SScanActuatorRanges& ranges) {
    m_calls.push_back("SetRanges");
    m_ranges = ranges;
}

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
