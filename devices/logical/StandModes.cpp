// The stand modes and contrast sub-modes of the microscope stand, its instrument-setting records and its
// archive.

#include "devices/logical/DigitalCamera.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/SettingRecords.h"
#include "devices/logical/StandComponents.h"
#include "devices/logical/StandMessages.h"
#include "devices/logical/Turret.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/UiHooks.h"

#include <stdexcept>

namespace {

// Each text is attribute name and description of a saved setting and also the key
// LoadFilterSetting compares against, so changing one makes settings saved earlier unreadable.
constexpr const wchar_t* kTransmittedSetting = L"TLD_Settings";
constexpr const wchar_t* kReflectedSetting = L"RLD_Settings";
constexpr const wchar_t* kNoFit = L"\nTurn to empty position.";

// The mask's bits: which parts of the records take part in a comparison.
constexpr LONG kMaskTube = 1;
constexpr LONG kMaskTubeOptic = 2;
constexpr LONG kMaskFluorescence = 4;
constexpr LONG kMaskLamp = 8;
constexpr LONG kMaskAll = 15;

// Shutter positions as the fluorescence module takes and reports them. GetCurrentMode counts every
// position other than 2 as closed.
constexpr LONG kShutterOpen = 2;
constexpr LONG kShutterClosed = 1;

// A mode is told apart by a tube or a fluorescence module; without either no record matches.
bool MatchesUnderMask(const SMicSwitchConfig& record, const SMicSwitchConfig& current, LONG mask) {
    // A stand with neither tube nor fluorescence module arrives with mask 15 - 1 - 4 = 10, and 10
    // & 5 is 0. Without this test its records would be told apart by tube optic and lamp alone.
    if ((mask & (kMaskTube | kMaskFluorescence)) == 0)
        return false;
    // A part whose bit is missing counts as equal. Cube and shutter share one bit, so both must
    // agree.
    return (!(mask & kMaskTube) || record.nTube == current.nTube) &&
           (!(mask & kMaskTubeOptic) || record.nTubeOptic == current.nTubeOptic) &&
           (!(mask & kMaskFluorescence) ||
            (record.nCube == current.nCube && record.bShutterOpen == current.bShutterOpen)) &&
           (!(mask & kMaskLamp) || record.bLampManagement == current.bLampManagement);
}

} // namespace

CString CMicroscopeStand::GetModeName(LONG mode) {
    switch (mode) {
    case kScan:
        return L"Scan";
    case kVisual:
        return L"Visual";
    case kCamera:
        return L"Camera";
    case kScanMP:
        return L"Scan MP (RLDs)";
    case kUser:
        return L"User";
    case kUnknown:
        return L"Unknown";
    default:
        return CString();
    }
}

// Turns the one-based mode into a table row. Mode 0 gives -1, which becomes a huge size_t, so the
// single comparison rejects values below the range as well as above it. An empty table makes every
// mode throw.
size_t CMicroscopeStand::ModeIndex(LONG mode) const {
    const size_t index = size_t(mode - 1);
    if (index >= m_modeTable.size())
        throw std::invalid_argument("stand mode beyond the mode table");
    return index;
}

// An unknown mode overwrites the caller's record with -1 positions and returns false. A known mode
// missing from a shorter table throws in ModeIndex instead.
bool CMicroscopeStand::GetSwitchConfig(LONG mode, SMicSwitchConfig& config) const {
    if (mode < kScan || mode > kUser) {
        config = {-1, -1, -1, false, false};
        return false;
    }
    config = m_modeTable[ModeIndex(mode)];
    return true;
}

bool CMicroscopeStand::SetSwitchConfig(LONG mode, const SMicSwitchConfig& config) {
    if (mode < kScan || mode > kUser)
        return false;
    m_modeTable[ModeIndex(mode)] = config;
    return true;
}

