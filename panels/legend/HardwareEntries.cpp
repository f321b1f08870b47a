/*
 * Fills the legend lines for hardware parameters such as detector gain, pinhole, stage position
 * and filters. Each line passes its message types to the base class and then has two ways to its
 * texts: RefreshLegendRow reads the models afresh, mostly with "-" as the preset, while Receive
 * checks the message and either rewrites the affected cells or calls the refresh. Both end in the
 * base class's write helpers, which do nothing for a line without a row. Many refreshes read
 * inside Caught so that the presets survive a model error; in Receive such an error is left to the
 * base class's OnMessage.
 */
#include "panels/legend/HardwareEntries.h"

#include "automation/core/AotfModelFace.h"
#include "automation/core/PinholeFace.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/hardware/ModelStage.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveMessages.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/Path.h"
#include "scanning/core/ScanMessages.h"
#include "workspace/core/MessageBox.h"

#include <vector>

using command_models::FindMicroscope;
using command_models::HardwareModel;
using command_models::SignalModel;

namespace {

constexpr UINT kPinholeErrorStyle = 0x800;

// The device value is converted before formatting, so 1.5 units read "1.50 ". A model error passes
// to the caller: Caught ends it in the refresh, OnMessage after a message.
CString PhaseText() {
    const CModelHardware& hardware = HardwareModel();
    CString text;
    text.Format(L"%.2f ", hardware.PhaseToUnits(hardware.GetPhaseDev()));
    return text;
}

CString LaserDiodeText() {
    const CModelHardware& hardware = HardwareModel();
    CString text;
    // Width 7 pads short numbers on the left: 3.5 gives three blanks, "3.50" and the closing
    // blank.
    text.Format(L"%7.2f ", hardware.LaserDiodePowerToUnits(hardware.GetLaserDiodePower()));
    return text;
}

CString PinholeText(const CPinholeFace& pinhole) {
    CString text;
    text.Format(L"%i", pinhole.GetPinholePosition());
    return text;
}

// False, the texts untouched, without a rotator.
bool RotationTexts(CString& value, CString& unit) {
    CModelHardware& hardware = HardwareModel();
    if (!hardware.HasRotator())
        return false;
    value.Format(L"%.2f ", hardware.GetRotationAngle());
    unit = hardware.GetRotationAngleUnit();
    return true;
}

// Null stands for a missing hardware model as well as for missing settings, so callers have one
// case to check.
CModelSettings* FindSettings() {
    CModelHardware* hardware = TheApplication().GetHardware();
    return hardware != nullptr ? hardware->GetSettings() : nullptr;
}

// A wheel the settings do not have reads "-", and its filter name is not asked for.
CString FilterText(const CModelSettings& settings, LONG wheel) {
    return settings.HasFilterWheel(wheel) ? settings.GetFilterName(wheel) : CString(L"-");
}

} // namespace

CEntryObjDetectionChannel::CEntryObjDetectionChannel(const SLegendEntrySpec& spec, const CString& fallback)
    : CEntryObj(spec, {&typeid(TM_HW_DetectionUnit)}), m_index(spec.index), m_fallback(fallback) {}

// m_index is a position in the channel list, not a channel number. With channels {3, 5} and index
// 1, only a message for channel 5 rewrites the row. The list is read again for every message that
// gets this far, so a changed list is followed.
void CEntryObjDetectionChannel::Receive(CLSubscriptive* message) {
    const auto* changed = dynamic_cast<const TM_HW_DetectionUnit*>(message);
    if (changed == nullptr || !IsShown())
        return;
    std::vector<LONG> channels;
    SignalModel().GetDetectionUnitChannels(channels);
    // The bounds are tested before the element is read; a line whose index lies past the list
    // ignores the message.
    if (m_index < 0 || size_t(m_index) >= channels.size() ||
        channels[size_t(m_index)] != changed->GetChannel())
        return;
    CString value, unit;
    ChannelTexts(changed->GetChannel(), value, unit);
    WriteValueAndUnit(value, unit);
}

