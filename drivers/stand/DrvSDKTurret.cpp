/*
 * Turns the objective turret, translates objectives into the stand's per-hole codes and back, and
 * keeps lamp settings and dip-in distances. Initialize fetches the handles, the hole limits and
 * the cached settings that the other methods work with; DeInitialize gives up the turret's handle.
 * ReadHole and WriteHole address per-hole data by a text key and a hole counted from 1, while
 * turret positions in the interface count from 0. Methods holding StandLibraryLock call others
 * that take it again, so the lock must allow nesting on one thread.
 */
#include "drivers/stand/DrvSDKTurret.h"

#include "devices/logical/Objective.h"
#include "drivers/stand/DrvSDKMicroscopeController.h"
#include "drivers/stand/StandLibraryLock.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Pelmora.h"
#include "platform/classlib/Archive.h"

#include <array>
#include <chrono>
#include <cmath>
#include <thread>

IMPLEMENT_SERIAL(CDrvSDKTurret, CDrvSDKDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSDKTurret";
// Serialize indexes kStoredFlags by the version, so raising this number needs a further entry in
// that table.
constexpr DWORD kArchiveVersion = 7;
constexpr int32_t kHardware = 2;
constexpr int32_t kFromHardware = 2;
constexpr int32_t kTextBuffer = 64;
constexpr int32_t kKolmi2StandType = 107;
constexpr int32_t kKolmi2FocusLowLimit = 657252;
constexpr int32_t kDipInMode = 2;
constexpr const wchar_t* kDipInStandName = L"Tovaro Nuvelo";

// The index is the stand's magnification code, so entries must keep their places: 10 is code 7 and
// 63 is code 14. StepCode's thresholds refer to these indexes as well.
constexpr std::array<double, 17> kMagnifications = {0,  1,  1.25, 1.6, 2.5, 4,  5,   10, 16,
                                                    20, 25, 32,   40,  50,  63, 100, 150};

// The dip-in distances and the stand values that stand for them, longest first.
constexpr struct {
    LONG distance;
    int32_t standValue;
} kDipIns[] = {{15, 164456}, {10, 109637}, {5, 54819}};

void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The nearest entries, 1 and 1.25, lie 0.25 apart, so the tolerance of 0.1 can match only one of
// them. A magnification outside the table gets code 0, the same as no objective.
int32_t MagnificationCode(double magnification) {
    for (size_t code = 0; code < kMagnifications.size(); ++code)
        if (std::fabs(kMagnifications[code] - magnification) < 0.1)
            return int32_t(code);
    return 0;
}

// A code read from the stand outside the table counts as a failed read.
bool MagnificationOfCode(int32_t code, double& magnification) {
    if (code < 0 || code >= int32_t(kMagnifications.size()))
        return false;
    magnification = kMagnifications[size_t(code)];
    return true;
}

// Works on the table's index, not on the magnification: 10 has code 7 and gives step 3, 40 has
// code 12 and gives step 1, and 63 with code 14 gives step 0.
int32_t StepCode(int32_t magnificationCode) {
    if (magnificationCode <= 6)
        return 4;
    if (magnificationCode <= 8)
        return 3;
    if (magnificationCode <= 10)
        return 2;
    return magnificationCode <= 13 ? 1 : 0;
}

int32_t ImmersionCode(const CString& immersion, bool dipInStand) {
    constexpr const wchar_t* kListed[] = {L"IMM",      L"DRY",    L"COMBI", L"CORR", L"IMM/ CORR",
                                          L"IMM/CORR", L"W CORR", L"W",     L"OIL"};
    // A text that is not listed counts as dry, code 1. Listed texts give 1 for DRY, 2 for COMBI
    // and CORR, and 0 for the others, so OIL gives 0.
    int32_t code = 1;
    for (const wchar_t* listed : kListed)
        if (immersion == listed)
            code = immersion == L"DRY" ? 1 : (immersion == L"COMBI" || immersion == L"CORR") ? 2 : 0;
    // A dip-in stand has no plain dry code here: DRY and unlisted texts become 2, while the
    // immersion code 0 stays.
    return dipInStand && code == 1 ? 2 : code;
}

// The index of the text in the list; 0 when it is not there.
template <size_t N> int32_t IndexIn(const CString& text, const std::array<const wchar_t*, N>& list) {
    for (size_t i = 0; i < N; ++i)
        if (text == list[i])
            return int32_t(i);
    return 0;
}

int32_t PhaseRingCode(const CString& phaseRing) {
    return IndexIn(phaseRing, std::array<const wchar_t*, 5>{L"-", L"PH0", L"PH1", L"PH2", L"PH3"});
}

int32_t PrismCode(const CString& prism) {
    // Only the first character of a longer text counts, so "D1" is looked up as "D" and gives code
    // 5.
    const CString first = prism.GetLength() <= 1 ? prism : prism.Left(1);
    return IndexIn(first, std::array<const wchar_t*, 8>{L"-", L"H", L"A", L"B", L"C", L"D", L"E", L"F"});
}

// Keeps the last six digits of a longer order number: 11506123 becomes 506123, and 506123 stays as
// it is.
int32_t SixDigits(LONG orderNumber) {
    return orderNumber > 999999 ? orderNumber % 1000000 : orderNumber;
}

} // namespace

