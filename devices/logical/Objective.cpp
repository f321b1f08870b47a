/*
 * Keeps one objective's data consistent along four paths: direct setters, the automation
 * properties, filling from a stand database, and the archive. Setters and the matching properties
 * end in OnLinkChanged, which forms the device name from the stored fields or takes the stand's
 * name. Resolutions, colour and magnification class are not refreshed by the setters;
 * FinishStandData and CompleteAfterLoad derive them, once the fields they depend on are in place.
 * The stand data flag steers much of this: it selects the source of the name, the display text and
 * the vocabulary used to look up the refractive index.
 */
#include "devices/logical/Objective.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/Filter.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

#include <array>
#include <cmath>

IMPLEMENT_SERIAL(CObjective, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"Objective";
// The record carries this number itself, ahead of its fields. A new field needs a higher number, a
// write at the end of Serialize and a matching version test at the end of LoadVersion, or older
// files are read out of step.
constexpr DWORD kVersion = 12;
// Keeps the last six digits of a loaded order number, so 1506131 becomes 506131 and can match the
// six-digit keys of kUVObjectives.
constexpr LONG kOrderNumberModulus = 1000000;

// The immersion names the table lookup of the refractive index knows, in their index order.
constexpr std::array<const wchar_t*, 8> kImmersions = {L"DRY", L"CORR",  L"W CORR",   L"W",
                                                       L"IMM", L"COMBI", L"IMM/CORR", L"OIL"};
// The old files' word for an empty text.
constexpr const wchar_t* kNone = L"none";

// One colour band: it applies to magnifications strictly under its bound and not under the bound
// of the step before it.
struct SColorStep {
    double below;
    COLORREF color;
};

// Must stay sorted by rising bound, because the first bound above the magnification wins. Colours
// are COLORREF values with red in the lowest byte, so 0x0000FF is red.
constexpr SColorStep kColorSteps[] = {
    {1.6, 0x000000}, {2.5, 0xC0C0C0}, {4, 0x0E1343},  {6, 0x0000FF},  {10, 0x0080FF},
    {16, 0x00FFFF},  {25, 0x00F000},  {40, 0x00AA00}, {63, 0xFF7171}, {100, 0xC40000},
};
// Taken from a magnification of 100 upwards, where no step matches.
constexpr COLORREF kColorAbove = 0xFFFFFF;

// The UV objectives of the old files that carry no UV lens texts of their own, in the order searched.
struct SUVObjective {
    LONG orderNumber;
    const wchar_t* lensOld;
    const wchar_t* lensNew;
};

constexpr SUVObjective kUVObjectives[] = {
    {506511, L"10", L"10x"},    {506512, L"10", L"10x"},          {506513, L"10", L"10x"},
    {506514, L"10", L"10x"},    {506105, L"(new) 40", L"40xOil"}, {506106, L"(new) 40", L"40xOil"},
    {506140, L"10", L""},       {506081, L"63", L"40xOil"},       {506082, L"63", L"40xOil"},
    {506131, L"63", L"63xW"},   {506139, L"63", L"63xW"},         {506038, L"(old) 40", L""},
    {506042, L"(old) 40", L""},
};

// Takes its argument by value, so trimming works on a copy and const callers leave their member
// unchanged.
CString Trimmed(CString text) {
    return text.Trim();
}

// The match is exact and case-sensitive. It is applied only to records of versions 1 and 2.
CString NoneAsEmpty(const CString& text) {
    return text == kNone ? CString() : text;
}

CString FromBstr(BSTR value) {
    return CString(platform::BstrToWide(value).c_str());
}

// Flags are stored as 32-bit numbers; FlagOf reads back the same width, so the two must change
// together.
DWORD AsFlag(bool on) {
    return on ? 1 : 0;
}

// Only the value 1 counts as set; any other number reads as false.
bool FlagOf(CArchive& archive) {
    LONG value = 0;
    archive >> value;
    return value == 1;
}

} // namespace

// The field is assigned before the name is rebuilt, since OnLinkChanged reads the members. The
// rebuild runs even when the value has not changed.
template <class T> void CObjective::StoreRenaming(T& field, const T& value) {
    field = value;
    OnLinkChanged();
}