// Both cells start from the fallback. An index outside the list leaves it standing, and it is
// written only if it is not empty; with an empty fallback the row is not touched. Once the channel
// is found the texts are written even if ChannelTexts raises a model error, so the value may be
// new while the unit is still the fallback.
void CEntryObjDetectionChannel::RefreshLegendRow() {
    CString value = m_fallback, unit = m_fallback;
    bool inList = false;
    Caught([&] {
        std::vector<LONG> channels;
        SignalModel().GetDetectionUnitChannels(channels);
        inList = m_index >= 0 && size_t(m_index) < channels.size();
        if (inList)
            ChannelTexts(channels[size_t(m_index)], value, unit);
    });
    if (inList || !m_fallback.IsEmpty())
        WriteValueAndUnit(value, unit);
}

void CEntryObjDetUnit::ChannelTexts(LONG channel, CString& value, CString& unit) const {
    const CModelSignal& signal = SignalModel();
    // The conversion takes the channel as well as the gain. "%1.f" prints no decimals, so 612.4
    // reads "612".
    value = Text(L"%1.f", signal.HighVoltageToPhysical(signal.GetDetectorGain(channel), channel));
    unit = signal.GetHighVoltageUnit(channel);
}

void CEntryObjDetUnitOffset::ChannelTexts(LONG channel, CString& value, CString& unit) const {
    const CModelSignal& signal = SignalModel();
    // The offset is shown relative to the channel's own device range. Without a result from
    // OffsetPercentOfRange the value reads "-", but the unit is still filled in.
    const std::optional<double> percent =
        OffsetPercentOfRange(signal.GetDetectorOffset(channel), signal.GetVideoOffsetDevMin(channel),
                             signal.GetVideoOffsetDevMax(channel));
    value = percent ? Text(L"%1.f", *percent) : CString(L"-");
    unit = signal.GetDetectorOffsetUnit(channel);
}

CEntryObjPhase::CEntryObjPhase(const SLegendEntrySpec& spec) : CEntryObj(spec, {&typeid(TM_HW_Phase)}) {}

// Only the value cell is rewritten; the unit stays as the last refresh left it.
void CEntryObjPhase::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_Phase*>(message) != nullptr)
        WriteValue(PhaseText());
}

void CEntryObjPhase::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    // The value is assigned before the unit is read, so an error in GetPhaseUnit keeps the new
    // number beside a "-".
    Caught([&] {
        value = PhaseText();
        unit = HardwareModel().GetPhaseUnit();
    });
    WriteValueAndUnit(value, unit);
}

CEntryObjLaserDiode::CEntryObjLaserDiode(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_LaserDiode)}) {}

void CEntryObjLaserDiode::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_LaserDiode*>(message) != nullptr)
        WriteValue(LaserDiodeText());
}

void CEntryObjLaserDiode::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] {
        value = LaserDiodeText();
        HardwareModel().GetLaserDiodePowerUnit(unit);
    });
    WriteValueAndUnit(value, unit);
}

CEntryObjPinhole::CEntryObjPinhole(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_Pinhole)}) {}

void CEntryObjPinhole::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_Pinhole*>(message) == nullptr)
        return;
    const CModelHardware* hardware = TheApplication().GetHardware();
    const CPinholeFace* pinhole = hardware != nullptr ? hardware->GetPinhole() : nullptr;
    WriteValueAndUnit(pinhole != nullptr ? PinholeText(*pinhole) : CString(L"0"), L"dig.");
}