// Records go in and out as raw bytes, so the layout of SDK_ObjectiveDescription is part of the
// archive format. Loading replaces the records held before.
void CObjectiveDescriptionSDK::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(m_records.size());
        for (const SDK_ObjectiveDescription& record : m_records)
            archive.Write(&record, sizeof record);
        return;
    }
    DWORD count = 0;
    archive >> count;
    m_records.assign(count, SDK_ObjectiveDescription{});
    for (SDK_ObjectiveDescription& record : m_records)
        archive.Read(&record, sizeof record);
}

CDrvSDKTurret::CDrvSDKTurret() = default;

CDrvSDKTurret::~CDrvSDKTurret() {
    // Inside a destructor this calls the class's own DeInitialize, not an override further down.
    // It does nothing when the device has already been deinitialised.
    DeInitialize();
}

void CDrvSDKTurret::CheckInitialized(bool noCheck) const {
    if (!m_hTurret)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, __LINE__)
                             ->AddParam(GetName()));
    CDrvSDKDevice::CheckInitialized(noCheck);
}

// Compares only the beginning of the device name, so a name that goes on after the stand's name
// still counts as a dip-in stand.
bool CDrvSDKTurret::IsDipInName() const {
    return GetName().Left(CString(kDipInStandName).GetLength()) == kDipInStandName;
}

// There are two separate outcomes: the returned stand error number tells whether the read failed,
// and the optional result carries the call's own answer, which the lamp code compares with
// kFromHardware.
int32_t CDrvSDKTurret::ReadHole(LONG hole, const char* key, int32_t& value, int32_t* result) {
    int32_t flag = 0;
    const int32_t answer = TurGetLensPosData(m_hTurret, kHardware, hole, key, &value, &flag);
    if (result)
        *result = answer;
    return CheckStandError(flag);
}

int32_t CDrvSDKTurret::WriteHole(LONG hole, const char* key, int32_t value) {
    int32_t flag = 0;
    TurSetLensPosData(m_hTurret, kHardware, hole, key, value, &flag);
    return CheckStandError(flag);
}

bool CDrvSDKTurret::WriteChecked(LONG hole, const char* key, int32_t value) {
    // Without access nothing was written, and that is not counted as a mismatch.
    if (!HasAccess())
        return true;
    WriteHole(hole, key, value);
    // The start value -1 cannot equal one of the driver's codes, which are 0 or higher, so a read
    // that delivers nothing counts as not kept. The outcome rests on this comparison alone, not on
    // the error number of the write.
    int32_t readBack = -1;
    ReadHole(hole, key, readBack);
    return readBack == value;
}

// ---- IDrvTurretDevice --------------------------------------------------------------------------------

