// The register services of the state-machine board for its sub-devices, the register defaults and the
// waveform loaders: shutter and AOTF lines, photomultiplier, pinhole and AOTF DACs, the three
// galvanometer channels behind the serial DAC, and the stepper motors behind the serial motor lines.

#include "drivers/transport/DrvStateMachineBase.h"

#include "drivers/transport/StateMachineWaveforms.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr const wchar_t* kUnit = L"DrvStateMachineBase";
constexpr WORD kControlA = 4;
constexpr WORD kControlB = 5;
constexpr WORD kBankModeLine = 1;
constexpr WORD kHalt = 0x17;
constexpr WORD kFrameBank = 3;
constexpr WORD kLineBank = 1;
constexpr WORD kSequencerBank = 2;
constexpr WORD kParkOutput = 2;
constexpr LONG kSecondFrameTable = 0x8000;
constexpr WORD kIndexedOutputs = 14;
constexpr WORD kStatusRegister = 24;
constexpr LONG kPinholeOutput = 7;
constexpr LONG kAotfChannels = 8;
constexpr LONG kFirstAotfOutput = 8;
constexpr LONG kReferenceReads = 20;

// Control register A.
constexpr LONG kMotorData = 1 << 8;
constexpr LONG kMotorSelect = 1 << 9;
constexpr LONG kMotorClock = 1 << 10;
// The DAC data line is inverted: this bit is set to send a 0.
constexpr LONG kDacDataInverted = 1 << 11;
constexpr LONG kDacLoad = 1 << 12;
constexpr LONG kDacClock = 1 << 13;
constexpr LONG kGalvoEnable = 1 << 14;

// Serial DAC word fields.
constexpr LONG kSubDacShift = 6;
constexpr LONG kValueShift = 8;
// The three flags are bit numbers, unlike the masks of control register A above. UpdateChannelWord
// shifts them into masks before it calls SetBit, which takes a mask.
constexpr LONG kFlag20 = 20;
constexpr LONG kFlag21 = 21;
constexpr LONG kFlag22 = 22;

void SetBit(LONG& word, LONG bit, bool on) {
    word = on ? (word | bit) : (word & ~bit);
}

} // namespace

CLErrorPtr CDrvStateMachineBase::OutOfRange(int line, const wchar_t* what, LONG value, LONG min,
                                            LONG max) const {
    // Builds the error and leaves the throw to the caller, so the line in the message is the one
    // where the check failed.
    return CLErrorPtr(CLMessageManager::GetInstance()
                          ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, line)
                          ->AddParam(GetName())
                          ->AddParam(what)
                          ->AddParamInt(value)
                          ->AddParamInt(min)
                          ->AddParamInt(max));
}

void CDrvStateMachineBase::CheckChannel(LONG channel, LONG count, const wchar_t* what, int line) const {
    // The message names the last valid channel, not the count: for eight AOTF channels the range
    // reads 0 to 7.
    if (channel < 0 || channel >= count)
        throw OutOfRange(line, what, channel, 0, count - 1);
}

