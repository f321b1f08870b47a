// The state-machine board as scan controller: formats, line frequencies, channels, phase, directions
// and trigger lines. The sequencers run continuously once started; a new format or speed halts bank
// 1, reloads the waveforms and re-arms them.

#include "drivers/transport/DrvStateMachineBase.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/transport/StateMachineWaveforms.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

#include <algorithm>
#include <bit>

namespace {

constexpr const wchar_t* kUnit = L"DrvStateMachineBase";
constexpr LONG kLargestLength = 4096;
constexpr LONG kFastSpeed = 800;
constexpr LONG kHighSpeed = 950;
constexpr LONG kXAxis = 1;

constexpr CScanFormat kFormats[] = {{64, 64}, {128, 128}, {256, 256}, {512, 512}, {1024, 1024}, {2048, 2048}};

constexpr CDrvStateMachineBase::CSpeedTableDescription kSpeedTable[] = {
    {220, L"low", 1}, {400, L"medium", 2}, {950, L"high", 3}};

} // namespace

void CDrvStateMachineBase::StartScan() {
    CheckInitialized(false);
    // The limit depends on the format and speed now set, so it is checked at the start and not in
    // SetChannels. At 512 x 512 and speed 950 four channels are allowed, so mask 0x1F with its
    // five bits raises the error; at speed 400 the same mask passes.
    const LONG most = GetMaxChannels(m_formatX, m_formatY, m_speed, 8, 1);
    const LONG count = std::popcount(ULONG(m_channelMask));
    if (count > most)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_CHANNELERROR, kUnit, __LINE__)
                             ->AddParamInt(count)
                             ->AddParamInt(most)
                             ->AddParamInt(m_formatX)
                             ->AddParamInt(m_formatY)
                             ->AddParamInt(m_speed));
    Locked([&](CStateMachineBus& bus) { RunRegisters(bus); });
}

void CDrvStateMachineBase::StopScan() {
    // No register is written, so the sequencers run on after a stop.
    CheckInitialized(false);
}

void CDrvStateMachineBase::TriggerScan() {
    Locked([&](CStateMachineBus& bus) {
        // The three values differ in bit 5 alone, which makes one pulse on it. The last value is
        // the one RunRegisters leaves in register 3, so the bank stays in its run mode.
        for (WORD mode : {0x5F, 0x7F, 0x5F})
            bus.WriteRegisterOf(3, mode);
    });
}

void CDrvStateMachineBase::SetChannels(LONG channelMask) {
    Locked([&](CStateMachineBus& bus) {
        // Stored before the routing, because RouteChannels reads the mask from the member.
        m_channelMask = channelMask;
        RouteChannels(bus);
    });
}

void CDrvStateMachineBase::SetFormat(LONG pixelsPerLine, LONG lines) {
    if (pixelsPerLine == m_formatX && lines == m_formatY)
        return;
    Locked([&](CStateMachineBus& bus) {
        // The format is kept as requested, while the waveforms below are cut to 4096, so GetFormat
        // answers the request and not the loaded size.
        m_formatX = pixelsPerLine;
        m_formatY = lines;
        const LONG x = std::min(pixelsPerLine, kLargestLength);
        const LONG y = std::min(lines, kLargestLength);
        if (x > 0 && y > 0) {
            // Bank 1 is halted while the pixel clock and the frame table change. RunRegisters at
            // the end writes its run mode again.
            bus.WriteRegisterOf(1, 0x17);
            m_loadedX = x;
            SetPixelClock(bus, x);
            LoadFrameWaveform(bus, y, statemachine::kFlybackEntries);
            // Set after the load, because LoadFrameWaveform takes the old park position from
            // m_loadedY. Setting it earlier would start the ramp from the wrong place.
            m_loadedY = y;
        }
        RunRegisters(bus);
    });
}

LONG CDrvStateMachineBase::GetFormat(LONG& pixelsPerLine, LONG& lines) {
    pixelsPerLine = m_formatX;
    lines = m_formatY;
    return 0;
}

void CDrvStateMachineBase::GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels, LONG, LONG) {
    GetStandardFormats(list);
    // With one channel, formats up to 1024 stay at every speed, and 2048 stays if the board has
    // the extended formats. With three channels at speed 950, 1024 and 2048 go and 512 stays; with
    // five channels 512 goes too.
    std::erase_if(list, [&](const CScanFormat& format) {
        const LONG x = format.first;
        if (x == 2048)
            return !(channels == 1 && HasExtendedFormats());
        return channels != 1 && !IsSpeedAvailable(x, speed, channels);
    });
}