void CDrvSDKTurret::SetPosition(LONG index) {
    CheckInitialized(true);
    // The index counts from 0 and the stand's holes from 1: with seven slots, indexes 0 to 6 pass
    // and are sent as holes 1 to 7.
    if (index + 1 < 1 || index + 1 > m_nSlotCount)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, __LINE__)
                             ->AddParam(GetName())
                             ->AddParam(L"Turn")
                             ->AddParamInt(index + 1)
                             ->AddParamInt(0)
                             ->AddParamInt(m_nSlotCount - 1));
    StandLibraryLock lock;
    Pause();
    if (!HasAccess())
        return;
    int32_t mode = 0;
    // The target hole's immersion mode is needed before the turn. If it cannot be read, the turret
    // stays where it is.
    if (ReadHole(index + 1, "DIM", mode) != 0)
        return;
    int32_t flag = 0;
    TurSetImmDryMode(m_hTurret, mode, &flag);
    CheckStandError(flag);
    if (!HasAccess())
        return;
    TurSetPos(m_hTurret, index + 1, &flag);
    // The lamp is dimmed only after a turn that the stand accepted, so a failed turn leaves the
    // brightness alone.
    if (CheckStandError(flag) != 0)
        return;
    if (m_hLamp && m_bLampToMinimumAfterMove && HasAccess()) {
        LmpSetBrightness(m_hLamp, LmpGetLowLimit(m_hLamp, &flag), &flag);
        CheckStandError(flag);
    }
}

LONG CDrvSDKTurret::GetPosition() {
    StandLibraryLock lock;
    Pause();
    int32_t position = -1;
    int32_t flag = 0;
    if (HasAccess()) {
        position = TurGetPos(m_hTurret, &flag);
        CheckStandError(flag);
    }
    // After a failed position query the turret's hardware error is fetched too, so that it gets
    // reported as well.
    if (flag != 0 && HasAccess()) {
        TurGetHrdwError(m_hTurret, &flag);
        CheckStandError(flag);
    }
    // Converts the hole to an index from 0: hole 3 is answered as 2, and the start value -1
    // becomes -2.
    return position - 1;
}

LONG CDrvSDKTurret::GetTurretId() {
    CheckInitialized(true);
    StandLibraryLock lock;
    Pause();
    if (!HasAccess())
        return 0;
    int32_t flag = 0;
    const int32_t id = TurGetID(m_hTurret, &flag);
    CheckStandError(flag);
    return id;
}

double CDrvSDKTurret::GetMagnification(LONG hole) {
    StandLibraryLock lock;
    Pause();
    int32_t code = 0;
    double magnification = 1.0;
    // No access, a failed read and a code outside the table all give 1.0. A hole with code 0 is a
    // successful read and gives 0.0.
    if (HasAccess() && ReadHole(hole, "Mag", code) == 0 && MagnificationOfCode(code, magnification))
        return magnification;
    return 1.0;
}

void CDrvSDKTurret::SetHoleObjective(LONG index, CObjective* objective) {
    // Without an objective both the magnification code and the order number become 0, which
    // empties the hole's entry in the short path below.
    const int32_t magnificationCode = MagnificationCode(objective ? objective->GetMagnification() : 0.0);
    const int32_t orderNumber = SixDigits(objective ? objective->GetOrderNumber() : 0);
    if (m_bSaveLensDataInMicroscope) {
        // With saving switched on, the full record is written instead and its verification result
        // is not passed on.
        WriteObjectiveToStand(index + 1, objective);
        return;
    }
    StandLibraryLock lock;
    Pause();
    if (!HasAccess())
        return;
    WriteHole(index + 1, "Lens", orderNumber);
    // The magnification code is read only after the order number has been written, so the
    // comparison below uses what the stand holds at that point. The code is then written only if
    // it differs.
    int32_t stored = -1;
    ReadHole(index + 1, "Mag", stored);
    int32_t unused = 0;
    ReadHole(index + 1, "DIM", unused);
    if (stored != magnificationCode && HasAccess())
        WriteHole(index + 1, "Mag", magnificationCode);
}