bool CMicroscopeStand::IsModeAvailable(LONG mode) const {
    switch (mode) {
    case kScan:
    case kVisual:
    case kUser:
        return true;
    case kCamera:
        // With an autofocus the mode is offered whatever the camera's state. Otherwise the camera
        // must exist and be started, so the answer can change while the program runs.
        if (HasAutofocus())
            return true;
        return m_pCamera && m_pCamera->IsStarted();
    case kScanMP:
        return GetShutter(4) != nullptr;
    default:
        return false;
    }
}

// The table given to a stand loaded from a version 0 archive, which holds no mode records. Fields
// run tube, tube optic, cube, shutter open, lamp management; row n belongs to mode n + 1. A cube
// of 0 means that the mode has no cube of its own.
std::vector<SMicSwitchConfig> CMicroscopeStand::FixedModeTable() {
    return {{1, 2, 4, false, false},
            {3, 2, 0, true, true},
            {2, 2, 0, true, true},
            {1, 2, 3, false, false},
            {1, 1, 1, false, false}};
}

// Works out which parts SetMode may move. Flags are cleared first, so a stand without a physical
// device, or one that lost a motor since the last call, ends with nothing to switch.
void CMicroscopeStand::DetectSwitchableComponents() {
    m_bUseTube = m_bUseTubeOptic = m_bUseFluorescence = m_bModesSwitchable = false;
    if (!GetPhysicalDevice())
        return;
    int movedByMotor = 0;
    if (m_pTube && m_pTube->IsInitialized() && !m_pTube->IsManual()) {
        m_bUseTube = true;
        ++movedByMotor;
    }
    if (m_pTubeOptic && m_pTubeOptic->IsInitialized() && !m_pTubeOptic->IsManual()) {
        m_bUseTubeOptic = true;
        ++movedByMotor;
    }
    if (m_pFluorescence && m_pFluorescence->IsInitialized()) {
        if (!m_pFluorescence->IsManual()) {
            m_bUseFluorescence = true;
            ++movedByMotor;
        }
        // A motorised shutter makes the modes switchable even when the cubes are turned by hand,
        // but it does not set m_bUseFluorescence.
        if (!m_pFluorescence->IsShutterManual())
            ++movedByMotor;
        // Seeds the memory for records with cube 0, so that a switch to such a mode has a cube to
        // use before Scan was ever entered.
        m_nRememberedCube = m_pFluorescence->GetPosition();
    }
    m_bModesSwitchable = movedByMotor > 0;
}

// Derives the records from the parts present. Positions that cannot be found stay -1; SetMode then
// reports failure for that part instead of moving it.
void CMicroscopeStand::BuildModeTable() {
    LONG visual = -1;
    LONG scan = -1;
    if (m_pTubeOptic) {
        const LONG count = m_pTubeOptic->GetPositionCount();
        // The first unmagnified position of the type.
        const auto unmagnified = [&](LONG type) {
            for (LONG position = 1; position <= count; ++position)
                if (m_pTubeOptic->GetMagnification(position) == 1.0 &&
                    m_pTubeOptic->GetPositionType(position) == type)
                    return position;
            return LONG(-1);
        };
        visual = unmagnified(1);
        scan = m_pTubeOptic->GetScanPosition();
        // The tube optic's own scan position wins when it lies in 1..count. Otherwise the first
        // position with magnification 1.0 of the wanted type replaces it, and if there is none the
        // unusable value stays in the record.
        if (scan < 1 || scan > count)
            if (const LONG fitting = unmagnified(m_bHasShutter1 ? 3 : 1); fitting != -1)
                scan = fitting;
    }
    LONG cube = -1;
    if (m_pFluorescence) {
        cube = m_pFluorescence->GetScanCube();
        // Without a named scan cube the last position is taken. With 5 positions cube becomes 5,
        // so the first row gets cube 5 and the last two rows get 4.
        if (cube < 1)
            cube = m_pFluorescence->GetPositionCount();
    }
    m_modeTable = {{1, scan, cube, false, false},
                   {3, visual, 0, true, true},
                   {2, visual, 0, true, true},
                   {1, scan, cube - 1, false, false},
                   {1, scan, cube - 1, false, false}};
}

