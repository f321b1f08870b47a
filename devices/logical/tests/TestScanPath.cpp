/*
 * Implements the longer calls of the scan-path drivers. The galvo records its commands and keeps
 * the values for its getters. The data source hands an acquisition to its delivery object,
 * together with a callback that finds each block inside the test's frame. The controller works out
 * line, channel and trigger answers from one memory size and from its arguments or stored state,
 * so a test can predict them by hand.
 */
#include "devices/logical/tests/TestScanPath.h"

#include "devices/logical/ScanActuator.h"

#include <algorithm>
#include <string>

IMPLEMENT_SERIAL(CTestDataSourceDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestGalvoDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestScanCtrlDriver, CPhysicalDevice, 0)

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
    // Replaces the ranges only. A gain or offset already set is not clamped to them, while one not
    // yet set follows the new device minimum.
    m_ranges = ranges;
}

void CTestDataSourceDriver::Acquire(WORD frame, bool accumulate, CUpCommunication* target) {
    // The callback captures this and returns a pointer into m_frame, so the driver must stay
    // alive, and the frame must not be reallocated, while a delivery may still read the block.
    m_delivery.Acquire(frame, accumulate, target, [this](const CScanDataDelivery::SBlock& block) {
        const LONG first = block.first;
        if (m_onBlock)
            m_onBlock(first);
        const CScanDataSourceBuffer* buffer = m_delivery.GetBuffer();
        const size_t lineBytes =
            size_t(buffer->m_nPixelsPerLine) * size_t(BytesPerSample(buffer->m_nBitsPerPixel));
        // With 512 pixels of 2 bytes a line takes 1024 bytes, so a block whose first line is 16
        // starts at byte 16384. m_frame must reach to the end of the last block requested.
        return m_frame.data() + size_t(first) * lineBytes;
    });
}

bool CTestDataSourceDriver::GetPixelFormats(std::vector<LONG>& formats) {
    formats = {8, 12};
    // The list is filled either way. The result is false only while m_bits is 8, so false does not
    // mean that there are no formats.
    return m_bits != 8;
}

void CTestDataSourceDriver::GetBurstModes(CBurstModeList& modes) {
    modes = {{0, L"No Burst"}, {1, L"Frame Burst"}, {2, L"Complete Burst"}, {3, L"Free Ratio Burst"}};
}

void CTestDataSourceDriver::SetChannelSelection(const CLineMuxRunArray* runs) {
    // Keeps the number of runs and not the pointer, so the array need not outlive the call. Null
    // counts as 0, like an empty array.
    m_selectedRuns = runs ? runs->size() : 0;
}

namespace {

constexpr LONG kControllerMemory = 1 << 24;

} // namespace

LONG CTestScanCtrlDriver::GetFormat(LONG& pixelsPerLine, LONG& lines) {
    pixelsPerLine = m_format.first;
    lines = m_format.second;
    return 0;
}

LONG CTestScanCtrlDriver::GetStandardFormats(CScanFormatList& list) {
    list.clear();
    // Doubling from 64 to 2048 yields six square formats, so the method returns 6.
    for (LONG size = 64; size <= 2048; size *= 2)
        list.emplace_back(size, size);
    return LONG(list.size());
}

LONG CTestScanCtrlDriver::LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample,
                                                LONG channels) {
    const LONG lineBytes = BytesPerSample(bitsPerSample) * pixelsPerLine * channels;
    // 2048 pixels of 2 bytes in 8 channels make 32768 bytes per line, so a request for 1000 lines
    // is cut to 512. The inner max prevents a division by zero when the pixel or channel count is
    // 0.
    lines =
        std::clamp(std::min(lines, kControllerMemory / std::max(lineBytes, LONG(1))), LONG(1), LONG(32000));
    return lines;
}

bool CTestScanCtrlDriver::IsBidirectionalPossible(LONG /*bitsPerSample*/, LONG /*channels*/,
                                                  LONG /*pixelsPerLine*/, LONG speedCode) {
    return speedCode >= 400;
}

CString CTestScanCtrlDriver::GetSpeedName(LONG index) {
    // The trailing space belongs to the name: index 1 gives "Speed 200 ", and comparisons have to
    // include it.
    return CString((L"Speed " + std::to_wstring(GetSpeedId(index)) + L" ").c_str());
}

void CTestScanCtrlDriver::GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) {
    speeds.clear();
    for (LONG index = GetFirstSpeedIndex(); index <= GetLastSpeedIndex(); ++index)
        speeds.push_back({GetSpeedId(index), GetSpeedValueAt(index), GetSpeedName(index),
                          GetSpeedScanSpeedCode(index), 0});
}

LONG CTestScanCtrlDriver::GetMaxActuatorGain(CScanActuator* actuator, LONG /*speedCode*/) {
    // The actuator is dereferenced and must not be null; the speed has no influence.
    return actuator->GetGainDevMax();
}

LONG CTestScanCtrlDriver::GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speedCode, LONG bitsPerSample,
                                         LONG /*direction*/) {
    const LONG frameBytes = std::max(BytesPerSample(bitsPerSample) * pixelsPerLine * lines, LONG(1));
    // A frame of 2048 x 2048 samples of 2 bytes takes 8 MiB and leaves room for 2 channels. A
    // small frame is capped at 8, or at 3 from speed code 400 up, and a frame above 16 MiB gives
    // 0.
    const LONG channels = std::min(LONG(8), kControllerMemory / frameBytes);
    return speedCode >= 400 ? std::min(channels, LONG(3)) : channels;
}

LONG CTestScanCtrlDriver::GetMaxChannelsNow(LONG bitsPerSample, LONG direction) {
    // Before initialization no channel is offered, whatever the format. Afterwards the stored
    // format and speed decide.
    if (!IsInitialized())
        return 0;
    return GetMaxChannels(m_format.first, m_format.second, m_speed, bitsPerSample, direction);
}

LONG CTestScanCtrlDriver::GetTriggerInput(LONG qualifier) {
    // Both inputs mirror the one armed flag as 1 or 0; -1 marks a qualifier that is not an input.
    return qualifier == eInTrigger3 || qualifier == eInTrigger4 ? (m_armed ? 1 : 0) : -1;
}

LONG CTestScanCtrlDriver::SetOutputTrigger(LONG qualifier, bool on) {
    if (qualifier < eOutTrigger1 || qualifier > eOutTrigger4)
        return 0;
    // The bit is the distance from eOutTrigger1, which relies on the four output qualifiers being
    // consecutive. A distance of 2 gives bit value 4. The same value is returned for on and off,
    // and 0 is left to mean an unknown output.
    const LONG bit = 1 << (qualifier - eOutTrigger1);
    m_outputs = on ? (m_outputs | bit) : (m_outputs & ~bit);
    return bit;
}

void CTestScanCtrlDriver::GetOutputTriggerQualifiers(CTriggerQualifierList& list) {
    list = {eOutTrigger1, eOutTrigger2, eOutTrigger3, eOutTrigger4};
}