bool CDrvSDKTurret::WriteObjectiveToStand(LONG hole, CObjective* objective) {
    // The old magnification and parfocal offset must be read before anything is written, because
    // they decide further down which settings are kept and which are reset.
    const double oldMagnification = GetMagnification(hole);
    const LONG oldParfocality = GetParfocality(hole);
    StandLibraryLock lock;
    Pause();
    int32_t oldStep = 1;
    int32_t oldFocusLow = 0;
    int32_t oldImmersion = 0;
    if (HasAccess())
        ReadHole(hole, "Step", oldStep);
    if (HasAccess()) {
        ReadHole(hole, "FocLow", oldFocusLow);
        ReadHole(hole, "DIM", oldImmersion);
    }
    // Clearing a hole only sets its magnification code to 0; the other entries stay. The answer is
    // false here although nothing was compared.
    if (!objective) {
        if (HasAccess())
            WriteHole(hole, "Mag", 0);
        return false;
    }
    const double magnification = objective->GetMagnification();
    const int32_t magnificationCode = MagnificationCode(magnification);
    const int32_t stepCode = StepCode(magnificationCode);
    const int32_t immersionCode = ImmersionCode(objective->GetImmersion(), m_bDipInStand);
    const bool sameMagnification = magnification == oldMagnification;
    bool mismatch = false;
    if (HasAccess())
        WriteHole(hole, "Lens", SixDigits(objective->GetOrderNumber()));
    int32_t readBack = -1;
    if (HasAccess())
        ReadHole(hole, "Mag", readBack);
    // In this and the following checks the write stands to the left of the ||, so it is carried
    // out even after an earlier mismatch. The other way round, the first mismatch would skip the
    // remaining writes.
    if (readBack != magnificationCode)
        mismatch = !WriteChecked(hole, "Mag", magnificationCode) || mismatch;
    mismatch = !WriteChecked(hole, "DIM", immersionCode) || mismatch;
    // With the magnification unchanged, the step found at the start is written back. The result
    // still turns false if the step read afterwards is not the one StepCode gives for this
    // magnification.
    if (sameMagnification && HasAccess()) {
        WriteHole(hole, "Step", oldStep);
        int32_t step = -1;
        ReadHole(hole, "Step", step);
        mismatch = step != stepCode || mismatch;
    }
    mismatch = !WriteChecked(hole, "Phase", PhaseRingCode(objective->GetPhaseRing())) || mismatch;
    mismatch = !WriteChecked(hole, "ICPrism", PrismCode(objective->GetICPrism())) || mismatch;
    // A dip-in distance belongs to the objective it was set for, so it is cleared when the
    // immersion code or the magnification changes.
    if ((immersionCode != oldImmersion || !sameMagnification) && m_bDipInStand && HasAccess())
        WriteHole(hole, "FocDip", 0);
    if (m_nStandType == kKolmi2StandType) {
        // Keeps a higher limit for an unchanged magnification, but never goes below the constant:
        // 700000 stays, 600000 is raised to 657252. A new magnification starts at the constant.
        const int32_t focusLow =
            sameMagnification ? std::max(oldFocusLow, kKolmi2FocusLowLimit) : kKolmi2FocusLowLimit;
        int32_t flag = 0;
        TurSetLensPosData(m_hTurret, kHardware, hole, "FocLow", focusLow, &flag);
    }
    // A new magnification starts with offset 0. Otherwise the old offset is put back if the writes
    // above changed it; an old value of -1, meaning it could not be read, is ignored by
    // SetHoleValue.
    if (!sameMagnification)
        SetParfocality(0, hole);
    else if (GetParfocality(hole) != oldParfocality)
        SetParfocality(oldParfocality, hole);
    return !mismatch;
}

LONG CDrvSDKTurret::GetHoleValue(LONG hole, const char* key) {
    if (hole < 1 || hole > GetHoleCount() || !HasAccess())
        return -1;
    StandLibraryLock lock;
    int32_t value = -1;
    ReadHole(hole, key, value);
    return value;
}