void CEntryObjPinhole::RefreshLegendRow() {
    CString value = L"-";
    // Catches every exception, not just model errors, and tells the user in a message box; the row
    // is still written afterwards, with "-". A pinhole that is merely absent or unavailable gives
    // "-" without the box.
    try {
        const CModelHardware* hardware = TheApplication().GetHardware();
        const CPinholeFace* pinhole = hardware != nullptr ? hardware->GetPinhole() : nullptr;
        if (pinhole != nullptr && pinhole->IsAvailable())
            value = PinholeText(*pinhole);
    } catch (...) {
        ShowMessageBox(L"Can't access Pinhole", nullptr, kPinholeErrorStyle);
    }
    WriteValueAndUnit(value, L"dig.");
}

// The Airy value is worked out from the pinhole position and the objective, so a change of either
// has to trigger a new read.
CEntryObjPinholeAiry::CEntryObjPinholeAiry(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_Objective), &typeid(TM_HW_Pinhole)}) {}

void CEntryObjPinholeAiry::Receive(CLSubscriptive* message) {
    const bool news = dynamic_cast<const TM_HW_Objective*>(message) != nullptr ||
                      dynamic_cast<const TM_HW_Pinhole*>(message);
    // A line that is not shown skips the model reads here; the write helpers would drop the texts
    // only after them.
    if (news && IsShown())
        RefreshLegendRow();
}

void CEntryObjPinholeAiry::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] {
        const CModelHardware* hardware = TheApplication().GetHardware();
        const CPinholeFace* pinhole = hardware != nullptr ? hardware->GetPinhole() : nullptr;
        const CModelMicroscope* microscope = FindMicroscope();
        // This leaves only the lambda: the write below still runs and puts "-" in the row.
        if (pinhole == nullptr || !pinhole->IsAvailable() || microscope == nullptr)
            return;
        if (const CObjective* objective = microscope->GetCurrentObjective())
            value.Format(L"%.2f ", pinhole->ToAiryUnits(pinhole->GetPinholePosition(), objective));
    });
    WriteValueAndUnit(value, L"airy");
}

CEntryScanFieldRotation::CEntryScanFieldRotation(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_Rotator)}) {}

void CEntryScanFieldRotation::Receive(CLSubscriptive* message) {
    CString value, unit;
    // The type test comes first, so other messages do not reach the model. Without a rotator the
    // row keeps its texts.
    if (dynamic_cast<const TM_HW_Rotator*>(message) != nullptr && RotationTexts(value, unit))
        WriteValueAndUnit(value, unit);
}

void CEntryScanFieldRotation::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    // The result can be ignored: without a rotator both texts keep their "-".
    Caught([&] { RotationTexts(value, unit); });
    WriteValueAndUnit(value, unit);
}

CEntryObjObjective::CEntryObjObjective(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_Objective)}) {}

namespace {

// Null covers a missing microscope as well as a microscope without a current objective.
const CObjective* CurrentObjective() {
    const CModelMicroscope* microscope = FindMicroscope();
    return microscope != nullptr ? microscope->GetCurrentObjective() : nullptr;
}

} // namespace

void CEntryObjObjective::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_Objective*>(message) == nullptr)
        return;
    const CObjective* objective = CurrentObjective();
    WriteValue(objective != nullptr ? objective->GetTitle() : CString());
}

void CEntryObjObjective::RefreshLegendRow() {
    // A stand without a turret raises its error, which the legend cannot report: "-" as without an
    // objective.
    CString value = L"-";
    Caught([&] {
        if (const CObjective* objective = CurrentObjective())
            value = objective->GetTitle();
    });
    WriteValue(value);
}

CEntryObjMicroscopeStand::CEntryObjMicroscopeStand(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_CurrentMicroscopeStand)}) {}

void CEntryObjMicroscopeStand::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_CurrentMicroscopeStand*>(message) != nullptr)
        RefreshLegendRow();
}

// Serves messages as well as updates. The read is outside Caught, so a model error leaves before
// the write and the row keeps its text.
void CEntryObjMicroscopeStand::RefreshLegendRow() {
    const CModelMicroscope* microscope = FindMicroscope();
    WriteValue(microscope != nullptr ? microscope->GetStandName() : CString(L"-"));
}

