#pragma once
// The second generation of the state-machine board: it acquires through the frame grabber. It sends
// the grabber the format that the scan format, the channels and the samples per pixel make, pauses the
// grabber around channel changes, marks the end of every line of the grabber memory with a sentinel
// word, paces software triggers to at least one frame time, offers 2048-pixel formats from board
// revision 3 and gates its frame waveform a little longer.

#include "drivers/transport/DrvStateMachineGeneration.h"

#include <atomic>
#include <chrono>
#include <functional>

class CDrvStateMachineV2 : public CDrvStateMachineGeneration<IDrvStateMachineV2> {
    DECLARE_SERIAL(CDrvStateMachineV2)
public:
    static constexpr WORD kLineSentinel = 0x4711;
    // The most 1 ms sleeps a trigger waits for the frame time.
    static constexpr int kMostTriggerSleeps = 250;

    // How triggers are paced; the steady clock and sleeps of the calling thread unless a test says
    // otherwise.
    struct STriggerClock {
        std::function<std::chrono::steady_clock::time_point()> now;
        std::function<void(std::chrono::milliseconds)> sleep;
    };

    CDrvStateMachineV2();

    void SetTriggerClock(STriggerClock clock);

    bool HasExtendedFormats() const override { return GetRevision() >= 3; }
    size_t BuildFrameWaveform(LONG lines, LONG flyback, LONG a, LONG b) override;

    // IDrvScanCtrlDevice.
    void StartScan() override;
    void StopScan() override;
    // The first trigger after StartScan at once; each later one when a frame time has passed since the
    // one before, or after the most sleeps.
    void TriggerScan() override;
    void SetChannels(LONG channelMask) override;
    void SetFormat(LONG pixelsPerLine, LONG lines) override;
    // Only a new mode reloads the line waveform.
    void SetScanDirection(LONG mode) override;
    void PresetScanDirection(LONG mode) override { SetScanDirection(mode); }
    void GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels, LONG, LONG) override;
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG lines, LONG channels,
                                   LONG, LONG) override;
    LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG, LONG) override;

private:
    // Whether a scan of that width is offered at that line frequency with that many channels, as a
    // format (formats true) or as a speed.
    bool Offers(LONG pixelsPerLine, LONG frequency, LONG channels, bool formats) const;
    // The samples per line that the grabber takes, 0 while the format, the channels or the samples per
    // pixel are not all positive; and the lines.
    struct SGrabberFormat {
        int64_t width;
        LONG lines;
    };
    SGrabberFormat GrabberFormat();
    void UpdateGrabberFormat();
    void MarkLineEnds();

    std::atomic<bool> m_acquiring{false};
    bool m_triggerArmed = false;
    STriggerClock m_clock;
    std::chrono::steady_clock::time_point m_lastTrigger;
};
