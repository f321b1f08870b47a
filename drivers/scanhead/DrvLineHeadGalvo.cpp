/*
 * Drives the scan mirrors of three scan-head generations through one class template, with a
 * constant description per generation supplying texts, type choices, zooms and archive layout. The
 * base's Initialize has to run before gains or calibration values are sent, since those methods
 * check the link first. Korvath and Gorvan4 are addressed by type number for activation, gain and
 * offset, while Hadrel2 receives only a zoom step and keeps activation and offset in memory. The
 * limits in m_ranges are shared by the gain check, both field-size conversions and the archive, so
 * changing them affects all of these.
 */
#include "drivers/scanhead/DrvLineHeadGalvo.h"

#include "devices/framework/PropertyChoices.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <cmath>

// The 1 is the schema number given to the macro. The field layout is versioned separately, by the
// number that Serialize writes itself.
IMPLEMENT_SERIAL(CDrvKorvathGalvoV1, CDrvKorvathControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvGorvan4GalvoV1, CDrvGorvan4ControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvHadrel2Galvo, CDrvHadrel2ControllerV1Device, 1)

namespace {

// Korvath and Gorvan4 write and read version 0 with every field; Hadrel2 writes 3 and reads the older
// versions, which held the base alone, the type, and all but the damping delay.
constexpr size_t kAllFields[] = {12};
// The archive version is the index and the entry is how many fields follow the base's record,
// counted in the order of the field calls in Serialize. Version 2, for example, reads 11 fields.
constexpr size_t kHadrel2Fields[] = {0, 1, 11, 12};
constexpr double kZooms[] = {1, 2, 4, 8, 16, 32};
// Seven zooms for the seven thresholds in ZoomStep: step 3 stands for zoom 4. A change here needs
// new thresholds there.
constexpr double kHadrel2Zooms[] = {1, 2, 3, 4, 5, 6, 8};
// The controller's X scanner kinds for a galvanometer and for the resonant scanner.
constexpr LONG kXGalvoKind = 2;
// HasSpeedList of the first-generation controller answers false while its X scanner kind is 6, so
// this value has to agree with the controller's.
constexpr LONG kXResonantKind = 6;

// The last text is the fallback that Pick returns for an unknown type, so new types go in before
// it, and the descriptions need the same order.
constexpr const wchar_t* kKorvathNames[] = {L"X Galvo (Korvath-V1)", L"Y Galvo (Korvath-V1)",
                                            L"Z Galvo (Korvath-V1)", L"? Galvo (Korvath-V1)"};
constexpr const wchar_t* kKorvathDescriptions[] = {L"X Scan Actuator", L"Y Scan Actuator", L"Z Scan Actuator",
                                                   L"? Scan Actuator"};
constexpr SGalvoChoice kKorvathChoices[] = {{L"X Galvo", 0}, {L"Y Galvo", 1}, {L"Z Galvo", 2}};
constexpr const wchar_t* kGorvan4Names[] = {L"X Galvo (Gorvan4-V1)", L"Y Galvo (Gorvan4-V1)",
                                            L"Z Galvo (Gorvan4-V1)", L"X Galvo Res. (Gorvan4-V1)",
                                            L"? Galvo (Gorvan4-V1)"};
constexpr const wchar_t* kGorvan4Descriptions[] = {L"X Scan Actuator", L"Y Scan Actuator", L"Z Scan Actuator",
                                                   L"X Reson. Scan Actuator", L"? Scan Actuator"};
// Each value is the type number and also the position in the names and descriptions: 3 selects "X
// Galvo Res. (Gorvan4-V1)".
constexpr SGalvoChoice kGorvan4Choices[] = {
    {L"X Galvo", 0}, {L"Y Galvo", 1}, {L"Z Galvo", 2}, {L"X Galvo Reson.", 3}};

constexpr const wchar_t* kHadrel2Names[] = {L"X Galvo (Lurvin)", L"Y Galvo (Lurvin)", L"? Galvo (Lurvin)"};
constexpr const wchar_t* kHadrel2Descriptions[] = {L"X Scan Actuator", L"Y Scan Actuator",
                                                   L"? Scan Actuator"};
constexpr SGalvoChoice kHadrel2Choices[] = {{L"X Galvo", 0}, {L"Y Galvo", 1}};

constexpr SGalvoClass kKorvath = {L"DrvKorvathGalvoV1",
                                  kKorvathNames,
                                  kKorvathDescriptions,
                                  kKorvathChoices,
                                  kZooms,
                                  EGalvoGeneration::kKorvath,
                                  0,
                                  kAllFields};
constexpr SGalvoClass kGorvan4 = {L"DrvGorvan4GalvoV1",
                                  kGorvan4Names,
                                  kGorvan4Descriptions,
                                  kGorvan4Choices,
                                  kZooms,
                                  EGalvoGeneration::kGorvan4,
                                  0,
                                  kAllFields};
constexpr SGalvoClass kHadrel2 = {L"DrvHadrel2Galvo",
                                  kHadrel2Names,
                                  kHadrel2Descriptions,
                                  kHadrel2Choices,
                                  kHadrel2Zooms,
                                  EGalvoGeneration::kHadrel2,
                                  3,
                                  kHadrel2Fields};

// Accepts the bounds in either order and includes both, so a range whose minimum is the larger
// number still works: 5 lies between 10 and 0.
template <class T> bool IsBetween(T value, T bound1, T bound2) {
    return (bound1 <= value && value <= bound2) || (bound2 <= value && value <= bound1);
}

} // namespace