// Moves tube, lamp management, tube optic and fluorescence in that order. A missing or unreached
// position only turns the result false and the remaining parts still move, while a stand error
// stops at once and leaves the parts moved so far where they are.
bool CMicroscopeStand::SetMode(LONG mode) {
    if (mode < kScan || mode > kUser)
        return false;
    const SMicSwitchConfig record = m_modeTable[ModeIndex(mode)];
    bool result = true;
    // A tube position of 0 or less asks for no move and is not a failure, unlike an unusable tube
    // optic position below.
    if (m_pTube && m_bUseTube && record.nTube > 0) {
        if (!m_pTube->IsValidPort(record.nTube, 1)) {
            result = false;
        } else {
            result &= m_pTube->SetPosition(record.nTube, 1) == record.nTube;
            if (HasStandError())
                return false;
        }
    }
    if (m_pTurret) {
        m_pTurret->SetLampManagement(record.bLampManagement);
        if (HasStandError())
            return false;
    }
    if (m_pTubeOptic && m_bUseTubeOptic) {
        if (record.nTubeOptic < 1 || record.nTubeOptic > m_pTubeOptic->GetPositionCount()) {
            result = false;
        } else {
            result &= m_pTubeOptic->SetPosition(record.nTubeOptic) == record.nTubeOptic;
            if (HasStandError())
                return false;
        }
        if (HasStandError())
            return false;
    }
    if (m_pFluorescence && m_bUseFluorescence && !MoveFluorescence(mode, record))
        result = false;
    return result && !HasStandError();
}

// Brings cube and shutter to the record's state. Entering Scan also notes the cube it replaces,
// for later modes whose record has cube 0.
bool CMicroscopeStand::MoveFluorescence(LONG mode, const SMicSwitchConfig& record) {
    const LONG shutter = record.bShutterOpen ? kShutterOpen : kShutterClosed;
    LONG cube = record.nCube;
    LONG saved = 0;
    if (mode == kScan) {
        // Read before anything moves, because afterwards the old cube is no longer known. Example:
        // cube 2 is in place and Scan wants 5, so 2 is remembered and a later mode with cube 0
        // returns to 2. Entering Scan again finds 5 already there and keeps the 2.
        saved = m_pFluorescence->GetPosition();
        if (HasStandError())
            return false;
    } else if (cube == 0) {
        // Only cube 0 outside Scan is replaced. In Scan a 0 stays and ends as a failure below,
        // after the shutter was set.
        cube = m_nRememberedCube;
    }
    m_pFluorescence->SetShutterPosition(shutter);
    if (HasStandError())
        return false;
    if (cube < 1) {
        m_pFluorescence->SetShutterPosition(shutter);
        return false;
    }
    bool result = m_pFluorescence->SetPosition(cube) == cube;
    if (HasStandError())
        return false;
    // The shutter is set again once the cube has moved, and only this second answer counts for the
    // result.
    result &= m_pFluorescence->SetShutterPosition(shutter) == shutter;
    if (HasStandError())
        return false;
    // Leaving Scan mode for a record that keeps the cube brings back the one in place before.
    if (mode == kScan && saved != cube)
        m_nRememberedCube = saved;
    return result;
}

// Finds the first record that fits the current state and whose mode is available. A fitting record
// of an unavailable mode is kept as index with accepted false while the search goes on, so a later
// usable record replaces it. Index stays below 0 when no record fits, which GetCurrentMode relies
// on.
CMicroscopeStand::SModeMatch CMicroscopeStand::MatchMode(const SMicSwitchConfig& current, LONG mask,
                                                         bool cameraAvailable, bool mpAvailable) const {
    SModeMatch match;
    for (size_t index = 0; index < m_modeTable.size() && !match.accepted; ++index) {
        if (!MatchesUnderMask(m_modeTable[index], current, mask))
            continue;
        match.index = LONG(index);
        const LONG mode = match.index + 1;
        match.accepted = !((mode == kCamera && !cameraAvailable) || (mode == kScanMP && !mpAvailable));
    }
    return match;
}