bool CDrvStateMachineBase::IsSpeedAvailable(LONG x, LONG frequency, LONG channels) const {
    if (x < 512)
        return true;
    if (x < 1024)
        return !(channels >= 5 && frequency >= kHighSpeed);
    // Reached from 1024 pixels up, where both conditions must hold: three channels at speed 400
    // pass, four at 400 or three at 950 do not.
    return channels < 4 && frequency < kHighSpeed;
}

LONG CDrvStateMachineBase::GetStandardFormats(CScanFormatList& list) {
    list.assign(std::begin(kFormats), std::end(kFormats));
    return LONG(list.size());
}

LONG CDrvStateMachineBase::LimitLinesPerTransfer(LONG limit, LONG& lines, LONG, LONG) {
    lines = limit;
    return lines;
}

LONG CDrvStateMachineBase::GetLineFactor() {
    // The factor grows as speed and line length fall: speed 220 gives 4 at 64 pixels and 2 at 128,
    // speed 400 gives 2 at 64 and 1 at 128.
    if (m_speed < 300 && m_formatX <= 64)
        return 4;
    if ((m_speed < 300 && m_formatX <= 128) || (m_speed < 500 && m_formatX <= 64))
        return 2;
    return 1;
}

LONG CDrvStateMachineBase::GetYLength() {
    constexpr std::pair<LONG, LONG> kFlyback[] = {{1024, 198}, {512, 168}, {256, 149},
                                                  {128, 143},  {64, 116},  {32, 62}};
    // The table runs from large to small, so the first match is the largest bound that fits. 512
    // lines give 512 + 168 = 680 and 100 lines give 100 + 116 = 216; below 32 lines the length is
    // fixed at 200.
    for (const auto& [from, extra] : kFlyback)
        if (m_formatY >= from)
            return m_formatY + extra;
    return 200;
}

void CDrvStateMachineBase::SetScanDirection(LONG mode) {
    // Stored first, because SetSpeed reads the mode when it rebuilds the line table. If no
    // positive speed is set yet, SetSpeed returns at once and the mode waits for the next speed.
    m_scanDirectionMode = mode;
    SetSpeed(m_speed);
}

void CDrvStateMachineBase::SetSpeed(LONG frequency) {
    if (frequency <= 0)
        return;
    CheckInitialized(false);
    if (!IsValidSpeed(frequency))
        throw OutOfRange(__LINE__, L"Speed", frequency, m_speedDevMin, m_speedDevMax);
    // Below this the line table would not fit the frame buffer.
    if (frequency < kLowestLineFrequency)
        throw OutOfRange(__LINE__, L"Speed", frequency, std::max(m_speedDevMin, kLowestLineFrequency),
                         m_speedDevMax);
    // The frequency must match exactly; neighbouring entries are not interpolated, and without a
    // match all four positions are zero.
    const auto entry = std::find_if(m_blankingTable.begin(), m_blankingTable.end(),
                                    [&](const CXBlankingDescription& e) { return e.frequency == frequency; });
    if (entry == m_blankingTable.end()) {
        m_blankingPositions = {};
    } else {
        const auto& [p1, p2, p3, p4] = entry->positions;
        // The fourth position moves to the front: table positions 10, 20, 30, 40 are loaded as 40,
        // 10, 20, 30.
        m_blankingPositions = {p4, p1, p2, p3};
    }
    const bool bidirectional = m_scanDirectionMode == 2;
    Locked([&](CStateMachineBus& bus) {
        LoadLineWaveform(bus, frequency, bidirectional);
        RunRegisters(bus);
    });
    // Taken over after the load, so an error raised on the bus leaves the former speed in place.
    m_speed = frequency;
}

CString CDrvStateMachineBase::GetSpeedName(LONG index) {
    if (!IsValidSpeedIndex(index))
        throw OutOfRange(__LINE__, L"SpeedIndex", index, 0, 2);
    return kSpeedTable[index].name;
}

LONG CDrvStateMachineBase::GetSpeedScanSpeedCode(LONG index) {
    if (!IsValidSpeedIndex(index))
        throw OutOfRange(__LINE__, L"SpeedIndex", index, 0, 2);
    return kSpeedTable[index].code;
}

LONG CDrvStateMachineBase::GetSpeedId(LONG index) {
    if (!IsValidSpeedIndex(index))
        throw OutOfRange(__LINE__, L"SpeedIndex", index, 0, 2);
    // The id of a speed is its line frequency, which lets GetPossibleFormatsForSize pass it on as
    // a frequency.
    return kSpeedTable[index].frequency;
}