template <class D> TLineHeadGalvo<D>::TLineHeadGalvo(const SGalvoClass& galvoClass) : m_class(galvoClass) {
    OnLinkChanged();
}

// Only types below the last position have their own text. With the four Korvath names, types 0 to
// 2 are known, while 3 or -1 gives the "?" entry.
template <class D> const wchar_t* TLineHeadGalvo<D>::Pick(std::span<const wchar_t* const> texts) const {
    const size_t known = texts.size() - 1;
    return m_type >= 0 && size_t(m_type) < known ? texts[size_t(m_type)] : texts[known];
}

// The type always fills the first placeholder, so callers pass only the remaining values:
// "SGalvoOffs %d,%d" with type 1 and offset 200 becomes "SGalvoOffs 1,200".
template <class D> CString TLineHeadGalvo<D>::Command(const wchar_t* format, auto... values) const {
    CString line;
    line.Format(format, int(m_type), values...);
    return this->SendCommand(line);
}

// With a top gain of 4095 and a lowest zoom of 1, the border between zooms 1 and 2 is 4096 / 1.5,
// or 2731. Gain 2047 is below that but not below 1638, so it gives step 1, zoom 2.
template <class D> LONG TLineHeadGalvo<D>::ZoomStep(LONG gain) {
    // The lowest device gain of each zoom step: the midpoints between the offered zooms under the
    // default ranges.
    static constexpr LONG kLowestGain[] = {2731, 1638, 1170, 910, 745, 585, 0};
    // A negative gain would also be below the closing 0 of the table and run the loop past its
    // end, so it must leave here.
    if (gain < 0 || gain > 4095)
        return 0;
    LONG step = 0;
    while (gain < kLowestGain[step])
        ++step;
    return step;
}

template <class D> void TLineHeadGalvo<D>::SetType(LONG type) {
    m_type = type;
    OnLinkChanged();
}

template <class D> void TLineHeadGalvo<D>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([this] {
        D::Initialize();
        if (IsHadrel2())
            return;
        // Only the two X types tell the controller which X scanner is in use; Y and Z leave its
        // setting alone. The compile-time test keeps the call out of classes without a line-head
        // command channel.
        if constexpr (kLineHeadChannel)
            if (m_class.generation == EGalvoGeneration::kGorvan4 && (m_type == 0 || m_type == kResonantX))
                this->GetCommandChannel()->SetXGalvoType(m_type == 0 ? kXGalvoKind : kXResonantKind);
        Command(L"ACTIVATE %d, 01");
        Command(L"GGalvoOffs %d");
    });
}

// The caller's line must contain one placeholder, which receives the type. The gain is sent after
// the activation line; Hadrel2 ignores both the line and the gain.
template <class D> void TLineHeadGalvo<D>::SetActivation(bool active, const wchar_t* line, LONG gain) {
    if (IsHadrel2()) {
        m_active = active;
        return;
    }
    // Without a bound channel the flag stays as it is.
    this->CheckInitialized(false);
    m_active = active;
    Command(line);
    SetGain(gain);
}

template <class D> void TLineHeadGalvo<D>::SwitchOff() {
    if (IsHadrel2())
        return;
    // Device gain falls as zoom rises, so the lowest gain means the smallest scan field. It is set
    // before the deactivation command.
    SetGain(GetGainDevMin());
    Command(L"ACTIVATE %d, 0");
}

// The gain is kept only after the command has gone out, so an exception on the way leaves the
// previous value. Hadrel2 is sent the step but m_gain keeps the exact number: 1023 sends "SZOOM 3"
// and stores 1023.
template <class D> void TLineHeadGalvo<D>::SetGain(LONG gain) {
    this->CheckInitialized(false);
    CheckGain(gain);
    if (IsHadrel2()) {
        CString line;
        line.Format(L"SZOOM %d", int(ZoomStep(gain)));
        this->SendCommand(line);
    } else {
        Command(L"sgalvogain %d,%d", int(gain));
    }
    m_gain = gain;
}