CEntryObjStagePosition::CEntryObjStagePosition(const SLegendEntrySpec& spec, LONG axis)
    : CEntryObj(spec, {&typeid(TM_HW_StagePosition)}), m_axis(axis) {}

// The position comes from the message, without asking the stage. Coordinate picks the axis in the
// derived class while the refresh goes by m_axis; the two must mean the same axis, or the row
// would switch between coordinates.
void CEntryObjStagePosition::Receive(CLSubscriptive* message) {
    const auto* position = dynamic_cast<const TM_HW_StagePosition*>(message);
    if (position == nullptr)
        return;
    CString value, unit;
    MicrometreTexts(Coordinate(*position), L"m", value, unit);
    WriteValueAndUnit(value, unit);
}

void CEntryObjStagePosition::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] {
        const CModelMicroscope* microscope = FindMicroscope();
        const CModelStage* stage = microscope != nullptr ? microscope->GetStageModel() : nullptr;
        if (stage == nullptr || !stage->IsStageAvailable())
            return;
        LONG steps = 0;
        // The stage reports steps, which are converted for this axis to metres before formatting:
        // 0.0015 m reads "1500.00 ".
        stage->GetAxisPositionSteps(m_axis, steps);
        MicrometreTexts(stage->StepsToPosition(steps, m_axis), L"m", value, unit);
    });
    WriteValueAndUnit(value, unit);
}

double CEntryObjStageXPosition::Coordinate(const TM_HW_StagePosition& position) const {
    return position.GetX();
}

double CEntryObjStageYPosition::Coordinate(const TM_HW_StagePosition& position) const {
    return position.GetY();
}

// Type and line are taken from the entry's id here; LineTexts uses them to pick the model and the
// laser line, Receive to filter messages.
CEntryObjAOTF::CEntryObjAOTF(const SLegendEntrySpec& spec) : CEntryObj(spec, {&typeid(TM_HW_Aotf)}) {
    SplitIdentifier(spec.id, m_type, m_line);
}

void CEntryObjAOTF::SplitIdentifier(UINT id, LONG& type, LONG& line) {
    if (id >= 36600 && id <= 36611) {
        type = 10;
        line = LONG(id) - 36600;
    } else if (id >= 36612 && id <= 36750) {
        type = 20;
        line = LONG(id) - 36612;
    } else {
        type = 50;
        line = LONG(id) - 36751;
    }
}

// Returns false with the texts untouched when there is no model for the type. With the flag set
// and a model of type 50, an intensity of 40 gives "40" and "%". Otherwise the value cell holds
// intensity, its unit and, after two blanks, the wavelength, for instance "40%  488", and the unit
// cell holds the wavelength's unit.
bool CEntryObjAOTF::LineTexts(bool intensityOnlyForModulator, CString& value, CString& unit) const {
    CAotfModelFace* aotf = HardwareModel().FindAotfModel(m_type);
    if (aotf == nullptr)
        return false;
    const double intensity = aotf->DevToPhysicalIntensity(aotf->GetLaserLineIntensity(m_line, 0));
    if (intensityOnlyForModulator && aotf->GetAotfType() == 50) {
        value = Text(L"%1.f", intensity);
        unit = L"%";
        return true;
    }
    value = Text(L"%1.f", intensity) + aotf->GetIntensityUnit() + L"  " +
            Text(L"%i", aotf->GetLaserLineWavelength(m_line));
    unit = aotf->GetWavelengthUnit();
    return true;
}

void CEntryObjAOTF::Receive(CLSubscriptive* message) {
    const auto* changed = dynamic_cast<const TM_HW_Aotf*>(message);
    if (changed == nullptr || changed->GetKind() != m_type || changed->GetLaserLine() != m_line)
        return;
    CString value, unit;
    if (LineTexts(false, value, unit))
        WriteValueAndUnit(value, unit);
}