void CDrvSDKTurret::SetHoleValue(LONG value, LONG hole, const char* key) {
    // Negative values are dropped, so the -1 that GetHoleValue gives for "no value" can be passed
    // back without reaching the stand.
    if (hole < 1 || hole > GetHoleCount() || value < 0 || !HasAccess())
        return;
    StandLibraryLock lock;
    WriteHole(hole, key, value);
}

LONG CDrvSDKTurret::GetParfocality(LONG hole) {
    return GetHoleValue(hole, "Parf");
}

void CDrvSDKTurret::SetParfocality(LONG value, LONG hole) {
    SetHoleValue(value, hole, "Parf");
}

LONG CDrvSDKTurret::GetFocusLowering(LONG hole) {
    return GetHoleValue(hole, "FocLow");
}

void CDrvSDKTurret::SetFocusLowering(LONG value, LONG hole) {
    SetHoleValue(value, hole, "FocLow");
}

void CDrvSDKTurret::SetLampManagement(bool on) {
    if (on == m_bLampMemory)
        return;
    // The choice is remembered even without a lamp; everything after this needs the lamp's handle.
    m_bLampMemory = on;
    if (!m_hLamp)
        return;
    StandLibraryLock lock;
    int32_t flag = 0;
    // With one common setting, entry 0 holds the lamp's brightness, converted through the
    // calibration and cut to a whole number. Switching off saves it and darkens the lamp;
    // switching on restores it.
    if (!m_bLampSettingsPerHole) {
        if (m_LampSettings.empty())
            return;
        if (!on) {
            const int32_t brightness = HasAccess() ? LmpGetBrightness(m_hLamp, &flag) : 0;
            m_LampSettings[0] = int32_t(LcvToDouble(brightness, m_LampCalibration));
            if (HasAccess())
                LmpSetBrightness(m_hLamp, 0, &flag);
        } else if (HasAccess()) {
            LmpSetBrightness(m_hLamp, LcvFromDouble(m_LampSettings[0], m_LampCalibration), &flag);
        }
        return;
    }
    const int32_t position = HasAccess() ? TurGetPos(m_hTurret, &flag) : -1;
    // The per-hole code uses hole - 1 as index, so it goes on only when there is one entry for
    // each slot, as ReadLampSettings leaves it.
    if (LONG(m_LampSettings.size()) != m_nSlotCount)
        return;
    const bool current = position > 0 && size_t(position) <= m_LampSettings.size();
    if (!on) {
        // Read before the loop sets the stored lamp settings to 0, so that it is the brightness in
        // use before management is switched off.
        const double brightness = LcvToDouble(LmpGetBrightness(m_hLamp, &flag), m_LampCalibration);
        for (LONG hole = m_nFirstHole; hole <= m_nLastHole && size_t(hole) <= m_LampSettings.size(); ++hole) {
            if (!HasAccess())
                continue;
            int32_t value = 0;
            int32_t result = 0;
            ReadHole(hole, "LmpSet", value, &result);
            // An entry that did not come from the hardware is neither remembered nor zeroed, so
            // the earlier remembered value survives.
            if (result != kFromHardware)
                continue;
            m_LampSettings[size_t(hole - 1)] = value;
            if (HasAccess())
                WriteHole(hole, "LmpSet", 0);
        }
        // For the hole in the light path the live brightness replaces the stored setting just
        // remembered.
        if (current)
            m_LampSettings[size_t(position - 1)] = int32_t(brightness);
        if (HasAccess())
            LmpSetBrightness(m_hLamp, 0, &flag);
        return;
    }
    // Switching on goes the other way: the remembered settings return to the stand first, then the
    // lamp gets the setting of the current hole. With no valid position the lamp is left as it is.
    for (LONG hole = m_nFirstHole; hole <= m_nLastHole && size_t(hole) <= m_LampSettings.size(); ++hole)
        if (HasAccess())
            WriteHole(hole, "LmpSet", m_LampSettings[size_t(hole - 1)]);
    if (current && HasAccess())
        LmpSetBrightness(m_hLamp, LcvFromDouble(m_LampSettings[size_t(position - 1)], m_LampCalibration),
                         &flag);
}