template <class D> void TLineHeadGalvo<D>::CheckGain(LONG gain) {
    if (!IsBetween(gain, GetGainDevMin(), GetGainDevMax()))
        ThrowDeviceRangeError(this->GetName(), m_class.unit, __LINE__, L"Gain", gain, GetGainDevMin(),
                              GetGainDevMax());
}

// The limits are not tested here; CheckOffset is a separate call. For Hadrel2 the value is only
// remembered, so no link is needed.
template <class D> void TLineHeadGalvo<D>::SetOffset(LONG offset) {
    if (IsHadrel2()) {
        m_offset = offset;
        return;
    }
    this->CheckInitialized(false);
    Command(L"SGalvoOffs %d,%d", int(offset));
    m_offset = offset;
}

template <class D> void TLineHeadGalvo<D>::CheckOffset(LONG offset) {
    if (!IsBetween(offset, GetOffsetDevMin(), GetOffsetDevMax()))
        ThrowDeviceRangeError(this->GetName(), m_class.unit, __LINE__, L"Offset", offset, GetOffsetDevMin(),
                              GetOffsetDevMax());
}

// Only Gorvan4 asks its controller, passing 0 for the resonant X type and another number for the
// rest. A result of 0.0 means there is no channel, and both field-size conversions turn it into an
// error.
template <class D> double TLineHeadGalvo<D>::FieldScale() const {
    if constexpr (kLineHeadChannel) {
        if (m_class.generation != EGalvoGeneration::kGorvan4)
            return 1.0;
        auto* channel = this->GetCommandChannel();
        return channel ? channel->GetFieldScale(m_type - kResonantX) : 0.0;
    } else {
        return 1.0;
    }
}

// A table that cannot be filled leads to a warning only, so loading a configuration with unusual
// ranges still goes on.
template <class D> void TLineHeadGalvo<D>::UpdatePanelBoxSelectivity(double magnification) {
    if (!m_stepTable.FillForScanRanges(m_ranges, magnification))
        CLMessageManager::GetInstance()
            ->AddWarning(E_GENERALMESSAGE, m_class.unit, __LINE__)
            ->AppendText(this->GetName() + L": no knob steps for these ranges and magnification");
}

// Takes the caller's line number so that the message points to the failed check and not to this
// helper.
template <class D> void TLineHeadGalvo<D>::ThrowDivisionByZero(int line, const wchar_t* what) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, m_class.unit, line)
                         ->AddParam(this->GetName())
                         ->AddParam(what));
}

// The zoom is (top gain + 1) * lowest zoom / (gain + 1), and the field is the offset span divided
// by zoom and scale. With a top gain of 4095, lowest zoom 1, gain 1023, span 8 and scale 1, the
// zoom is 4 and the field 2.
template <class D> double TLineHeadGalvo<D>::GetScanFieldSize(LONG gain) {
    if (double(gain) + 1.0 == 0.0)
        ThrowDivisionByZero(__LINE__, L"Gain");
    const double zoom = (double(m_ranges.GainDevMax) + 1.0) * m_ranges.GainMin / (double(gain) + 1.0);
    const double scale = FieldScale();
    if (zoom == 0.0 || scale == 0.0)
        ThrowDivisionByZero(__LINE__, L"ScanFieldSize");
    // The reply is not used; the result comes from the ranges and the scale alone.
    if (m_class.generation == EGalvoGeneration::kKorvath)
        Command(L"GGalvoScale %d");
    return (m_ranges.OffsetMax - m_ranges.OffsetMin) / zoom / scale;
}

// Reverses GetScanFieldSize. With the same ranges, size 2 gives zoom 4 and 4096 / 4 - 1 + 0.5 =
// 1023.5, cut to 1023.
template <class D> LONG TLineHeadGalvo<D>::GetGainForScanFieldSize(double size) {
    if (size == 0.0)
        ThrowDivisionByZero(__LINE__, L"ScanFieldSize");
    if (m_class.generation == EGalvoGeneration::kKorvath)
        Command(L"GGalvoScale %d");
    const double scale = FieldScale();
    // Without a channel the Gorvan4 scale is unknown: the same refusal as the opposite conversion.
    if (scale == 0.0)
        ThrowDivisionByZero(__LINE__, L"ScanFieldSize");
    const double zoom = (m_ranges.OffsetMax - m_ranges.OffsetMin) / size / scale;
    if (!IsBetween(zoom, m_ranges.GainMin, m_ranges.GainMax))
        ThrowDeviceRangeError(this->GetName(), m_class.unit, __LINE__, L"Gain", zoom, m_ranges.GainMin,
                              m_ranges.GainMax);
    // Zero gets this far only when the offset span is zero and the permitted zoom range includes
    // 0.
    if (zoom == 0.0)
        ThrowDivisionByZero(__LINE__, L"Gain");
    // Adding 0.5 before cutting rounds to the nearest gain: zoom 6 gives 681.67, which becomes
    // 682.
    return LONG(std::trunc((double(m_ranges.GainDevMax) + 1.0) * m_ranges.GainMin / zoom - 1.0 + 0.5));
}

