/*
 * Counts the usable laser lines, checks indexes and intensities before use, and moves the line
 * table through an archive.
 */
#include "drivers/transport/AotfLaserLines.h"

#include "drivers/transport/DrvHadrel2ControllerDevice.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

LONG CAotfLaserLines::Count(bool channelsAlone) const {
    const auto end = std::find_if(m_lines.begin(), m_lines.end(), [channelsAlone](const SLaserLine& line) {
        // The first gap ends the count even if later lines are filled: with channels 0, 1, -1, 3
        // the result is 2.
        return line.physicalChannel == -1 || (line.wavelength == -1 && !channelsAlone);
    });
    return LONG(end - m_lines.begin());
}

void CAotfLaserLines::CheckIndex(const CString& device, LONG index) const {
    if (index < 0 || index >= kLineCount)
        ThrowDeviceRangeError(device, m_unit, __LINE__, L"LaserLineIndex", index, LONG(0), kLineCount - 1);
}

void CAotfLaserLines::CheckIntensity(const CString& device, LONG value) const {
    // The bounds may be swapped: with 255 and 0, a value of 100 passes and 256 raises the error.
    if (value < std::min(intensityMin, intensityMax) || value > std::max(intensityMin, intensityMax))
        ThrowDeviceRangeError(device, m_unit, __LINE__, L"Intensity", value, intensityMin, intensityMax);
}

void CAotfLaserLines::SerializeLines(CArchive& archive) {
    // Fixed order and number, without a count in the archive.
    for (SLaserLine& line : m_lines) {
        if (archive.IsStoring())
            archive << line.wavelength << line.physicalChannel;
        else
            archive >> line.wavelength >> line.physicalChannel;
    }
}