// Reads the parts back and looks for their mode. A missing part takes its bit out of the mask, so
// it cannot prevent a match; a stand error after any reading gives kUnknown, because the values
// may not describe the stand.
LONG CMicroscopeStand::GetCurrentMode() const {
    SMicSwitchConfig current;
    LONG mask = kMaskAll;
    if (m_pTube)
        current.nTube = m_pTube->GetPosition(1);
    else
        mask -= kMaskTube;
    if (HasStandError())
        return kUnknown;
    if (m_pTubeOptic)
        current.nTubeOptic = m_pTubeOptic->GetPosition();
    else
        mask -= kMaskTubeOptic;
    if (HasStandError())
        return kUnknown;
    if (m_pFluorescence) {
        current.nCube = m_pFluorescence->GetPosition();
        current.bShutterOpen = m_pFluorescence->GetShutterPosition() == kShutterOpen;
    } else {
        mask -= kMaskFluorescence;
    }
    if (HasStandError())
        return kUnknown;
    if (m_pTurret)
        current.bLampManagement = m_pTurret->GetLampManagement();
    else
        mask -= kMaskLamp;
    if (HasStandError())
        return kUnknown;
    // Asked once and passed on, so both passes judge by the same availability.
    const bool cameraAvailable = IsModeAvailable(kCamera);
    const bool mpAvailable = IsModeAvailable(kScanMP);
    SModeMatch match = MatchMode(current, mask, cameraAvailable, mpAvailable);
    if (!match.accepted) {
        // Records that leave the cube alone.
        SMicSwitchConfig keepingCube = current;
        // Stored records with cube 0 never equal a real cube position, hence the second pass. In
        // the fixed table, tube 3, optic 2, cube 4, shutter open and lamp on fit no row at first;
        // with the cube set to 0 they fit the second row, which is mode 2.
        keepingCube.nCube = 0;
        if (const SModeMatch second = MatchMode(keepingCube, mask, cameraAvailable, mpAvailable);
            second.index >= 0)
            match = second;
    }
    // A record that fits but was refused still names the mode, so an unavailable mode can be
    // reported when the stand is in exactly that state.
    return match.index >= 0 ? match.index + 1 : LONG(kUnknown);
}

bool CMicroscopeStand::HasContrastSubModes() const {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand && stand->HasContrastSubModes();
}

// A failed driver call may have left entries behind, so the list is emptied and callers see either
// a full answer or nothing.
CMicCS_SubModesArray CMicroscopeStand::GetContrastSubModes(bool transmitted) const {
    CMicCS_SubModesArray modes;
    if (IDrvMicroscopeStandDevice* stand = StandDriver();
        !stand || !stand->GetContrastSubModes(&modes, transmitted))
        modes.clear();
    return modes;
}

// Applies a sub-mode to one light path, or to both for kSubModeBoth, and records it. The paths
// exclude each other otherwise: setting one puts 0 in the other's member.
void CMicroscopeStand::SetContrastMode(LONG subMode, bool transmitted, bool force) {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    if (!stand || !stand->IsInScanState())
        CheckTubeOpticForScan();
    // Both members hold the same non-zero value only after kSubModeBoth, so repeating a sub-mode
    // for a single path is applied again even without force.
    if (subMode == m_nTransmittedMode && subMode == m_nReflectedMode && !force)
        return;
    if (subMode == kSubModeBoth) {
        ApplySubMode(subMode, true);
        ApplySubMode(subMode, false);
        m_nTransmittedMode = m_nReflectedMode = subMode;
    } else {
        ApplySubMode(subMode, transmitted);
        (transmitted ? m_nTransmittedMode : m_nReflectedMode) = subMode;
        (transmitted ? m_nReflectedMode : m_nTransmittedMode) = 0;
    }
    // Sent after the members are updated, so receivers that ask the stand see the new state. For
    // kSubModeBoth there is one message, carrying the path the caller passed.
    PublishNew(new TM_HW_MicCS_SubModeChanged(transmitted, subMode));
}