void CDrvStateMachineBase::GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG,
                                                     LONG channels, LONG, LONG) {
    // The list filled here holds speeds, not formats. For 1024 pixels and two channels, 220 and
    // 400 can stay and 950 is removed; one channel removes nothing.
    GetDiscreteSpeeds(speeds);
    std::erase_if(speeds, [&](const CDiscreteSpeed& speed) {
        return channels != 1 && !IsSpeedAvailable(pixelsPerLine, speed.id, channels);
    });
}

void CDrvStateMachineBase::GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) {
    speeds.clear();
    for (LONG index = GetFirstSpeedIndex(); index <= GetLastSpeedIndex(); ++index)
        speeds.push_back({GetSpeedId(index), GetSpeedValueAt(index), GetSpeedName(index),
                          GetSpeedScanSpeedCode(index), 0});
}

void CDrvStateMachineBase::SetPhase(LONG phase) {
    constexpr LONG kPhaseDac = 16;
    Locked([&](CStateMachineBus& bus) {
        // The low byte addresses the phase DAC and the low 12 bits of the phase go to bits 8 to
        // 19: phase 0x123 gives the word 0x12310.
        TransferDacWord(bus, kPhaseDac | ((phase & 0xFFF) << 8));
        m_phase = phase;
    });
}

void CDrvStateMachineBase::SetPhaseDevRange(LONG min, LONG max) {
    m_phaseDevMin = min;
    m_phaseDevMax = max;
}

LONG CDrvStateMachineBase::GetMaxActuatorGain(CScanActuator* actuator, LONG speed) {
    if (!actuator)
        return 0;
    const LONG gain = actuator->GetGainDevMax();
    // The quarter applies when both conditions hold: a maximum of 4000 becomes 1000 on the x axis
    // at speed 950, but stays 4000 at speed 400 or on another axis.
    return speed >= kFastSpeed && actuator->GetActuatorAxis() == kXAxis ? gain / 4 : gain;
}

LONG CDrvStateMachineBase::GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG, LONG) {
    const bool fast = speed >= kFastSpeed;
    // The larger side decides, so 256 x 1024 is limited like 1024 x 1024: three channels, or one
    // from speed 800 up.
    if (pixelsPerLine >= 1024 || lines >= 1024)
        return fast ? 1 : 3;
    if (pixelsPerLine >= 512 || lines >= 512)
        return fast ? 4 : 5;
    return 5;
}

LONG CDrvStateMachineBase::GetMaxChannelsNow(LONG bitsPerSample, LONG accumulation) {
    return IsInitialized() ? GetMaxChannels(m_formatX, m_formatY, m_speed, bitsPerSample, accumulation) : 0;
}

LONG CDrvStateMachineBase::GetTriggerInput(LONG input) {
    return Locked([&](CStateMachineBus&) -> LONG {
        const BYTE bit = TriggerQualifierBit(input, eInTrigger1);
        // A qualifier that maps to no input line answers -1, which callers can tell from a line
        // that is off.
        if (!bit)
            return -1;
        return (m_triggerInputs & bit) ? 1 : 0;
    });
}

void CDrvStateMachineBase::GetInputTriggerQualifiers(CTriggerQualifierList& list) {
    // Appended, so entries already in the list stay.
    list.insert(list.end(), {eNoTrigger, eInTrigger2});
}

LONG CDrvStateMachineBase::SetOutputTrigger(LONG input, bool on) {
    const BYTE bit = TriggerQualifierBit(input, eInTrigger1);
    SetTriggerBit(m_triggerInputEnable, bit, on);
    return bit;
}

void CDrvStateMachineBase::GetOutputTriggerQualifiers(CTriggerQualifierList& list) {
    list.insert(list.end(), {eNoTrigger, eOutTrigger1, eOutTrigger2, eOutTrigger3, eOutTrigger4});
}

void CDrvStateMachineBase::SetAotfTriggerOut(LONG output, bool on, bool apply) {
    const BYTE bit = TriggerQualifierBit(output, eOutTrigger1);
    if (!bit)
        return;
    // Without apply the change stays in m_triggerOutputs and goes out with the next call that
    // applies, so several lines can switch in one register write.
    SetTriggerBit(m_triggerOutputs, bit, on);
    if (apply)
        Locked([&](CStateMachineBus& bus) {
            // The trigger lines are the low four bits of control register B. The shutter and AOTF
            // blanking bits above them must survive.
            m_controlB = (m_controlB & ~0xF) | m_triggerOutputs;
            WriteControlB(bus);
        });
}

LONG CDrvStateMachineBase::GetSystemType() {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    // Without a scan control unit the answer is 3, the same as for a unit without a
    // spectrophotometer.
    return unit && unit->GetSpectrophotometer() ? 1 : 3;
}