bool CDrvSDKTurret::SetLampAdjustOnMove(bool on) {
    // Only stores the choice; SetPosition acts on it after its next successful turn.
    m_bLampToMinimumAfterMove = on;
    return true;
}

// On a dip-in stand the choice is stored and true returned even when the stand is not reached or
// reports an error. Only a stand without dip-in refuses.
bool CDrvSDKTurret::SetDipInAfterRotation(bool on) {
    if (!m_bDipInStand) {
        m_bEnableDipInAfterRotation = false;
        return false;
    }
    StandLibraryLock lock;
    if (HasAccess()) {
        int32_t flag = 0;
        TurSetOperMode(m_hTurret, on ? kDipInMode : 0, &flag);
        CheckStandError(flag);
    }
    m_bEnableDipInAfterRotation = on;
    return true;
}

bool CDrvSDKTurret::SetDipIn(LONG hole, LONG distance) {
    if (!IsInitialized() || hole < m_nFirstHole || hole > m_nLastHole)
        return false;
    int32_t standValue = 0;
    for (const auto& dipIn : kDipIns)
        if (dipIn.distance == distance)
            standValue = dipIn.standValue;
    // Without access the request counts as done, as in WriteChecked; with access the stand's error
    // number decides.
    if (!HasAccess())
        return true;
    StandLibraryLock lock;
    return WriteHole(hole, "FocDip", standValue) == 0;
}

LONG CDrvSDKTurret::GetDipIn(LONG hole) {
    if (!IsInitialized() || hole < m_nFirstHole || hole > m_nLastHole || !HasAccess())
        return 0;
    StandLibraryLock lock;
    int32_t value = 0;
    ReadHole(hole, "FocDip", value);
    // The stand value need not match an entry exactly: 120000 is below 164456 but reaches 109637,
    // so the answer is 10. Values below 54819 give 0.
    for (const auto& dipIn : kDipIns)
        if (value >= dipIn.standValue)
            return dipIn.distance;
    return 0;
}

// ---- initialisation ------------------------------------------------------------------------------------

void CDrvSDKTurret::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        m_hTurret = nullptr;
        InitializeController();
        GetComponentHandle(kSDKTurret, m_hTurret);
        GetComponentHandle(kSDKLamp1, m_hLamp);
        // Without the turret's handle the framework's initialisation throws 0x20002009.
        CDrvSDKDevice::Initialize();
        StandLibraryLock lock;
        int32_t flag = 0;
        char text[kTextBuffer] = {};
        TurGetDescription(m_hTurret, text, kTextBuffer, &flag);
        CheckStandError(flag);
        const CString description = CString::FromUtf8(text);
        // The stand's description decides the control mode and replaces the value loaded from the
        // archive.
        m_bManualControlMode = description.Find(L"READONLY") >= 0;
        char version[kTextBuffer] = {};
        TurGetVersion(m_hTurret, version, kTextBuffer, &flag);
        CLMessageManager::GetInstance()
            ->AddNotify(E_HW_INITIALIZE, kUnit, __LINE__)
            ->AppendText(CString::FromUtf8(version));
        CDrvSDKMicroscopeController* controller = GetController();
        m_nStandType = controller ? controller->GetStandType() : -1;
        m_bSettingsStand = m_nStandType == 101 || m_nStandType == 104 || m_nStandType == 107 ||
                           m_nStandType == 109 || m_nStandType == 115 || m_nStandType == 116;
        // Must be set before SetDipInAfterRotation is called below, which switches the option off
        // when this is false.
        m_bDipInStand = IsDipInName();
        if (m_bDipInStand && m_bDisableManualControl) {
            TurSetManualControl(m_hTurret, 0, &flag);
            CheckStandError(flag);
        }
        m_strDeviceType = description + L"Turret";
        // The limits must be known before the objective and lamp data are read, since those loops
        // run over them. Limits 1 and 7 give 7 slots, replacing the count from the archive.
        m_nFirstHole = TurGetLowLimit(m_hTurret, &flag);
        CheckStandError(flag);
        m_nLastHole = TurGetUpperLimit(m_hTurret, &flag);
        CheckStandError(flag);
        m_nSlotCount = m_nLastHole - m_nFirstHole + 1;
        SetDipInAfterRotation(m_bEnableDipInAfterRotation);
        ReadObjectiveDescriptions();
        ReadLampSettings();
    });
}

