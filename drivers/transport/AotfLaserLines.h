#pragma once
// What every scan-head AOTF driver keeps of its modulator: eight laser lines (wavelength and physical
// channel, -1 for none), the intensity of each line in eight value sets and its low intensity within
// the intensity range, with the index and range checks and the rule of which lines count; and the
// blanking switches, whose "SETBLNK" modes the driver sends.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>

class CArchive;

class CAotfLaserLines {
public:
    static constexpr LONG kLineCount = 8;
    struct SLaserLine {
        LONG wavelength = -1;
        LONG physicalChannel = -1;
    };

    explicit CAotfLaserLines(const wchar_t* unit) : m_unit(unit) {}

    // The driver's source name in its errors.
    const wchar_t* Unit() const { return m_unit; }

    // The lines from line 0 up to the first without a channel or, unless channels alone count, without
    // a wavelength.
    LONG Count(bool channelsAlone) const;
    // 0x20009001 ("LaserLineIndex") from the named device outside 0 to 7.
    void CheckIndex(const CString& device, LONG index) const;
    // 0x20009001 ("Intensity") outside the intensity range, whose bounds may come in either order.
    void CheckIntensity(const CString& device, LONG value) const;

    // The lines by checked index.
    SLaserLine& operator[](LONG line) { return m_lines[size_t(line)]; }
    const SLaserLine& operator[](LONG line) const { return m_lines[size_t(line)]; }
    LONG& Intensity(LONG line, LONG valueSet) { return m_intensity[size_t(valueSet)][size_t(line)]; }
    LONG& LowIntensity(LONG line) { return m_lowIntensity[size_t(line)]; }
    // Eight pairs of wavelength and physical channel.
    void SerializeLines(CArchive& archive);

    LONG intensityMin = 0;
    LONG intensityMax = 255;

private:
    const wchar_t* m_unit;
    std::array<SLaserLine, kLineCount> m_lines;
    std::array<std::array<LONG, kLineCount>, kLineCount> m_intensity{};
    std::array<LONG, kLineCount> m_lowIntensity{};
};

// The blanking of the beam: "on" while the electronics blank, "activated" while a scan holds it on,
// "mode set" while a chosen mode leaves the switches silent. Send is called with the "SETBLNK" mode.
class CAotfBlanking {
public:
    // Mode 1 unless already on or a mode is set; holds it until Release.
    template <class Send> void Activate(Send&& send) {
        if (m_activated)
            return;
        if (!m_on && !m_modeSet) {
            m_on = true;
            send(1);
        }
        m_activated = true;
    }
    // Mode 2 unless already on or a mode is set.
    template <class Send> void SwitchOn(Send&& send) {
        if (m_on || m_modeSet)
            return;
        m_on = true;
        send(2);
    }
    // Mode 0 while on.
    template <class Send> void SwitchOff(Send&& send) {
        if (!m_on)
            return;
        send(0);
        m_on = false;
    }
    // First true: mode 4 with the second, else 0, and the switches fall silent; first false: mode 1
    // with the second, else 2, and they speak again.
    template <class Send> void SetMode(bool first, bool second, Send&& send) {
        if (first)
            send(second ? 4 : 0);
        else
            send(second ? 1 : 2);
        m_modeSet = first;
    }
    void Release() { m_activated = false; }

    bool IsOn() const { return m_on; }
    bool IsActivated() const { return m_activated; }

private:
    bool m_on = false;
    bool m_modeSet = false;
    bool m_activated = false;
};