// Force is needed because the members already hold these values. With a single path active, the
// first call leaves the other member at 0 and only one path is applied.
void CMicroscopeStand::ReapplyContrastModes() {
    if (m_nTransmittedMode != 0)
        SetContrastMode(m_nTransmittedMode, true, true);
    if (m_nReflectedMode != 0)
        SetContrastMode(m_nReflectedMode, false, true);
}

void CMicroscopeStand::RefreshContrastModes() {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    if (!stand)
        return;
    // The driver's state must be refreshed before IsInScanState is asked, or the decision would
    // rest on the old state.
    stand->RefreshState();
    if (stand->IsInScanState())
        ReapplyContrastModes();
}

// Looks up the turret position that carries the objective's prism or ring. If none does, the user
// is told and the record's own position is used, so the turret still gets a defined target. The
// text must contain exactly one %s for the name.
template <class Turret>
LONG CMicroscopeStand::FittingPosition(const Turret& turret, const CString& name, const wchar_t* text,
                                       LONG fixed) const {
    const LONG position = turret.GetPositionFromName(name);
    if (position != -1)
        return position;
    CString message;
    message.Format(text, name.GetString());
    ShowBox(message + kNoFit, MB_OK | MB_ICONINFORMATION);
    return fixed;
}

// Moves the parts to the positions the driver lists for this sub-mode. Without a driver or a list
// nothing moves, yet SetContrastMode still records the sub-mode.
void CMicroscopeStand::ApplySubMode(LONG subMode, bool transmitted) {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    CMicCS_SubModesArray records;
    if (!stand || !stand->GetContrastSubModes(&records, transmitted))
        return;
    CString phaseRing;
    CString icPrism;
    CString condenserPrism;
    // Without a turret or a current objective the three names stay empty and the lookups below run
    // with an empty name.
    if (const CObjective* objective = m_pTurret ? m_pTurret->GetCurrentObjective() : nullptr) {
        phaseRing = objective->GetPhaseRing();
        icPrism = objective->GetICPrism();
        // The objective's text after its prism names the condenser prism.
        condenserPrism = objective->GetEmptyPositionText();
    }
    const bool prisms = subMode == kSubModeDIC || subMode == kSubModeDICPol;
    // The loop does not stop at the first hit: if several records carry the sub-mode, all are
    // applied in turn and the last one decides the final positions.
    for (const MICROSCOPE_CS_MODES& record : records) {
        if (record.nSubMode != subMode)
            continue;
        if (m_pFluorescence) {
            m_pFluorescence->SetPosition(record.nCube);
            m_pFluorescence->SetShutterPosition(record.nShutter);
        }
        if (m_pDICTurret)
            m_pDICTurret->SetPosition(
                prisms ? FittingPosition(*m_pDICTurret, icPrism,
                                         L"DIC Turret:\nCannot find suitable DIC prism: -%s- !", record.nDIC)
                       : record.nDIC);
        if (m_pCondenser) {
            // The record's position holds unless the sub-mode needs an element matched to the
            // objective: a prism for the DIC sub-modes, a ring for phase contrast.
            LONG position = record.nCondenser;
            if (prisms)
                position = FittingPosition(
                    *m_pCondenser, condenserPrism,
                    L"Condenser Turret:\nCannot find suitable Condenser prism ( %s ) !", record.nCondenser);
            else if (subMode == kSubModePhase)
                position = FittingPosition(*m_pCondenser, phaseRing,
                                           L"Condenser Turret:\nCannot find suitable Phase ring ( %s ) !",
                                           record.nCondenser);
            m_pCondenser->SetPosition(position);
            m_pCondenser->SetPolarizerPosition(record.nPolarizer);
        }
    }
}