void CObjective::SetType(const CString& type) {
    StoreRenaming(m_type, type);
}

// Colour ring, magnification class and resolutions keep their values; a caller that wants them to
// follow must update them separately.
void CObjective::SetMagnification(double magnification) {
    StoreRenaming(m_dMagnification, magnification);
}

void CObjective::SetNumericalAperture(double aperture) {
    StoreRenaming(m_dNumericalAperture, aperture);
}

// The distance does not appear in the name, so this rebuild forms the same text from the other
// fields.
void CObjective::SetFreeWorkingDistance(double distance) {
    StoreRenaming(m_dFreeWorkingDistance, distance);
}

void CObjective::SetImmersion(const CString& immersion) {
    StoreRenaming(m_immersion, immersion);
}

void CObjective::SetOrderNumber(LONG number) {
    StoreRenaming(m_nOrderNumber, number);
}

void CObjective::SetUV(bool uv) {
    StoreRenaming(m_bUV, uv);
}

void CObjective::SetColorRef(COLORREF color) {
    StoreRenaming(m_colorRef, color);
}

void CObjective::SetCoverGlass(const CString& coverGlass) {
    StoreRenaming(m_coverGlass, coverGlass);
}

void CObjective::SetTechnique(const CString& technique) {
    StoreRenaming(m_technique, technique);
}

// Without stand data, type "Plan", 63, 1.4 and "OIL" give "Plan  63.0x1.40 OIL". The magnification
// is padded to five characters, hence the second space, which disappears at 100.0.
void CObjective::OnLinkChanged() {
    if (m_bStandData) {
        SetName(m_standName);
        return;
    }
    CString name = m_type;
    name.AppendFormat(L" %5.1fx", m_dMagnification);
    name.AppendFormat(L"%4.2f", m_dNumericalAperture);
    // A dry objective is named without its medium, in whatever case "DRY" is written.
    if (!m_immersion.IsEmpty() && m_immersion.CompareNoCase(L"DRY") != 0)
        name.AppendFormat(L" %s", m_immersion);
    if (!m_technique.IsEmpty())
        name.AppendFormat(L" %s", m_technique);
    if (m_bUV)
        name += L" UV";
    SetName(name);
}

// A stand objective's name is the stand's own, so its optical data are put together here instead.
// Unlike in the name, "DRY" is shown and the technique is left out.
CString CObjective::GetDisplayText() const {
    if (!m_bStandData)
        return GetName();
    CString text;
    text.Format(L"%s %5.1fx%4.2f %s %s", m_type, m_dMagnification, m_dNumericalAperture, m_immersion,
                m_bUV ? L" UV" : L"");
    return text;
}

CString CObjective::GetTitle() const {
    const auto hasFraction = [](double value) { return value != std::trunc(value); };
    CString text;
    // 63 equals its truncated value and prints as "63x", while 2.5 does not and prints as "2.5x".
    text.Format(hasFraction(m_dMagnification) ? L"%s %.1fx " : L"%s %.0fx ", m_type, m_dMagnification);
    // Scaling by ten tests for a second decimal: 1.4 becomes 14 and prints as "1.4", 0.95 becomes
    // 9.5 and prints as "0.95".
    text.AppendFormat(hasFraction(m_dNumericalAperture * 10.0) ? L"%.2f " : L"%.1f ", m_dNumericalAperture);
    return text + m_immersion;
}

// The message is written only on a mismatch and otherwise keeps its former content. An empty
// immersion and "DRY" count as different.
bool CObjective::CheckImmersion(const CObjective* other, CString& message) const {
    if (!other)
        return true;
    const CString mine = Trimmed(m_immersion);
    const CString theirs = Trimmed(other->m_immersion);
    if (mine.CompareNoCase(theirs) == 0)
        return true;
    message.Format(L"Immersion of current objective (%s) is different from selected objective (%s)!",
                   mine.IsEmpty() ? CString(L"air") : mine, theirs.IsEmpty() ? CString(L"air") : theirs);
    return false;
}

