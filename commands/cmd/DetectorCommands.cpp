/*
 * Turns a channel and one setting into a command object that carries its own log text, its macro
 * line and the call that applies it. Each constructor writes the texts at once, and Execute later
 * hands the stored arguments to the signal model or, for the LUT, to the settings model. Execute
 * works with the raw device values, while physical values appear only in the macro text. The
 * helpers in the unnamed namespace do the shared formatting and conversion.
 */
#include "commands/cmd/DetectorCommands.h"

#include "Applications/core/EnumToString.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/ModelAccess.h"

using namespace command_models;

namespace {

CString ChannelName(LONG channel) {
    return CEnumToString().ChannelName(channel);
}

// The physical value of a device value through the signal model; 0 before there is one.
template <class Convert> double Physical(Convert convert) {
    // FindSignal may give null, for instance when a command is made before the signal model
    // exists. The macro line then shows 0.000000, but the device value kept for Execute is
    // untouched.
    const CModelSignal* signal = FindSignal();
    return signal ? convert(*signal) : 0.0;
}

// A bool passed as the value is written as 1 or 0: channel 2 switched on gives
// "CCmdSetDetActive:Channel->2 Value->1".
void Describe(CString& description, const wchar_t* name, LONG channel, LONG value) {
    description.Format(L"%s:Channel->%i Value->%i", name, channel, value);
}

} // namespace

CCmdSetDetVoltage::CCmdSetDetVoltage(LONG channel, LONG gain) : m_nChannel(channel), m_nGain(gain) {
    Describe(m_sDescription, L"CCmdSetDetVoltage", channel, gain);
    // The conversion needs the channel as well as the gain, and its result is not stored. A clone
    // goes through this constructor again, so its text follows the signal model as it is at
    // cloning time.
    const double volts =
        Physical([&](const CModelSignal& s) { return s.HighVoltageToPhysical(gain, channel); });
    m_sMacro.Format(L"Hardware.SetDetectorGain %s, %f", ChannelName(channel).GetString(), volts);
}

void CCmdSetDetVoltage::Execute(bool) {
    // The value goes first and the channel second, the reverse of the constructor. Both are LONG,
    // so the compiler would accept them swapped.
    SignalModel().SetDetectionUnitHighVoltage(m_nGain, m_nChannel);
}

CCmdSetDetOffset::CCmdSetDetOffset(LONG channel, LONG offset) : m_nChannel(channel), m_nOffset(offset) {
    Describe(m_sDescription, L"CCmdSetDetOffset", channel, offset);
    const double physical =
        Physical([&](const CModelSignal& s) { return s.VideoOffsetToPhysical(offset, channel); });
    m_sMacro.Format(L"Hardware.SetDetectorOffset %s, %f", ChannelName(channel).GetString(), physical);
}

void CCmdSetDetOffset::Execute(bool) {
    SignalModel().SetDetectionUnitVideoOffset(m_nOffset, m_nChannel);
}

CCmdSetDetActive::CCmdSetDetActive(LONG channel, bool active) : m_nChannel(channel), m_bActive(active) {
    Describe(m_sDescription, L"CCmdSetDetActive", channel, active);
    // Only the member name depends on the flag; the line carries no argument besides the channel.
    m_sMacro.Format(L"Hardware.%s %s", active ? L"ActivateDetectionUnit" : L"DeactivateDetectionUnit",
                    ChannelName(channel).GetString());
}

void CCmdSetDetActive::Execute(bool) {
    SignalModel().SetDetectionUnitActive(m_bActive, m_nChannel);
}

CCmdSetFSLut::CCmdSetFSLut(LONG channel, const CString& lutName) : m_nChannel(channel), m_sLutName(lutName) {
    m_sDescription.Format(L"CCmdSetFSLut:Channel->%i Lut->%s", channel, lutName.GetString());
    m_sMacro.Format(L"Hardware.SetLUT %s, \"%s\"", ChannelName(channel).GetString(), lutName.GetString());
}

void CCmdSetFSLut::Execute(bool) {
    // This is the one command here that goes to the settings model and not to the signal model.
    SettingsModel().SetChannelLut(m_nChannel, m_sLutName);
}

CCmdSetDetUnitPreampMode::CCmdSetDetUnitPreampMode(LONG channel, LONG mode)
    : m_nChannel(channel), m_nMode(mode) {
    Describe(m_sDescription, L"CCmdSetDetUnitPreampMode", channel, mode);
    // The mode is written by its name, while Execute passes the number.
    m_sMacro.Format(L"Hardware.SetDetUnitPreampMode %s, %s", ChannelName(channel).GetString(),
                    CEnumToString().PreampModeName(mode).GetString());
}

void CCmdSetDetUnitPreampMode::Execute(bool) {
    // Here the channel comes first, unlike the other two-argument signal model calls in these
    // commands.
    SignalModel().SetPreampMode(m_nChannel, m_nMode);
}

CCmdAutoCalibrateDetectionUnit::CCmdAutoCalibrateDetectionUnit(LONG channel) : m_nChannel(channel) {
    m_sDescription.Format(L"CCmdAutoCalibrateDetectionUnit:Channel->%i", channel);
    m_sMacro.Format(L"Hardware.AutoCalibrateDetectionUnit %s", ChannelName(channel).GetString());
}

void CCmdAutoCalibrateDetectionUnit::Execute(bool) {
    SignalModel().AutoCalibrateDetectionUnit(m_nChannel);
}

CCmdSetExtDynDetVoltage::CCmdSetExtDynDetVoltage(LONG channel, LONG gain)
    : m_nChannel(channel), m_nGain(gain) {
    Describe(m_sDescription, L"CCmdSetExtDynDetVoltage", channel, gain);
    // Because the switch is set in the constructor, a clone is left out of the macro as well.
    SetRecordMacro(false); // no automation member does this: a macro gets no line, not a comment
}

void CCmdSetExtDynDetVoltage::Execute(bool) {
    SignalModel().SetExtDynDetectorGain(m_nGain, m_nChannel);
}

CCmdSetExtDynDetOffset::CCmdSetExtDynDetOffset(LONG channel, LONG offset)
    : m_nChannel(channel), m_nOffset(offset) {
    Describe(m_sDescription, L"CCmdSetExtDynDetOffset", channel, offset);
    SetRecordMacro(false); // no automation member does this: a macro gets no line, not a comment
}

void CCmdSetExtDynDetOffset::Execute(bool) {
    SignalModel().SetExtDynDetectorOffset(m_nOffset, m_nChannel);
}

CCmdSetExtDynDetActive::CCmdSetExtDynDetActive(LONG channel, bool active)
    : m_nChannel(channel), m_bActive(active) {
    Describe(m_sDescription, L"CCmdSetExtDynDetActive", channel, active);
    SetRecordMacro(false); // no automation member does this: a macro gets no line, not a comment
}

void CCmdSetExtDynDetActive::Execute(bool) {
    SignalModel().SetDetectionUnitActiveExtended(m_bActive, m_nChannel);
}