void CDrvSDKTurret::ReadObjectiveDescriptions() {
    // A failed read repeats the previous hole's value.
    SDK_ObjectiveDescription description{1.0, 0, 0};
    for (LONG hole = m_nFirstHole; hole <= m_nLastHole; ++hole) {
        int32_t code = 0;
        double magnification = 0.0;
        // Magnification and order number fall back separately, so a hole can take a new
        // magnification and still repeat the previous hole's order number. The first hole falls
        // back to 1.0 and 0.
        if (ReadHole(hole, "Mag", code) == 0 && MagnificationOfCode(code, magnification))
            description.magnification = magnification;
        int32_t order = 0;
        if (ReadHole(hole, "Lens", order) == 0)
            description.orderNumber = order;
        m_ObjectiveDescriptions.Add(description);
    }
}

void CDrvSDKTurret::ReadLampSettings() {
    if (!m_hLamp)
        return;
    int32_t flag = 0;
    LmpSelectUnits(m_hLamp, "Control", &flag);
    // Fetched after the units are selected. The class uses this calibration in every conversion
    // between lamp values and the remembered brightness.
    m_LampCalibration = LmpGetCal(m_hLamp, &flag);
    m_LampSettings.clear();
    m_bLampControlReady = true;
    int32_t first = 0;
    int32_t result = 0;
    ReadHole(m_nFirstHole, "LmpSet", first, &result);
    // The first hole serves as a probe: if its setting comes from the hardware, the stand keeps
    // one per hole. Otherwise the value just read becomes the only entry.
    m_bLampSettingsPerHole = result == kFromHardware;
    if (!m_bLampSettingsPerHole) {
        m_LampSettings.push_back(first);
        return;
    }
    for (LONG hole = 1; hole <= m_nSlotCount; ++hole) {
        int32_t value = 0;
        ReadHole(hole, "LmpSet", value);
        // A failed read still adds an entry, 0 if nothing was delivered, so that hole n stays at
        // index n - 1 and the size equals the slot count.
        m_LampSettings.push_back(value);
    }
    const int32_t position = TurGetPos(m_hTurret, &flag);
    const double brightness = LcvToDouble(LmpGetBrightness(m_hLamp, &flag), m_LampCalibration);
    if (position > 0 && size_t(position) <= m_LampSettings.size())
        m_LampSettings[size_t(position - 1)] = int32_t(brightness);
}

void CDrvSDKTurret::DeInitialize() {
    if (!CDevice::IsInitialized())
        return;
    // Manual control is given back while the handle still exists; after the next step the stand
    // could no longer be told.
    if (m_bDisableManualControl && HasAccess() && m_hTurret) {
        StandLibraryLock lock;
        int32_t flag = 0;
        TurSetManualControl(m_hTurret, 1, &flag);
        CheckStandError(flag);
    }
    m_hTurret = nullptr;
    CDrvSDKDevice::DeInitialize();
}

// ---- archive ------------------------------------------------------------------------------------------

void CDrvSDKTurret::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvSDKDevice::Serialize(archive);
        archive << m_nSlotCount;
        for (const bool flag : {m_bManualControlMode, m_bSaveLensDataInMicroscope, m_bDisableManualControl,
                                m_bEnableDipInAfterRotation})
            archive << LONG(flag ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvSDKDevice::Serialize(archive);
    m_nSlotCount = ReadLong(archive);
    // The order must match the list in the storing branch, because the archive holds bare words
    // without names. New flags can only be added at the end.
    bool* flags[] = {&m_bManualControlMode, &m_bSaveLensDataInMicroscope, &m_bDisableManualControl,
                     &m_bEnableDipInAfterRotation};
    // The number of flag words each version stored.
    constexpr size_t kStoredFlags[] = {0, 1, 2, 2, 2, 3, 4, 4};
    // A version 5 archive holds three flags, so the dip-in option is not read and gets its value
    // from ApplyDefaultsOfOldArchives.
    for (size_t i = 0; i < kStoredFlags[version]; ++i)
        *flags[i] = ReadLong(archive) == 1;
    ApplyDefaultsOfOldArchives(version);
}