template <class D>
void TLineHeadGalvo<D>::SetGalvoCalibration(LONG a, LONG b, LONG c) requires kLineHeadChannel {
    this->CheckInitialized(false);
    Command(L"SGALVOCAL %d,%d,%d,%d", int(a), int(b), int(c));
}

template <class D>
void TLineHeadGalvo<D>::GetGalvoCalibration(LONG& a, LONG& b, LONG& c) requires kLineHeadChannel {
    this->CheckInitialized(false);
    platform::Scan(Command(L"GGALVOCAL %d").Str(), L"%ld,%ld,%ld", &a, &b, &c);
}

template <class D>
void TLineHeadGalvo<D>::SetOffsetCalibration(LONG a, LONG b, LONG c, LONG d) requires kLineHeadChannel {
    this->CheckInitialized(false);
    Command(L"SGALVOOFFSCAL %d,%d,%d,%d,%d", int(a), int(b), int(c), int(d));
}

template <class D>
void TLineHeadGalvo<D>::GetOffsetCalibration(LONG& a, LONG& b, LONG& c, LONG& d) requires kLineHeadChannel {
    this->CheckInitialized(false);
    platform::Scan(Command(L"GGALVOOFFSCAL %d").Str(), L"%ld,%ld,%ld,%ld", &a, &b, &c, &d);
}

template <class D> void TLineHeadGalvo<D>::Calibrate() requires kLineHeadChannel {
    this->CheckInitialized(false);
    CString line, reply;
    line.Format(L"GCalibrate %d", int(m_type));
    // Sent directly and not through Command because calibration needs its own timeout. The reply
    // is dropped.
    this->GetCommandChannel()->SendCommandWithTimeout(line, reply, kCalibrationTimeout);
}

// The order of the field calls is the archive format. A new field belongs at the end, together
// with a higher archive version and a new count in the generation's table; otherwise older
// archives are read out of step.
template <class D> void TLineHeadGalvo<D>::Serialize(CArchive& archive) {
    const bool storing = archive.IsStoring();
    DWORD version = m_class.archiveVersion;
    if (storing)
        archive << version;
    else
        version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.unit, this->GetName());
    D::Serialize(archive);
    // The version is used as an index here, so it must not exceed the generation's archiveVersion.
    size_t fields = m_class.fieldsByVersion[version];
    const auto field = [&](auto& value) {
        // Fields beyond the count of an older version are skipped and keep their present values: a
        // Hadrel2 archive of version 1 sets only the type.
        if (fields == 0)
            return;
        --fields;
        if (storing)
            archive << value;
        else
            archive >> value;
    };
    SScanActuatorRanges& r = m_ranges;
    field(m_type);
    field(r.GainDevMin);
    field(r.GainDevMax);
    field(r.GainMin);
    field(r.GainMax);
    field(r.OffsetDevMin);
    field(r.OffsetDevMax);
    field(r.OffsetMin);
    field(r.OffsetMax);
    field(r.PositionDevMin);
    field(r.PositionDevMax);
    field(m_dampingDelay);
    // The ranges may just have changed, so the knob steps are worked out again, at magnification
    // 1.
    if (!storing && IsHadrel2())
        UpdatePanelBoxSelectivity(1.0);
}

template <class D> HRESULT TLineHeadGalvo<D>::put_Type(LONG value) {
    return this->AutomationCall([&] {
        SetType(value);
        return S_OK;
    });
}

template <class D> HRESULT TLineHeadGalvo<D>::get_Type_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        for (const SGalvoChoice& choice : m_class.typeChoices)
            list.AddChoice(choice.text, choice.value);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

// The template bodies are in a source file, so each base needs its instantiation here to link.
// Members whose requires clause fails for a base are left out of it.
template class TLineHeadGalvo<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathGalvoV1>>;
template class TLineHeadGalvo<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4GalvoV1>>;
template class TLineHeadGalvo<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Galvo>>;

CDrvKorvathGalvoV1::CDrvKorvathGalvoV1() : TLineHeadGalvo(kKorvath) {}
CDrvGorvan4GalvoV1::CDrvGorvan4GalvoV1() : TLineHeadGalvo(kGorvan4) {}
CDrvHadrel2Galvo::CDrvHadrel2Galvo() : TLineHeadGalvo(kHadrel2) {}
