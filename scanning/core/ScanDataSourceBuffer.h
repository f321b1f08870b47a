#pragma once
// The frame buffer that the scan engine hands to its scan data source: one data pointer per channel,
// each to an image of lines x pixels per line samples, line after line without padding (a sample is
// one byte up to 8 bits, a 16-bit word above), with the sample width, the scan direction, a controller
// factor and the frame's acquisition time stamp. The engine owns the images; data sources fill them.

#include "platform/DateTime.h"
#include "platform/wintypes.h"

#include <vector>

// Bytes per sample of a sample width: the bits rounded up to whole bytes, at least 1.
constexpr LONG BytesPerSample(LONG bits) {
    return bits <= 8 ? 1 : (bits + 7) / 8;
}

class CScanDataSourceBuffer : public std::vector<unsigned char*> {
public:
    // (bits + 7) / 8.
    LONG GetBytesPerPixel() const { return (m_nBitsPerPixel + 7) / 8; }
    // The current local time.
    void SetTimeStamp() { GetLocalTime(&m_timeStamp); }
    void SetTimeStampFrom(const SYSTEMTIME& time) { m_timeStamp = time; }
    const SYSTEMTIME& GetTimeStamp() const { return m_timeStamp; }

    LONG m_nPixelsPerLine = 0;
    LONG m_nLines = 0;
    LONG m_nScanDirection = 0;
    LONG m_nBitsPerPixel = 1;
    LONG m_nControllerFactor = 1;

private:
    SYSTEMTIME m_timeStamp{};
};

// What takes the lines that a data source stored: the low-level scan hands itself to each Acquire.
class CUpCommunication {
public:
    virtual ~CUpCommunication() = default;
    virtual void LinesArrived(LONG firstLine, LONG lineCount) = 0;
};