void CDrvStateMachineBase::WaitMs(LONG milliseconds) const {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- registers --------------------------------------------------------------------------------------

void CDrvStateMachineBase::WriteControlA(CStateMachineBus& bus) {
    // The member mirrors the register and goes out whole. Code that changes one line must change
    // its bit in the member, or the next write would undo it.
    bus.WriteRegisterOf(kControlA, WORD(m_controlA));
}

void CDrvStateMachineBase::WriteControlB(CStateMachineBus& bus) {
    bus.WriteRegisterOf(kControlB, WORD(m_controlB));
}

void CDrvStateMachineBase::WriteRegister14(CStateMachineBus& bus, LONG index, LONG value) {
    // The high byte comes from the sequencer word of the same index, so the program must have been
    // built before any output is set. A sequencer word 0x1234 and a value of 0x80 send 0x1280.
    const WORD high = WORD(m_sequencer[size_t(index)] & 0xFF00);
    bus.WriteIndexedWithStatus(kIndexedOutputs, WORD(index), WORD(high | (value & 0xFF)));
}

void CDrvStateMachineBase::RunRegisters(CStateMachineBus& bus) {
    // Bit 7 selects bidirectional scanning and must match the line table last loaded, hence the
    // loaded flag and not the requested mode.
    bus.WriteRegisterOf(1, m_loadedBidirectional ? 0xBF : 0x3F);
    bus.WriteRegisterOf(2, 0x1F);
    // Register 3 is written twice so that bit 2 goes from low to high after the other two banks
    // have their run modes.
    bus.WriteRegisterOf(3, 0x5B);
    bus.WriteRegisterOf(3, 0x5F);
}

void CDrvStateMachineBase::LoadRegisterDefaults(CStateMachineBus& bus) {
    // Clears bits 2 to 4, the three lines of SetShutterLineA, and sets bits 1 and 5. The motor and
    // DAC bits keep their state.
    m_controlA = (m_controlA & ~0x1C) | 0x22;
    WriteControlA(bus);
    // Sets bits 8 to 14, which include both AOTF blanking lines. Bit 15, the second line of
    // SetShutterLineB, is left as it was.
    m_controlB |= 0x7F00;
    WriteControlB(bus);
    // SetPmtOffset writes 255 minus its value to these outputs, so 128 equals an offset of 127,
    // the middle of the range.
    for (WORD output = 0; output < 8; ++output)
        bus.WriteIndexed(kStatusRegister, output, 128);
    m_loadedBidirectional = false;
    // Later loads start from these values: the frame load takes its park position from m_loadedY,
    // and the line load its pixel clock from m_loadedX.
    m_loadedX = m_loadedY = 512;
    m_speedRangeCode = 1;
    LoadSequencerProgram(bus, statemachine::kSequencerCount);
}

void CDrvStateMachineBase::LoadGalvoDefaults(CStateMachineBus& bus) {
    // Zero goes to both gain sub-DACs of each channel before the offsets move. These calls also
    // give each cached word its first flags: flag 20 on channel 0 alone, flag 21 off and flag 22
    // on everywhere.
    for (LONG channel = 0; channel < kGalvoChannels; ++channel) {
        const LONG flag20 = channel == 0 ? 1 : 0;
        UpdateChannelWord(bus, channel, 1, 0, flag20, 0, 1);
        UpdateChannelWord(bus, channel, 3, 0, flag20, 0, 1);
    }
    for (LONG channel = 0; channel < kGalvoChannels; ++channel) {
        // The third channel starts disabled, so SendGain sends it zero until EnableGalvo is
        // called.
        m_galvos[size_t(channel)].enable = channel < 2 ? 1 : 0;
        SendGain(bus, channel);
    }
    for (LONG channel = 0; channel < kGalvoChannels; ++channel) {
        // 2048 is the middle of the 12-bit range. Each channel takes its offset on sub-DACs 2 and
        // 0.
        m_galvos[size_t(channel)].offset = 2048;
        UpdateChannelWord(bus, channel, 2, 2048, kUnchanged, kUnchanged, kUnchanged);
        UpdateChannelWord(bus, channel, 0, 2048, kUnchanged, kUnchanged, kUnchanged);
    }
    for (LONG channel = 0; channel < kGalvoChannels; ++channel) {
        m_galvos[size_t(channel)].gain = 0;
        SendGain(bus, channel);
    }
    // This pair of flags is the one LoadLineWaveform sets for speed range code 1, the code
    // LoadRegisterDefaults stores.
    SetGalvoFlag(bus, kFlag21, false);
    SetGalvoFlag(bus, kFlag20, true);
    // The enable bit goes out last, when the gains are zero and the offsets centred.
    m_controlA |= kGalvoEnable;
    WriteControlA(bus);
}

void CDrvStateMachineBase::RouteChannels(CStateMachineBus& bus) {
    LONG count = 0;
    // The number of each active channel is spread over three registers, one bit of the number in
    // each, with the first channel at bit 6 and later ones below it. Mask 0x12 selects channels 1
    // and 4: channel 1 sets bit 6 in the first plane (0xC0), channel 4 sets bit 5 in the third
    // (0xA0), and the second stays 0x80.
    std::array<WORD, 3> routing = {0x80, 0x80, 0x80};
    for (LONG channel = 0; channel < 5; ++channel) {
        if (!(m_channelMask & (1 << channel)))
            continue;
        const LONG position = 6 - count++;
        for (size_t plane = 0; plane < routing.size(); ++plane)
            if (channel & (1 << plane))
                routing[plane] = WORD(routing[plane] | (1 << position));
    }
    // The count goes out as a negative offset from 16 in a 16-bit word: two channels give 0xFFF2,
    // none gives 0xFFF0.
    bus.WriteRegisterOf(6, WORD(count - 16));
    for (size_t plane = 0; plane < routing.size(); ++plane)
        bus.WriteRegisterOf(WORD(17 + plane), routing[plane]);
}

// ---- waveforms --------------------------------------------------------------------------------------

size_t CDrvStateMachineBase::BuildFrameWaveform(LONG lines, LONG flyback, LONG, LONG) {
    return BuildFrameTable(lines, flyback, statemachine::EFrameGates::kFirstGeneration);
}

size_t CDrvStateMachineBase::BuildFrameTable(LONG lines, LONG flyback, statemachine::EFrameGates gates) {
    // The table lands in m_frameBuffer, which the second frame table and the line table also use,
    // so it must be written to the board before the next build. The result is the number of words
    // to write.
    return statemachine::BuildFrameWaveform(m_frameBuffer, m_gateA, m_gateB, lines, flyback, gates);
}

void CDrvStateMachineBase::WriteParkRamp(CStateMachineBus& bus, LONG from, LONG to) {
    const LONG step = from <= to ? 1 : -1;
    if ((to - from) * step < 0)
        return;
    // Both ends are written, one value at a time: 2050 to 2048 sends 2050, 2049 and 2048. Equal
    // ends send a single value.
    for (LONG value = from;; value += step) {
        bus.WriteDirect(kFrameBank, kParkOutput, WORD(value));
        if (value == to)
            break;
    }
}

void CDrvStateMachineBase::LoadFrameWaveform(CStateMachineBus& bus, LONG lines, LONG flyback) {
    constexpr LONG kCentre = 2048;
    // Still the park position of the format loaded before. The output is led from there to the
    // centre in single steps before the table changes, and from the centre to the new park
    // position afterwards, so that it does not jump. Park values below the centre get no ramp.
    const LONG parked = statemachine::ParkValue(m_loadedY);
    if (parked >= kCentre)
        WriteParkRamp(bus, parked, kCentre);
    const size_t length = BuildFrameWaveform(lines, flyback, 0, 0);
    bus.WriteRam(kFrameBank, 0, std::span<const WORD>(m_frameBuffer.data(), length));
    // Built after the first table has been written out, because it overwrites the same buffer. It
    // goes to its own half of the bank's address range.
    const size_t second = statemachine::BuildFrameWaveformB(m_frameBuffer, lines, flyback);
    bus.WriteRam(kFrameBank, kSecondFrameTable, std::span<const WORD>(m_frameBuffer.data(), second));
    const LONG park = statemachine::ParkValue(lines);
    if (park >= kCentre)
        WriteParkRamp(bus, kCentre, park);
}

void CDrvStateMachineBase::LoadLineWaveform(CStateMachineBus& bus, LONG frequency, bool bidirectional) {
    // Checked before anything changes, so a zero frequency leaves the loaded table, the flags and
    // the gain as they were.
    if (frequency == 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorCritical(E_DIVBYZERO, kUnit, __LINE__)
                             ->AddParam(GetClassName())
                             ->AddParam(GetName()));
    m_loadedBidirectional = bidirectional;
    m_loadedFrequency = frequency;
    // The bank stays halted when this method returns; the caller must follow with RunRegisters, as
    // SetSpeed does.
    bus.WriteRegisterOf(kBankModeLine, kHalt);
    // The gain of channel 0 is held at zero while its flags and the line table change, and is put
    // back at the end.
    const LONG kept = m_galvos[0].gain;
    m_galvos[0].gain = 0;
    SendGain(bus, 0);
    m_speedRangeCode = statemachine::SpeedRangeCode(frequency);
    // Range code 0 sets both flags, code 1 sets flag 20 alone and code 2 clears both.
    SetGalvoFlag(bus, kFlag20, m_speedRangeCode != 2);
    SetGalvoFlag(bus, kFlag21, m_speedRangeCode == 0);
    // The sample count depends on the frequency, and the table must fit m_frameBuffer. SetSpeed
    // ensures this by refusing frequencies below kLowestLineFrequency.
    const LONG samples = statemachine::LineSamples(frequency);
    statemachine::BuildLineTable(m_frameBuffer, samples, statemachine::kLineTriggers, bidirectional,
                                 m_blankingPositions);
    bus.WriteRam(kLineBank, 0, std::span<const WORD>(m_frameBuffer.data(), size_t(samples)));
    // The line length is the same, but the dividers also depend on the speed range code, which may
    // have changed above.
    SetPixelClock(bus, m_loadedX);
    m_galvos[0].gain = kept;
    // Needed even for an unchanged gain, since SetGalvoFlag sends zero to one of the gain
    // sub-DACs.
    SendGain(bus, 0);
}

void CDrvStateMachineBase::SetPixelClock(CStateMachineBus& bus, LONG length) {
    const auto [register15, register16] = statemachine::PixelClockDividers(length, m_speedRangeCode);
    bus.WriteRegisterOf(15, register15);
    bus.WriteRegisterOf(16, register16);
}

void CDrvStateMachineBase::LoadSequencerProgram(CStateMachineBus& bus, LONG count) {
    statemachine::BuildSequencerProgram(m_sequencer, count);
    // One word more than count is written, so m_sequencer must hold count + 1 words.
    bus.WriteRam(kSequencerBank, 0, std::span<const WORD>(m_sequencer.data(), size_t(count + 1)));
    WaitMs(1);
}

// ---- shutters, DACs, AOTF lines ------------------------------------------------------------------------

void CDrvStateMachineBase::SetShutterLineA(LONG line, bool on) {
    Locked([&](CStateMachineBus& bus) {
        if (line >= 0 && line <= 2)
            SetBit(m_controlA, 1 << (2 + line), on);
        WriteControlA(bus);
    });
}

void CDrvStateMachineBase::SetShutterLineB(LONG line, bool on) {
    Locked([&](CStateMachineBus& bus) {
        if (line == 1)
            SetBit(m_controlB, 1 << 4, on);
        else if (line == 2)
            SetBit(m_controlB, 1 << 15, on);
        WriteControlB(bus);
    });
}

void CDrvStateMachineBase::SetPmtHighVoltage(LONG channel, LONG value) {
    // The mask keeps the index within the 16 indexed outputs. SetPinhole uses index 7 and
    // SetAotfIntensity uses 8 to 15 of the same set.
    Locked([&](CStateMachineBus& bus) { WriteRegister14(bus, channel & 15, value); });
}

void CDrvStateMachineBase::SetPmtOffset(LONG channel, LONG value) {
    Locked([&](CStateMachineBus& bus) {
        // The output is inverted: offset 0 sends 255 and offset 255 sends 0.
        bus.WriteIndexed(kStatusRegister, WORD(channel), WORD((255 - value) & 0xFF));
    });
}

void CDrvStateMachineBase::SetPinhole(LONG value) {
    Locked([&](CStateMachineBus& bus) {
        // Inverted on the way out, while m_pinhole keeps the value as the caller gave it.
        WriteRegister14(bus, kPinholeOutput, 255 - value);
        m_pinhole = value;
    });
}

void CDrvStateMachineBase::SetAotfIntensity(LONG channel, LONG value) {
    CheckChannel(channel, kAotfChannels, L"AotfChannel", __LINE__);
    // AOTF channels 0 to 7 are the indexed outputs 8 to 15.
    Locked([&](CStateMachineBus& bus) { WriteRegister14(bus, channel + kFirstAotfOutput, value); });
}

void CDrvStateMachineBase::SetAotfBlankingA(bool on) {
    Locked([&](CStateMachineBus& bus) {
        SetBit(m_controlB, 1 << 8, on);
        WriteControlB(bus);
        // Follows the register write, so an error on the bus leaves the former state on record.
        m_aotfBlankingA = on;
    });
}

void CDrvStateMachineBase::SetAotfBlankingB(bool on) {
    Locked([&](CStateMachineBus& bus) {
        SetBit(m_controlB, 1 << 9, on);
        WriteControlB(bus);
        m_aotfBlankingB = on;
    });
}

// ---- galvanometers ----------------------------------------------------------------------------------

void CDrvStateMachineBase::TransferDacWord(CStateMachineBus& bus, LONG word) {
    // The register is selected once and then written repeatedly, so nothing else may select a
    // register until the word is out. Callers therefore hold the bus lock.
    bus.SelectRegister(kControlA);
    // 24 bits go out, highest first. Each bit takes two writes: data with the clock low, then the
    // same data with the clock high, so the data line is settled when the clock rises.
    for (LONG bit = 23; bit >= 0; --bit) {
        m_controlA &= ~(kDacDataInverted | kDacClock);
        if (!(word & (1 << bit)))
            m_controlA |= kDacDataInverted;
        bus.WriteRegister(WORD(m_controlA));
        m_controlA |= kDacClock;
        bus.WriteRegister(WORD(m_controlA));
    }
    // One pulse on the load line hands the shifted word over and leaves the line low for the next
    // transfer.
    for (bool load : {false, true, false}) {
        SetBit(m_controlA, kDacLoad, load);
        bus.WriteRegister(WORD(m_controlA));
    }
}

void CDrvStateMachineBase::UpdateChannelWord(CStateMachineBus& bus, LONG channel, LONG subDac, LONG value,
                                             LONG flag20, LONG flag21, LONG flag22) {
    // The cached word carries the fields from call to call, so a field passed as kUnchanged is
    // sent again with its last value. Channel 1, sub-DAC 2 and value 2048 give 0x01 + 0x80 +
    // 0x80000 = 0x80081, plus the flags already set.
    LONG& word = m_galvos[size_t(channel)].word;
    word = (word & ~0x3F) | channel;
    if (subDac != kUnchanged)
        word = (word & ~(3 << kSubDacShift)) | ((subDac & 3) << kSubDacShift);
    if (value != kUnchanged)
        word = (word & ~(0xFFF << kValueShift)) | ((value & 0xFFF) << kValueShift);
    for (const auto& [flag, bit] : {std::pair{flag20, kFlag20}, {flag21, kFlag21}, {flag22, kFlag22}})
        if (flag != kUnchanged)
            SetBit(word, 1 << bit, flag != 0);
    TransferDacWord(bus, word);
}

void CDrvStateMachineBase::SendGain(CStateMachineBus& bus, LONG channel) {
    const CGalvoChannel& galvo = m_galvos[size_t(channel)];
    // A disabled channel sends zero but keeps its gain, so EnableGalvo can restore it without a
    // new value.
    const LONG value = galvo.enable * galvo.gain;
    UpdateChannelWord(bus, channel, 3, value, kUnchanged, kUnchanged, kUnchanged);
    UpdateChannelWord(bus, channel, 1, value, kUnchanged, kUnchanged, kUnchanged);
}

void CDrvStateMachineBase::SetGalvoFlag(CStateMachineBus& bus, LONG flag, bool on) {
    const bool set = (m_galvos[0].word >> flag) & 1;
    // Flag 20 is not sent again when it already has the wanted state; flag 21 is sent every time.
    if (flag == kFlag20 && set == on)
        return;
    // The flags travel in a DAC word, here one with value 0 for sub-DAC 1 of channel 0. That gain
    // is zero afterwards, so a caller with a gain in use must call SendGain next.
    UpdateChannelWord(bus, 0, 1, 0, flag == kFlag20 ? LONG(on) : kUnchanged,
                      flag == kFlag21 ? LONG(on) : kUnchanged, kUnchanged);
}

void CDrvStateMachineBase::EnableGalvo(LONG channel) {
    CheckChannel(channel, kGalvoChannels, L"GalvoChannel", __LINE__);
    Locked([&](CStateMachineBus& bus) {
        m_galvos[size_t(channel)].enable = 1;
        SendGain(bus, channel);
    });
}

void CDrvStateMachineBase::DisableGalvo(LONG channel) {
    CheckChannel(channel, kGalvoChannels, L"GalvoChannel", __LINE__);
    Locked([&](CStateMachineBus& bus) {
        m_galvos[size_t(channel)].enable = 0;
        SendGain(bus, channel);
    });
}

bool CDrvStateMachineBase::IsGalvoEnabled(LONG channel) const {
    CheckInitialized(false);
    CheckChannel(channel, kGalvoChannels, L"GalvoChannel", __LINE__);
    return m_galvos[size_t(channel)].enable == 1;
}

void CDrvStateMachineBase::SetGalvoGain(LONG channel, LONG value) {
    CheckChannel(channel, kGalvoChannels, L"GalvoChannel", __LINE__);
    Locked([&](CStateMachineBus& bus) {
        // Clamped because UpdateChannelWord keeps just 12 bits: 4096 would otherwise be sent as 0
        // instead of full gain.
        m_galvos[size_t(channel)].gain = std::clamp(value, LONG(0), LONG(4095));
        SendGain(bus, channel);
    });
}

LONG CDrvStateMachineBase::GetGalvoGain(LONG channel) const {
    // A channel out of range answers 0 here, while the setter raises an error.
    return channel >= 0 && channel < kGalvoChannels ? m_galvos[size_t(channel)].gain : 0;
}

void CDrvStateMachineBase::SetGalvoOffset(LONG channel, LONG value) {
    CheckChannel(channel, kGalvoChannels, L"GalvoChannel", __LINE__);
    Locked([&](CStateMachineBus& bus) {
        const LONG offset = std::clamp(value, LONG(0), LONG(4095));
        m_galvos[size_t(channel)].offset = offset;
        UpdateChannelWord(bus, channel, 2, offset, kUnchanged, kUnchanged, kUnchanged);
        UpdateChannelWord(bus, channel, 0, offset, kUnchanged, kUnchanged, kUnchanged);
    });
}

LONG CDrvStateMachineBase::GetGalvoOffset(LONG channel) const {
    return channel >= 0 && channel < kGalvoChannels ? m_galvos[size_t(channel)].offset : 0;
}

// ---- motors -----------------------------------------------------------------------------------------

void CDrvStateMachineBase::CheckMotor(LONG motor, int line) const {
    CheckChannel(motor, kMotors, L"Motor", line);
}

void CDrvStateMachineBase::TransferMotorCommand(CStateMachineBus& bus) {
    bus.SelectRegister(kControlA);
    // The clock goes low before the select line does, so that selecting the motor logic does not
    // count as a clock edge.
    m_controlA &= ~kMotorClock;
    bus.WriteRegister(WORD(m_controlA));
    m_controlA &= ~kMotorSelect;
    bus.WriteRegister(WORD(m_controlA));
    // Eight bits, highest first: the data line is set, then the clock is pulsed. Raising the
    // select line afterwards ends the command.
    for (LONG bit = 7; bit >= 0; --bit) {
        SetBit(m_controlA, kMotorData, (m_motorCommand >> bit) & 1);
        bus.WriteRegister(WORD(m_controlA));
        m_controlA |= kMotorClock;
        bus.WriteRegister(WORD(m_controlA));
        m_controlA &= ~kMotorClock;
        bus.WriteRegister(WORD(m_controlA));
    }
    m_controlA |= kMotorSelect;
    bus.WriteRegister(WORD(m_controlA));
}

void CDrvStateMachineBase::SetupMotor(LONG motor, LONG stepDelayMs, LONG settleDelayMs,
                                      LONG stepsPerRevolution) {
    CheckMotor(motor, __LINE__);
    Locked([&](CStateMachineBus& bus) {
        CMotor& entry = m_motors[size_t(motor)];
        entry.present = true;
        entry.stepDelayMs = stepDelayMs;
        entry.settleDelayMs = settleDelayMs;
        entry.stepsPerRevolution = stepsPerRevolution;
        // The motor's present place counts as 0 until a reference search sets a real zero. The
        // calibration values are not touched.
        entry.position = 0;
        entry.searchDirection = 0;
        // The low five bits hold the motor number; the upper bits stay from the last command.
        // Sending the command alone does not count as a step.
        m_motorCommand = BYTE((m_motorCommand & ~31) | motor);
        TransferMotorCommand(bus);
    });
}

void CDrvStateMachineBase::SetMotorCalibration(LONG motor, LONG zeroPosition, LONG unitsPerRevolution) {
    CheckMotor(motor, __LINE__);
    CMotor& entry = m_motors[size_t(motor)];
    // Calibration for a motor that has not been set up is dropped, so SetupMotor must come first.
    if (!entry.present)
        return;
    entry.zeroPosition = zeroPosition;
    entry.unitsPerRevolution = unitsPerRevolution;
}

void CDrvStateMachineBase::Step(LONG motor, LONG direction, bool withDelay) {
    Locked([&](CStateMachineBus& bus) {
        // Bit 5 is set for a step, bit 6 is the direction and the low bits are the motor: motor 3
        // gives 0x63 in direction 1 and 0x23 in direction 0.
        m_motorCommand = BYTE(0x20 + 64 * direction + motor);
        TransferMotorCommand(bus);
        // This extra clock pulse, with the select line high again, sets a step apart from a
        // command that just addresses the motor.
        m_controlA |= kMotorClock;
        bus.WriteRegister(WORD(m_controlA));
        m_controlA &= ~kMotorClock;
        bus.WriteRegister(WORD(m_controlA));
        m_motors[size_t(motor)].position += direction == 1 ? 1 : -1;
    });
    // The wait comes after the locked section, so the bus is not held during it.
    if (withDelay)
        WaitMs(m_motors[size_t(motor)].stepDelayMs);
}

bool CDrvStateMachineBase::IsReferenceActive(LONG motor) {
    Locked([&](CStateMachineBus& bus) {
        m_motorCommand = BYTE((m_motorCommand & ~31) | motor);
        TransferMotorCommand(bus);
    });
    WaitMs(3);
    return Locked([&](CStateMachineBus& bus) {
        bus.SelectRegister(kStatusRegister);
        bool active = true;
        // The reference counts as active when bit 0 is low in all 20 reads; a single high read
        // makes it inactive. The read stands before the && so that all reads take place.
        for (LONG read = 0; read < kReferenceReads; ++read)
            active = !(bus.ReadRegister() & 1) && active;
        return active;
    });
}

void CDrvStateMachineBase::MoveMotorTo(LONG motor, LONG target) {
    CheckMotor(motor, __LINE__);
    CMotor& entry = m_motors[size_t(motor)];
    LONG distance = target - entry.position;
    LONG direction = distance >= 1 ? 1 : 0;
    if (direction == 0)
        distance = -distance;
    // Takes the shorter way round. With 400 steps per revolution, going from 10 to 390 is 380
    // steps up, so it becomes 20 steps down; the position is first moved up a revolution to 410 so
    // that the count ends at 390.
    if (distance > entry.stepsPerRevolution / 2) {
        distance = entry.stepsPerRevolution - distance;
        direction = 1 - direction;
        entry.position += direction == 1 ? -entry.stepsPerRevolution : entry.stepsPerRevolution;
    }
    for (LONG step = 0; step < distance; ++step)
        Step(motor, direction, true);
}

void CDrvStateMachineBase::MoveMotorToValue(LONG motor, LONG value) {
    CheckMotor(motor, __LINE__);
    const CMotor& entry = m_motors[size_t(motor)];
    // Both revolution sizes are divisors below, so a motor without setup or calibration is left
    // where it is.
    if (!entry.present || entry.stepsPerRevolution == 0 || entry.unitsPerRevolution == 0)
        return;
    // Multiplying first keeps the fraction: with zero at 100, 400 steps and 360 units, value 90 is
    // 100 steps and gives target 0. Value 180 gives -100, since the remainder keeps its sign;
    // MoveMotorTo accepts a negative target.
    const LONG target = (entry.zeroPosition - (entry.stepsPerRevolution * value) / entry.unitsPerRevolution) %
                        entry.stepsPerRevolution;
    MoveMotorTo(motor, target);
}

LONG CDrvStateMachineBase::ReferenceSearch(LONG mask, LONG rounds) {
    // The search drives all motors of the mask together in stages: approach the reference, go
    // slightly past it, back off until it reads inactive, then take one step forward onto its
    // edge. A motor that fails the approach or the first return takes no part in later stages. The
    // result is the lowest motor set up in the mask that did not end on its reference, or -1.
    CheckInitialized(false);
    const auto takesPart = [&](LONG motor, LONG among) {
        return m_motors[size_t(motor)].present && (among & (1 << motor));
    };
    const auto clearAll = [&] {
        for (CMotor& entry : m_motors)
            if (entry.present) {
                entry.found = false;
                // The position is cleared with the found mark, so steps of an earlier stage do not
                // count in the next one.
                entry.position = 0;
            }
    };
    // One pass over the motors of the mask that have not found yet; visit answers true when it found.
    // The last motor visited gives the delays. True when every motor of the pass has found.
    LONG last = -1;
    const auto pass = [&](LONG among, const auto& visit) {
        bool all = true;
        for (LONG motor = 0; motor < kMotors; ++motor) {
            if (!takesPart(motor, among) || m_motors[size_t(motor)].found)
                continue;
            last = motor;
            if (visit(motor))
                m_motors[size_t(motor)].found = true;
            else
                all = false;
        }
        return all;
    };
    // The delay of the last motor visited serves the whole pass, and no motor visited yet means no
    // wait.
    const auto stepDelay = [&] { WaitMs(last >= 0 ? m_motors[size_t(last)].stepDelayMs : 0); };
    const auto settleDelay = [&] { WaitMs(last >= 0 ? m_motors[size_t(last)].settleDelayMs : 0); };
    const auto direction = [&](LONG motor, bool searching) {
        const LONG search = m_motors[size_t(motor)].searchDirection;
        return searching ? search : 1 - search;
    };
    // Up to the given rounds of passes, each motor stepping (searching or backwards) until its
    // reference reads as wanted; the mask of those that got there.
    const auto search = [&](LONG among, bool wantActive, bool searching, const auto& delay) {
        LONG reached = 0;
        for (LONG round = 0; round < rounds; ++round) {
            const bool all = pass(among, [&](LONG motor) {
                // The reference is read before the step, so a motor already in the wanted state
                // does not move.
                if (IsReferenceActive(motor) == wantActive) {
                    reached |= 1 << motor;
                    return true;
                }
                Step(motor, direction(motor, searching), false);
                return false;
            });
            if (all)
                break;
            delay();
        }
        return reached;
    };

    clearAll();
    const LONG approached = search(mask, true, true, stepDelay);
    // Two more steps in the search direction carry each motor past the point where the reference
    // first became active.
    for (int round = 0; round < 2; ++round) {
        for (LONG motor = 0; motor < kMotors; ++motor)
            if (takesPart(motor, approached)) {
                last = motor;
                Step(motor, direction(motor, true), false);
            }
        stepDelay();
    }
    clearAll();
    // Steps back until the reference reads active, which a motor still on it meets at once.
    const LONG backedOff = search(approached, true, false, settleDelay);
    settleDelay();
    clearAll();
    // Continues back until the reference reads inactive. The mask it returns is not needed,
    // because the next pass reads each motor again.
    search(backedOff, false, false, settleDelay);
    settleDelay();
    clearAll();
    pass(backedOff, [&](LONG motor) {
        // A motor whose reference is still active never left it and is not stepped.
        if (IsReferenceActive(motor))
            return false;
        Step(motor, direction(motor, true), false);
        return true;
    });
    settleDelay();
    // The last clearing makes the present place position 0, the zero that MoveMotorTo counts from,
    // and leaves the found marks to the final reading alone.
    clearAll();
    pass(backedOff, [&](LONG motor) { return IsReferenceActive(motor); });
    settleDelay();
    for (LONG motor = 0; motor < kMotors; ++motor)
        if (takesPart(motor, mask) && !m_motors[size_t(motor)].found)
            return motor;
    return -1;
}

LONG CDrvStateMachineBase::ReferenceAllMotors() {
    // Motor 0 is searched by itself with up to 420 rounds, then motors 1 to 15 together with up to
    // 50. The second search runs even if the first fails, and a failure of motor 0 is the one
    // reported.
    const LONG first = ReferenceSearch(1, 420);
    const LONG others = ReferenceSearch(0xFFFE, 50);
    return first >= 0 ? first : others;
}
