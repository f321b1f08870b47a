/*
 * Reads single values and texts of an objective from the stand library's lens database and fills
 * an objective with them. The stand calls installed by a driver are shared by the whole process;
 * Open uses them to reach the lens component, while a reader built from a ready handle needs no
 * Open. Each query turns the order number into a text key, lets the library write into a fixed
 * buffer and parses that text. FillObjective runs these queries in turn and derives type,
 * immersion and technique from the description.
 */
#include "devices/logical/MicLensSdkDB.h"

#include "devices/logical/Objective.h"
#include "platform/Folders.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr LONG kOrderNumberModulus = 1000000;
// The wavelength the filled objective's resolutions are computed for.
constexpr LONG kFillWavelength = 568;

// The library's buffer read within its size, whether or not it wrote a terminating zero.
std::string_view BufferText(const char (&buffer)[CMicLensSdkDB::kBufferSize]) {
    // The view points into the caller's buffer, so it must not outlive it. A text that fills all
    // 64 bytes is taken whole.
    return std::string_view(buffer, strnlen(buffer, sizeof buffer));
}

// The number the text starts with (after blanks), in the C locale; none when it starts with none.
std::optional<double> LeadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // from_chars accepts a minus sign but no plus sign, so a leading plus is dropped here. Text
    // after the number is ignored: " +0.75 mm" gives 0.75.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// A text counts as contained only after the description's first character.
bool ContainsAfterStart(const CString& description, const wchar_t* text) {
    return description.Find(text) > 0;
}

LensStandCalls& InstalledCalls() {
    // Built at the first call, so a driver may install its calls during static initialisation, in
    // whatever order the translation units start.
    static LensStandCalls calls;
    return calls;
}

} // namespace

void CMicLensSdkDB::InstallStandCalls(const LensStandCalls& calls) {
    InstalledCalls() = calls;
}

CMicLensSdkDB::~CMicLensSdkDB() {
    Close();
}

void CMicLensSdkDB::Open(bool useShared, void* standHandle) {
    // Opening again first gives back a stand this object opened earlier.
    Close();
    const LensStandCalls& calls = InstalledCalls();
    // A stand that could not be closed again is not opened at all. The two readers are not
    // required here; IsDatabaseOpen checks them before each query.
    if (!calls.openStand || !calls.componentHandle || !calls.closeStand)
        return;
    int32_t flag = 0;
    if (useShared && standHandle) {
        m_stand = standHandle;
        // The given stand belongs to the caller, so Close only forgets it.
        m_ownsStand = false;
    } else {
        m_ownsStand = true;
        const std::string root = platform::DataDir().string();
        m_stand = calls.openStand(root.c_str(), "mic/onlyLensDB.ini", "mic/psi.ini", "ENG", &flag);
        if (flag != 0) {
            // With the handle dropped, Close will not try to close a stand that did not open.
            m_stand = nullptr;
            return;
        }
    }
    void* lens = calls.componentHandle(m_stand, "Lens", &flag);
    // When the lens component cannot be reached, a stand opened here stays held until Close, but
    // the database counts as closed.
    m_database = flag == 0 ? lens : nullptr;
    m_getData = calls.getData;
    m_getUnitFactor = calls.getUnitFactor;
}

void CMicLensSdkDB::Close() {
    // An object built from a database handle has no stand, so nothing is closed for it. The close
    // call is the one installed now, which must belong to the library that opened the stand.
    if (m_stand && m_ownsStand && InstalledCalls().closeStand) {
        int32_t flag = 0;
        InstalledCalls().closeStand(m_stand, &flag);
    }
    m_stand = nullptr;
    m_database = nullptr;
    m_ownsStand = false;
}

// Numbers below one million pass unchanged; longer ones keep the remainder: 11506358 becomes
// 506358. Leading zeros of the remainder are lost, so 11000123 gives 123 and the key "123".
LONG CMicLensSdkDB::NormalizeOrderNumber(LONG orderNumber) {
    return orderNumber < kOrderNumberModulus ? orderNumber : orderNumber % kOrderNumberModulus;
}

std::string CMicLensSdkDB::LensKey(LONG orderNumber) {
    return std::to_string(NormalizeOrderNumber(orderNumber));
}

double CMicLensSdkDB::GetLensValue(LONG orderNumber, const char* field, bool& failed) const {
    // Set first, so that every early return reports a failure; only the last step clears it.
    failed = true;
    if (!IsDatabaseOpen())
        return -1.0;
    char value[kBufferSize] = {};
    char factor[kBufferSize] = {};
    LONG error = 0;
    // The key is a temporary string that lives until this call returns.
    m_getData(m_database, LensKey(orderNumber).c_str(), field, value, kBufferSize, &error);
    if (error != 0)
        return -1.0;
    // The factor belongs to the field, not to the objective, so no key is passed. A value text
    // "630" with a factor text "10" gives 63.
    m_getUnitFactor(m_database, field, factor, kBufferSize, &error);
    if (error != 0)
        return -1.0;
    // A factor of 0 or a text that is no number would put an infinite or undefined value into the
    // objective.
    const std::optional<double> number = LeadingNumber(BufferText(value));
    const std::optional<double> divisor = LeadingNumber(BufferText(factor));
    // from_chars also reads "inf" and "nan", so the quotient is checked as well as the divisor.
    if (!number || !divisor || *divisor == 0.0 || !std::isfinite(*number / *divisor))
        return -1.0;
    failed = false;
    return *number / *divisor;
}

CString CMicLensSdkDB::GetLensText(LONG orderNumber, const char* field, bool& failed) const {
    failed = true;
    if (!IsDatabaseOpen())
        return CString();
    char text[kBufferSize] = {};
    LONG error = 0;
    m_getData(m_database, LensKey(orderNumber).c_str(), field, text, kBufferSize, &error);
    if (error != 0)
        return CString();
    failed = false;
    return CString::FromUtf8(BufferText(text));
}

