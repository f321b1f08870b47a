#include "drivers/transport/DrvStateMachineV2.h"

#include "drivers/transport/StateMachineGrabber.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <thread>

IMPLEMENT_SERIAL(CDrvStateMachineV2, CDrvStateMachineBase, 1)

namespace {

constexpr LONG kHighSpeed = 950;
constexpr LONG kFastSpeed = 800;
constexpr LONG kMediumSpeed = 400;

CDrvStateMachineV2::STriggerClock ThreadClock() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}

} // namespace

CDrvStateMachineV2::CDrvStateMachineV2()
    : CDrvStateMachineGeneration(L"State Machine V2", L"DrvStateMachineV2"), m_clock(ThreadClock()),
      m_lastTrigger(m_clock.now()) {}

void CDrvStateMachineV2::SetTriggerClock(STriggerClock clock) {
    m_clock = std::move(clock);
    m_lastTrigger = m_clock.now();
}

size_t CDrvStateMachineV2::BuildFrameWaveform(LONG lines, LONG flyback, LONG, LONG) {
    return BuildFrameTable(lines, flyback, statemachine::EFrameGates::kSecondGeneration);
}

void CDrvStateMachineV2::StartScan() {
    CDrvStateMachineBase::StartScan();
    m_acquiring = true;
    m_triggerArmed = false;
}

void CDrvStateMachineV2::StopScan() {
    m_acquiring = false;
    CDrvStateMachineBase::StopScan();
}

void CDrvStateMachineV2::TriggerScan() {
    const double speed = double(GetSpeed()) * (GetScanDirection() == 2 ? 2.0 : 1.0);
    const std::chrono::duration<double> frameTime(double(GetYLength()) / speed);
    if (!m_triggerArmed) {
        m_triggerArmed = true;
    } else {
        for (int sleeps = 0; sleeps < kMostTriggerSleeps && m_clock.now() - m_lastTrigger < frameTime;
             ++sleeps)
            m_clock.sleep(std::chrono::milliseconds(1));
    }
    m_lastTrigger = m_clock.now();
    CDrvStateMachineBase::TriggerScan();
}

void CDrvStateMachineV2::SetChannels(LONG channelMask) {
    CSharedGrabber& grabber = CSharedGrabber::Instance();
    const bool acquiring = m_acquiring;
    if (acquiring)
        grabber.DisableAcquisition();
    CDrvStateMachineBase::SetChannels(channelMask);
    UpdateGrabberFormat();
    if (acquiring)
        grabber.EnableAcquisition();
    MarkLineEnds();
}

void CDrvStateMachineV2::SetFormat(LONG pixelsPerLine, LONG lines) {
    CDrvStateMachineBase::SetFormat(pixelsPerLine, lines);
    UpdateGrabberFormat();
}

void CDrvStateMachineV2::SetScanDirection(LONG mode) {
    if (mode != GetScanDirection())
        CDrvStateMachineBase::SetScanDirection(mode);
}

CDrvStateMachineV2::SGrabberFormat CDrvStateMachineV2::GrabberFormat() {
    LONG x = 0;
    LONG y = 0;
    GetFormat(x, y);
    const int64_t samples = GetLineFactor();
    const int64_t channels = std::popcount(ULONG(GetChannelMask()));
    if (x <= 0 || y <= 0 || samples <= 0 || channels <= 0)
        return {0, y};
    return {samples * x * channels, y};
}

void CDrvStateMachineV2::UpdateGrabberFormat() {
    const auto [width, lines] = GrabberFormat();
    // The grabber takes its width as a 32-bit number.
    if (width > 0 && width <= std::numeric_limits<LONG>::max())
        CSharedGrabber::Instance().UpdateFormat(LONG(width), lines);
}

void CDrvStateMachineV2::MarkLineEnds() {
    const auto [width, lines] = GrabberFormat();
    const int64_t lineBytes = 2 * (width / 2);
    if (lineBytes > 0)
        CSharedGrabber::Instance().MarkLineEnds(size_t(lineBytes), lines, kLineSentinel);
}

bool CDrvStateMachineV2::Offers(LONG pixelsPerLine, LONG frequency, LONG channels, bool formats) const {
    if (pixelsPerLine < 512)
        return true;
    switch (pixelsPerLine) {
    case 512:
        return !(channels >= 5 && frequency >= kHighSpeed);
    case 1024:
        return channels < 4 && frequency < kHighSpeed;
    case 2048:
        return channels <= 1 && frequency < kMediumSpeed && (!formats || HasExtendedFormats());
    default:
        return false;
    }
}

void CDrvStateMachineV2::GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels, LONG, LONG) {
    GetStandardFormats(list);
    std::erase_if(list,
                  [&](const CScanFormat& format) { return !Offers(format.first, speed, channels, true); });
}

void CDrvStateMachineV2::GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG,
                                                   LONG channels, LONG, LONG) {
    GetDiscreteSpeeds(speeds);
    std::erase_if(speeds, [&](const CDiscreteSpeed& speed) {
        return !Offers(pixelsPerLine, speed.id, channels, false);
    });
}

LONG CDrvStateMachineV2::GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG, LONG) {
    const bool fast = speed >= kFastSpeed;
    if (pixelsPerLine >= 2048 || lines >= 2048)
        return 1;
    if (pixelsPerLine == 1024 || lines == 1024)
        return fast ? 1 : 3;
    if (pixelsPerLine >= 512 || lines >= 512)
        return fast ? 4 : 5;
    return 5;
}