// Stand data and operator data use different vocabularies, so the same text can give different
// values: "IMM" is 1.518 in the first and 1.33 in the second. The aperture matters only for
// "COMBI".
double CObjective::GetRefractiveIndex(const CString& immersion, double aperture) const {
    if (m_bStandData) {
        struct SMedium {
            const wchar_t* part;
            double index;
        };
        constexpr SMedium kMedia[] = {
            {L"WAT", 1.33}, {L"DRY", 1.0}, {L"OIL", 1.518}, {L"GLY", 1.45}, {L"IMM", 1.518}};
        // Parts are searched case-sensitively anywhere in the text, and the last matching entry
        // wins. A text without a known part gives 0, which GetAxialResolution turns into a result
        // of 0.
        double index = 0.0;
        for (const SMedium& medium : kMedia)
            if (immersion.Find(medium.part) >= 0)
                index = medium.index;
        return index;
    }
    // Starts at the index of "DRY", so an empty or unknown immersion is treated as air with index
    // 1.0.
    size_t found = 0;
    for (size_t i = 0; i < kImmersions.size(); ++i)
        if (immersion.CompareNoCase(kImmersions[i]) == 0) {
            found = i;
            break;
        }
    // The cases are positions in kImmersions; reordering that table changes the results here.
    switch (found) {
    case 0:
    case 1:
        return 1.0;
    case 2:
    case 3:
    case 4:
        return 1.33;
    // A combination objective gets the lowest medium its aperture fits: 0.8 gives 1.0, 1.2 gives
    // 1.33 and 1.4 gives 1.518. An aperture of 0 means unknown and takes the oil value.
    case 5:
        if (aperture != 0.0 && aperture < 1.0)
            return 1.0;
        if (aperture != 0.0 && aperture < 1.33)
            return 1.33;
        return 1.518;
    default:
        return 1.518;
    }
}

// The result has the wavelength's unit. For 488 nm and aperture 1.4 it is 0.4 * 488 / 1.4, about
// 139.4 nm.
double CObjective::GetLateralResolution(LONG wavelength, double aperture) const {
    if (aperture <= 0.0)
        aperture = m_dNumericalAperture;
    if (aperture <= 0.0)
        return 0.0;
    return 0.4 * wavelength / aperture;
}

// For 488 nm, index 1.518 and aperture 1.4 the cosine is about 0.387 and the result about 236 nm.
double CObjective::GetAxialResolution(LONG wavelength, double refractiveIndex, double aperture) const {
    if (aperture <= 0.0)
        aperture = m_dNumericalAperture;
    // Comes after the aperture default, because the index of a "COMBI" immersion depends on the
    // aperture.
    if (refractiveIndex < 1.0)
        refractiveIndex = GetRefractiveIndex(m_immersion, aperture);
    // A ratio above 1 has no arcsine, and an aperture of 0 would make the divisor below zero. An
    // index of 0 also ends here, as the division then yields infinity.
    if (aperture <= 0.0 || aperture / refractiveIndex > 1.0)
        return 0.0;
    return 0.45 * wavelength / (refractiveIndex * (1.0 - std::cos(std::asin(aperture / refractiveIndex))));
}

// Class 0 is the strongest. Lower bounds are inclusive: 63 gives 0, 40 gives 1, 25 gives 2, 10
// gives 3 and 5 gives 4.
void CObjective::UpdateMagnificationClass() {
    if (m_dMagnification >= 60)
        m_nMagnificationClass = 0;
    else if (m_dMagnification >= 30)
        m_nMagnificationClass = 1;
    else if (m_dMagnification >= 20)
        m_nMagnificationClass = 2;
    else if (m_dMagnification >= 10)
        m_nMagnificationClass = 3;
    else
        m_nMagnificationClass = 4;
}

// A bound itself belongs to the next step: 10 is not below 10 but is below 16, so it gets
// 0x00FFFF.
COLORREF CObjective::ColorFromMagnification(double magnification) {
    for (const SColorStep& step : kColorSteps)
        if (magnification < step.below)
            return step.color;
    return kColorAbove;
}