void CEntryObjAOTF::RefreshLegendRow() {
    CString value, unit;
    bool found = false;
    // If LineTexts throws, the assignment does not happen and found stays false, so half-filled
    // texts are not written.
    Caught([&] { found = LineTexts(true, value, unit); });
    if (found)
        WriteValueAndUnit(value, unit);
}

CEntryObjFiltersetting::CEntryObjFiltersetting(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_FilterSettingChanged)}) {}

void CEntryObjFiltersetting::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_FilterSettingChanged*>(message) != nullptr)
        RefreshLegendRow();
}

// The title starts empty and is written either way, so missing settings clear the cell instead of
// leaving an old name.
void CEntryObjFiltersetting::RefreshLegendRow() {
    CString title;
    if (const CModelSettings* settings = FindSettings())
        title = CLPath::GetFileTitle(settings->GetSettingName());
    WriteValue(title);
}

CEntryObjFilterWheel::CEntryObjFilterWheel(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_FilterWheelTurned)}), m_index(spec.index) {}

// Messages are matched against m_wheel, not m_index: the refresh looks the index up in the list of
// kinds, so the wheel of the last refresh counts.
void CEntryObjFilterWheel::Receive(CLSubscriptive* message) {
    const auto* turned = dynamic_cast<const TM_HW_FilterWheelTurned*>(message);
    if (turned == nullptr || turned->GetKind() != m_wheel)
        return;
    if (const CModelSettings* settings = FindSettings())
        WriteValue(FilterText(*settings, m_wheel));
}

void CEntryObjFilterWheel::RefreshLegendRow() {
    const CModelSettings* settings = FindSettings();
    // Without settings both cells are blanked, while an index outside the list further down reads
    // "-".
    if (settings == nullptr) {
        WriteValueAndUnit(CString(), CString());
        return;
    }
    CString value = L"-";
    Caught([&] {
        std::vector<LONG> kinds;
        settings->GetFilterWheelKinds(kinds);
        if (m_index < 0 || size_t(m_index) >= kinds.size())
            return;
        // m_index counts through the list of kinds: with kinds {4, 7}, index 1 selects 7. SetWheel
        // has to run before FilterText, which is given m_wheel.
        SetWheel(kinds[size_t(m_index)]);
        value = FilterText(*settings, m_wheel);
    });
    WriteValueAndUnit(value, CString());
}

CEntryZWidePosition::CEntryZWidePosition(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_ZDrivePosition), &typeid(TM_HW_MicZPosChanged)}) {}

void CEntryZWidePosition::Receive(CLSubscriptive* message) {
    CString value, unit;
    if (const auto* moved = dynamic_cast<const TM_HW_ZDrivePosition*>(message)) {
        // The drivers' own reports are left to the logical drive's.
        if (moved->GetMode() != TM_HW_ZDrivePosition::kLogicalDriveMode)
            return;
        MicrometreTexts(moved->GetPosition(), L"m", value, unit);
    } else if (const auto* polled = dynamic_cast<const TM_HW_MicZPosChanged*>(message)) {
        const SZPositionerInfo& info = polled->info;
        // flags[0] decides which of the two lengths is shown. The length goes with the unit the
        // message brings, not with metres as in the branch above.
        MicrometreTexts(info.flags[0] != 0 ? info.lengths[4] : info.lengths[5], info.unit, value, unit);
    } else {
        // Needed because the texts are still empty here, and the write below would blank the row.
        return;
    }
    WriteValueAndUnit(value, unit);
}

void CEntryZWidePosition::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    // Without a microscope, or when the read fails, both cells get "-", so an earlier position
    // does not stay on display.
    Caught([&] {
        if (const CModelMicroscope* microscope = FindMicroscope())
            MicrometreTexts(microscope->GetZWidePosition(), L"m", value, unit);
    });
    WriteValueAndUnit(value, unit);
}