// Runs after the flags are read, so its values win over stored ones. Versions 2 and 3 did store
// the save flag, yet it becomes true, and the dip-in flag of version 6 is replaced by the answer
// of IsDipInName.
void CDrvSDKTurret::ApplyDefaultsOfOldArchives(DWORD version) {
    if (version <= 3)
        m_bSaveLensDataInMicroscope = true;
    if (version <= 4 && IsDipInName())
        m_bDisableManualControl = true;
    if (version <= 6)
        m_bEnableDipInAfterRotation = IsDipInName();
}

// ---- automation ---------------------------------------------------------------------------------------

HRESULT CDrvSDKTurret::get_ControlMode(LONG* mode) {
    return GetAutomationValue(mode, LONG(m_bManualControlMode ? 1 : 0));
}
HRESULT CDrvSDKTurret::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}
HRESULT CDrvSDKTurret::get_LampControlExisting(LONG* existing) {
    return GetAutomationValue(existing, LONG(m_hLamp ? 1 : 0));
}
HRESULT CDrvSDKTurret::get_LampControlExisting_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"No", 0}, {L"Yes", 1}}); });
}
HRESULT CDrvSDKTurret::get_SaveLensDataInMicroscope(LONG* save) {
    return GetAutomationValue(save, LONG(m_bSaveLensDataInMicroscope ? 1 : 0));
}
HRESULT CDrvSDKTurret::put_SaveLensDataInMicroscope(LONG save) {
    return AutomationCall([&] {
        m_bSaveLensDataInMicroscope = save == 1;
        return S_OK;
    });
}
HRESULT CDrvSDKTurret::get_SaveLensDataInMicroscope_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Off", 0}, {L"On", 1}}); });
}
HRESULT CDrvSDKTurret::get_DisableManualControl(LONG* disable) {
    return GetAutomationValue(disable, LONG(m_bDisableManualControl ? 1 : 0));
}
HRESULT CDrvSDKTurret::put_DisableManualControl(LONG disable) {
    return AutomationCall([&] {
        // Only 1 switches the option on; any other value switches it off. Before initialisation
        // just the flag changes.
        m_bDisableManualControl = disable == 1;
        if (CDevice::IsInitialized() && m_hTurret) {
            StandLibraryLock lock;
            if (HasAccess()) {
                int32_t flag = 0;
                // The stand is told whether manual control is allowed, the opposite of the option:
                // disabling sends 0, enabling sends 1.
                TurSetManualControl(m_hTurret, m_bDisableManualControl ? 0 : 1, &flag);
                CheckStandError(flag);
            }
        }
        return S_OK;
    });
}
HRESULT CDrvSDKTurret::get_DisableManualControl_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Off", 0}, {L"On", 1}}); });
}
HRESULT CDrvSDKTurret::get_EnableDipInAfterRotation(LONG* enable) {
    return GetAutomationValue(enable, LONG(m_bEnableDipInAfterRotation ? 1 : 0));
}
HRESULT CDrvSDKTurret::put_EnableDipInAfterRotation(LONG enable) {
    return AutomationCall([&] {
        m_bEnableDipInAfterRotation = enable == 1;
        // On an initialised stand without dip-in the option falls back to off, and the caller
        // still gets S_OK. Before initialisation the value is kept until Initialize applies it.
        if (CDevice::IsInitialized() && !SetDipInAfterRotation(m_bEnableDipInAfterRotation))
            m_bEnableDipInAfterRotation = false;
        return S_OK;
    });
}
HRESULT CDrvSDKTurret::get_EnableDipInAfterRotation_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Off", 0}, {L"On", 1}}); });
}