// Replaces any colour set through SetColorRef.
void CObjective::UpdateColor() {
    m_colorRef = ColorFromMagnification(m_dMagnification);
}

// The stand data flag, the stand name and the optical fields must be set before this call; without
// the flag it does nothing.
void CObjective::FinishStandData() {
    if (!m_bStandData)
        return;
    // The word may stand anywhere in the type, but its case must match.
    if (m_type.Find(L"Empty") >= 0) {
        m_dMagnification = m_dNumericalAperture = m_dFreeWorkingDistance = m_dCoverGlassThickness = 0.0;
        m_dResolutionXY = m_dResolutionXZ = 0.0;
        m_nOrderNumber = 0;
        // With the flag off, the UV lens getters answer empty, including those for the old and new
        // lens, whose texts are not cleared here.
        m_bUV = false;
        m_colorRef = 0;
        m_bImmersionPresent = false;
        for (CString* text : {&m_immersion, &m_coverGlass, &m_technique, &m_uvLensStand, &m_uvLensStand405,
                              &m_description, &m_phaseRing, &m_icPrism, &m_condenserPrism})
            text->Empty();
        m_emptyText = L"---";
    } else {
        UpdateMagnificationClass();
        // The zeros ask for the objective's own aperture and, in the axial case, its own
        // immersion.
        m_dResolutionXY = GetLateralResolution(kResolutionWavelength, 0);
        m_dResolutionXZ = GetAxialResolution(kResolutionWavelength, 0, 0);
        UpdateColor();
        m_technique.Empty();
    }
    // Both branches wrote the members directly, so the name is brought up to date once at the end.
    OnLinkChanged();
}

void CObjective::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version precedes even the base class data, because loading needs it first.
        archive << kVersion;
        CLogicalDevice::Serialize(archive);
        // The order and types of all these writes are the file format and must mirror LoadVersion
        // for the current version.
        archive << m_type << m_dMagnification << m_dNumericalAperture << m_dFreeWorkingDistance
                << m_immersion;
        archive << m_nOrderNumber << AsFlag(m_bUV) << DWORD(m_colorRef) << m_dCoverGlassThickness;
        archive << m_technique << m_dResolutionXY << m_dResolutionXZ << m_uvLensOld << m_uvLensNew;
        archive << m_dFocusDepth << m_dFocusOffset << m_dRelBrightness << m_phaseRing << m_icPrism
                << m_description;
        archive << m_nDataLevel << m_nMagnificationClass << m_coverGlass;
        // The stand lenses and their use flag, the condenser prism and the empty-position text are
        // not part of the record.
        archive << AsFlag(m_bStandData) << m_standName;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    LoadVersion(archive, version);
    CompleteAfterLoad(version);
}

// Reads the fields in the order they were added over the versions. Members a record does not hold
// keep their present values. Versions 8 and 11 added no fields; they only mark changes that
// CompleteAfterLoad handles.
void CObjective::LoadVersion(CArchive& archive, DWORD version) {
    if (version == 0)
        return;
    archive >> m_type >> m_dMagnification >> m_dNumericalAperture >> m_dFreeWorkingDistance >> m_immersion;
    if (version <= 2) {
        m_immersion = NoneAsEmpty(m_immersion);
        // Versions 1 and 2 hold a number here that is no longer used; it must still be read to
        // keep the following fields aligned.
        LONG discarded = 0;
        archive >> discarded >> m_technique;
        m_technique = NoneAsEmpty(m_technique);
        archive >> m_nOrderNumber;
        m_bUV = FlagOf(archive);
        // Version 1 has no colour, and neither of these two versions has a cover glass thickness.
        if (version == 2) {
            DWORD color = 0;
            archive >> color;
            m_colorRef = color;
        }
    } else {
        archive >> m_nOrderNumber;
        m_bUV = FlagOf(archive);
        DWORD color = 0;
        archive >> color >> m_dCoverGlassThickness >> m_technique;
        m_colorRef = color;
    }
    // Must precede MigrateOrderNumber, which compares against six-digit numbers.
    m_nOrderNumber %= kOrderNumberModulus;
    if (version >= 4)
        archive >> m_dResolutionXY >> m_dResolutionXZ;
    // Needed for this version alone: from version 5 on, the lens texts are in the record.
    if (version == 4)
        MigrateOrderNumber();
    if (version >= 5)
        archive >> m_uvLensOld >> m_uvLensNew;
    if (version >= 6)
        archive >> m_dFocusDepth >> m_dFocusOffset >> m_dRelBrightness >> m_phaseRing >> m_icPrism >>
            m_description;
    if (version >= 7)
        archive >> m_nDataLevel;
    if (version >= 9)
        archive >> m_nMagnificationClass;
    if (version >= 10)
        archive >> m_coverGlass;
    if (version >= 12) {
        m_bStandData = FlagOf(archive);
        archive >> m_standName;
    }
}