// The getters from here on only bind a field name, which the library uses to find the entry, and
// pass the failure flag through.
double CMicLensSdkDB::GetMagnification(LONG orderNumber, bool& failed) const {
    return GetLensValue(orderNumber, "Magnification", failed);
}
double CMicLensSdkDB::GetAperture(LONG orderNumber, bool& failed) const {
    return GetLensValue(orderNumber, "Aperture", failed);
}
double CMicLensSdkDB::GetFocusDistance(LONG orderNumber, bool& failed) const {
    return GetLensValue(orderNumber, "FocusDistance", failed);
}
double CMicLensSdkDB::GetFocusOffset(LONG orderNumber, bool& failed) const {
    return GetLensValue(orderNumber, "FocusOffset", failed);
}
double CMicLensSdkDB::GetRelBrightness(LONG orderNumber, bool& failed) const {
    return GetLensValue(orderNumber, "RelBrightness", failed);
}
CString CMicLensSdkDB::GetLensPhase(LONG orderNumber, bool& failed) const {
    return GetLensText(orderNumber, "Phase", failed);
}
CString CMicLensSdkDB::GetIcr(LONG orderNumber, bool& failed) const {
    return GetLensText(orderNumber, "Icr", failed);
}
CString CMicLensSdkDB::GetImmType(LONG orderNumber, bool& failed) const {
    return GetLensText(orderNumber, "ImmType", failed);
}
CString CMicLensSdkDB::GetCoverGlass(LONG orderNumber, bool& failed) const {
    return GetLensText(orderNumber, "CoverGlass", failed);
}

CString CMicLensSdkDB::GetDescription(LONG orderNumber, bool& failed) const {
    CString description = GetLensText(orderNumber, "Description", failed);
    // FillObjective searches for words with blanks around them, so a description holding "#OIL#"
    // matches " OIL " only after this replacement.
    description.Replace(L'#', L' ');
    description.Replace(L'\x15', L' ');
    return description;
}

bool CMicLensSdkDB::FillObjective(CObjective* objective) const {
    if (!objective)
        return false;
    const LONG order = objective->GetOrderNumber();
    bool allRead = true;
    // Each read notes its failure and hands its value on.
    const auto read = [&](auto value, bool failed) {
        allRead &= !failed;
        return value;
    };
    bool failed = false;
    objective->SetMagnification(read(GetMagnification(order, failed), failed));
    objective->SetNumericalAperture(read(GetAperture(order, failed), failed));
    // The objective computes both resolutions itself, so the aperture has to be stored before they
    // are asked for.
    objective->SetResolutionXY(objective->GetLateralResolution(kFillWavelength, 0.0));
    objective->SetResolutionXZ(objective->GetAxialResolution(kFillWavelength, 0.0, 0.0));
    objective->SetFocusDepth(read(GetFocusDistance(order, failed), failed));
    objective->SetFocusOffset(read(GetFocusOffset(order, failed), failed));

    const CString description = read(GetDescription(order, failed), failed);
    objective->SetDescription(description);
    // The type is the text before the first digit, less the one character between them. In "HC PL
    // APO 63x/1.40" the digit is at index 10, and Left(9) gives "HC PL APO". A description without
    // a digit, or starting with one, gives an empty type.
    const int digit = description.FindOneOf(L"0123456789");
    objective->SetType(digit > 0 ? description.Left(digit - 1) : CString());

    CString immersion = read(GetImmType(order, failed), failed);
    // The general entry "IMM" is narrowed by the description. The water test comes second and wins
    // when both words occur.
    if (immersion == L"IMM") {
        if (ContainsAfterStart(description, L" OIL "))
            immersion = L"OIL";
        if (ContainsAfterStart(description, L" W "))
            immersion = L"W";
    }
    // A correction collar replaces only a dry or empty immersion, so "OIL" stays "OIL" here. The
    // longer forms are tested afterwards and overwrite any earlier result: "W" with "W CORR" in
    // the description ends as "W CORR".
    if (ContainsAfterStart(description, L"CORR")) {
        if (immersion == L"DRY" || immersion.IsEmpty())
            immersion = L"CORR";
        if (ContainsAfterStart(description, L"IMM/CORR") || ContainsAfterStart(description, L"IMM/ CORR"))
            immersion = L"IMM/CORR";
        if (ContainsAfterStart(description, L"W CORR"))
            immersion = L"W CORR";
    }
    objective->SetImmersion(immersion);

    // Suffixes count from the description's ninth character on, past the type and magnification.
    constexpr int kSuffixStart = 8;
    if (description.Find(L" UV", kSuffixStart) >= 0)
        objective->SetUV(true);
    const CString phaseRing = read(GetLensPhase(order, failed), failed);
    objective->SetPhaseRing(phaseRing);
    // An empty phase ring or "-" means none, and then the technique the objective already has is
    // the base for the suffixes.
    CString technique = phaseRing.IsEmpty() || phaseRing == L"-" ? objective->GetTechnique() : phaseRing;
    for (const wchar_t* suffix : {L" BD", L" LMC", L" RC", L" POL"})
        if (description.Find(suffix, kSuffixStart) >= 0)
            technique += technique.IsEmpty() ? CString(suffix + 1) : CString(suffix);
    objective->SetTechnique(technique);

    objective->SetRelBrightness(read(GetRelBrightness(order, failed), failed));
    objective->SetICPrism(read(GetIcr(order, failed), failed));
    objective->SetFreeWorkingDistance(read(GetFocusDistance(order, failed), failed));
    objective->SetCoverGlass(read(GetCoverGlass(order, failed), failed));
    return allRead;
}