void CMicroscopeStand::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    if (!IsInitialized())
        return;
    CFilterSettingRecord inverse = NewSettingRecord(*this, L"InverseZForCorrectTopo", L"inverse flag topo", 0,
                                                    CLVariant(LONG(IsInverseZForTopography(false) ? 1 : 0)));
    // Replaces the object name the new record came with, so this entry is filed under a fixed name
    // and not under the stand's own.
    inverse.m_csObjectName = L"Microscope";
    setting.AddRecord(inverse);
    IDrvMicroscopeStandDevice* stand = StandDriver();
    if (!stand || !stand->HasContrastSubModes())
        return;
    // A lone 0 is left out on purpose. With transmitted 3 and reflected 0, a stored reflected 0
    // would be applied on loading and, through SetContrastMode, reset the transmitted path to 0.
    // Equal values are written for both paths.
    const bool equal = m_nTransmittedMode == m_nReflectedMode;
    if (m_nTransmittedMode != 0 || equal)
        setting.AddRecord(NewSettingRecord(*this, kTransmittedSetting, kTransmittedSetting, 0,
                                           CLVariant(m_nTransmittedMode)));
    if (m_nReflectedMode != 0 || equal)
        setting.AddRecord(
            NewSettingRecord(*this, kReflectedSetting, kReflectedSetting, 0, CLVariant(m_nReflectedMode)));
}

// Having nothing to restore counts as success, so a cleared group, an uninitialized stand or a
// driver without sub-modes returns true.
bool CMicroscopeStand::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupStandSubModes) || !IsInitialized() || !stand ||
        !stand->HasContrastSubModes())
        return true;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        LONG subMode = 0;
        // Only values stored as integers are applied; another type skips the record rather than
        // switching to sub-mode 0.
        if (const VARTYPE type = record.m_Variant.GetLong(subMode); type != VT_I4 && type != VT_I2)
            continue;
        if (record.m_csAttribute == kTransmittedSetting)
            SetContrastMode(subMode, true, true);
        else if (record.m_csAttribute == kReflectedSetting)
            SetContrastMode(subMode, false, true);
    }
    return true;
}

void CMicroscopeStand::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(1);
        for (size_t index = 0; index < kModeCount; ++index) {
            // Exactly kModeCount rows are written, padded with default records, because the reader
            // expects that number and no count is stored.
            const SMicSwitchConfig record =
                index < m_modeTable.size() ? m_modeTable[index] : SMicSwitchConfig{};
            archive << record.nTube << record.nTubeOptic << record.nCube << LONG(record.bShutterOpen)
                    << LONG(record.bLampManagement);
        }
        CLogicalDevice::Serialize(archive);
        return;
    }
    // Version 0 goes straight to the base class data. The flag m_bModeTableLoaded is not set here,
    // so this table can be told from one that was read.
    if (ReadArchiveVersion(archive, 1, L"MicroscopeStand", GetName()) == 0) {
        CLogicalDevice::Serialize(archive);
        m_modeTable = FixedModeTable();
        return;
    }
    // Rows are gathered in a local table and taken over only after the base class has loaded too.
    // An archive exception on the way leaves the present table untouched.
    std::vector<SMicSwitchConfig> table;
    for (size_t index = 0; index < kModeCount; ++index) {
        SMicSwitchConfig record;
        LONG shutter = 0;
        LONG lamp = 0;
        archive >> record.nTube >> record.nTubeOptic >> record.nCube >> shutter >> lamp;
        // The flags are stored as 0 or 1, not as the shutter positions 1 and 2; any other number
        // reads as false.
        record.bShutterOpen = shutter == 1;
        record.bLampManagement = lamp == 1;
        table.push_back(record);
    }
    CLogicalDevice::Serialize(archive);
    m_modeTable = std::move(table);
    m_bModeTableLoaded = true;
}