// Order number 506131, for example, sets the UV flag and the texts "Lens 63" and "Lens 63xW". A
// number not in the table changes nothing.
void CObjective::MigrateOrderNumber() {
    for (const SUVObjective& uv : kUVObjectives)
        if (uv.orderNumber == m_nOrderNumber) {
            m_bUV = true;
            m_uvLensOld = CString(L"Lens ") + uv.lensOld;
            m_uvLensNew = CString(L"Lens ") + uv.lensNew;
            return;
        }
}

// Fills what the record lacked. The immersion is corrected first, since the axial resolution looks
// up its refractive index by that text.
void CObjective::CompleteAfterLoad(DWORD version) {
    // The lookup compares whole names, so the spelling with a blank would otherwise not be found
    // and would count as dry.
    if (version <= 7) {
        m_immersion.Trim();
        if (m_immersion.IsEmpty())
            m_immersion = L"DRY";
        else if (m_immersion == L"IMM/ CORR")
            m_immersion = L"IMM/CORR";
    }
    if (version <= 8)
        UpdateMagnificationClass();
    // 0 means not yet computed; a stored resolution is kept. Without an aperture it stays 0.
    if (m_dResolutionXY == 0.0 && m_dNumericalAperture != 0.0)
        m_dResolutionXY = GetLateralResolution(kResolutionWavelength, 0);
    if (m_dResolutionXZ == 0.0 && m_dNumericalAperture != 0.0)
        m_dResolutionXZ = GetAxialResolution(kResolutionWavelength, 0, 0);
    // Versions 2 to 10 do hold a colour, but it is replaced by the one from the present table.
    if (version < 11)
        UpdateColor();
    m_immersion.TrimLeft();
    // Derived because the flag is not stored. "DRY" also counts as a present immersion.
    m_bImmersionPresent = !m_immersion.IsEmpty();
}

// Without a container the list stays empty and the call still succeeds.
HRESULT CObjective::AnswerLensChoices(VARIANT* choices) const {
    if (!choices)
        return E_POINTER;
    CPropertyChoices list;
    if (const CDeviceContainer* container = GetContainer()) {
        CDeviceList filters;
        container->CollectByType(RUNTIME_CLASS(CFilter), filters);
        for (const CDevice* filter : filters)
            if (filter->GetName().Find(L"Lens") >= 0)
                list.AddChoice(filter->GetName(), -1);
    }
    list.GetAsVariant(choices);
    return S_OK;
}

// ---- IObjective ------------------------------------------------------------------------------------

template <class T, class Setter> HRESULT CObjective::Put(Setter&& setter, T value) {
    // The setter runs inside AutomationCall, like the getters, so all property access goes through
    // the same wrapper.
    return AutomationCall([&] {
        setter(value);
        return S_OK;
    });
}

// The set argument is an expression that uses the parameter name "text"; the get argument is
// evaluated anew at each read.
#define OBJECTIVE_TEXT(Name, get, set)                                                                       \
    HRESULT CObjective::get_##Name(BSTR* value) {                                                            \
        return AutomationCall([&] { return AnswerText(value, get); });                                       \
    }                                                                                                        \
    HRESULT CObjective::put_##Name(BSTR value) {                                                             \
        return Put([this](const CString& text) { set; }, FromBstr(value));                                   \
    }
// Here the set expression must use the name "number". The answer is converted to the interface
// type, as with the colour, which is held as COLORREF and answered as LONG.
#define OBJECTIVE_VALUE(Name, Type, get, set)                                                                \
    HRESULT CObjective::get_##Name(Type* value) {                                                            \
        return AutomationCall([&] { return AnswerValue(value, Type(get)); });                                \
    }                                                                                                        \
    HRESULT CObjective::put_##Name(Type value) {                                                             \
        return Put([this](Type number) { set; }, value);                                                     \
    }
#define OBJECTIVE_UNIT(Name, unit)                                                                           \
    HRESULT CObjective::get_##Name(BSTR* value) {                                                            \
        return AutomationCall([&] { return AnswerText(value, unit); });                                      \
    }

// Entries that call a setter also rebuild the name; those that assign a member do not. UV is
// switched on only by 1. A resolution of 139.428 reads back as 139.42, so writing back a value
// that was read loses the further decimals.
OBJECTIVE_TEXT(Type, m_type, SetType(text))
OBJECTIVE_VALUE(Magnification, double, m_dMagnification, SetMagnification(number))
OBJECTIVE_VALUE(NumericalAperture, double, m_dNumericalAperture, SetNumericalAperture(number))
OBJECTIVE_VALUE(FreeWorkingDistance, double, m_dFreeWorkingDistance, SetFreeWorkingDistance(number))
OBJECTIVE_UNIT(FreeWorkingDistance_Unit, GetFreeWorkingDistanceUnit())
OBJECTIVE_TEXT(Immersion, m_immersion, SetImmersion(text))
OBJECTIVE_VALUE(OrderNumber, LONG, m_nOrderNumber, SetOrderNumber(number))
OBJECTIVE_VALUE(UV, LONG, m_bUV ? 1 : 0, SetUV(number == 1))
OBJECTIVE_VALUE(ColorRef, LONG, m_colorRef, SetColorRef(COLORREF(number)))
OBJECTIVE_TEXT(CoverGlass, m_coverGlass, SetCoverGlass(text))
OBJECTIVE_TEXT(Technique, m_technique, SetTechnique(text))
// Read back truncated to two decimals.
OBJECTIVE_VALUE(ResolutionXY, double, std::trunc(m_dResolutionXY * 100) * 0.01, m_dResolutionXY = number)
OBJECTIVE_UNIT(ResolutionXY_Unit, GetResolutionUnit())
OBJECTIVE_VALUE(ResolutionXZ, double, std::trunc(m_dResolutionXZ * 100) * 0.01, m_dResolutionXZ = number)
OBJECTIVE_UNIT(ResolutionXZ_Unit, GetResolutionUnit())
// The interface reaches the raw lens texts, whatever the UV flag.
OBJECTIVE_TEXT(UVLensOld, m_uvLensOld, m_uvLensOld = text)
OBJECTIVE_TEXT(UVLensNew, m_uvLensNew, m_uvLensNew = text)
OBJECTIVE_VALUE(RelBrightness, double, m_dRelBrightness, m_dRelBrightness = number)
OBJECTIVE_VALUE(FocusDepth, double, m_dFocusDepth, m_dFocusDepth = number)
OBJECTIVE_VALUE(FocusOffset, double, m_dFocusOffset, m_dFocusOffset = number)
OBJECTIVE_TEXT(PhaseRing, m_phaseRing, m_phaseRing = text)
OBJECTIVE_TEXT(ICPrism, m_icPrism, m_icPrism = text)
OBJECTIVE_TEXT(Description, m_description, m_description = text)

#undef OBJECTIVE_TEXT
#undef OBJECTIVE_VALUE
#undef OBJECTIVE_UNIT

HRESULT CObjective::get_UV_Choices(VARIANT* value) {
    // The numbers are those get_UV answers and put_UV accepts.
    return AutomationCall([&] { return AnswerChoices(value, {{L"UV", 1}, {L"none", 0}}); });
}

// The old and the new lens are offered the same list, gathered afresh from the device tree at each
// call.
HRESULT CObjective::get_UVLensOld_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerLensChoices(value); });
}

HRESULT CObjective::get_UVLensNew_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerLensChoices(value); });
}
