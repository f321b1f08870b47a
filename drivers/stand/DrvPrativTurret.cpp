/*
 * Moves an objective nosepiece, reports its position and describes the objective mounted at each
 * hole. Initialize connects the stand's unit and then Connect attaches the position module to it
 * and loads the objective database; moves and unit-dependent queries rely on that having happened.
 * A move runs under the family lock and first brings the target's immersion mode in line with its
 * objective. Exceptions of the hardware model leave the move and the order number query as the
 * application's own errors, carrying the device name.
 */
#include "drivers/stand/DrvPrativTurret.h"

#include "automation/core/ScanEnumerations.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Objective.h"
#include "drivers/stand/PrativFamilyLock.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvPrativTurret, CDrvPrativDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_Turret";
constexpr DWORD kArchiveVersion = 7;
constexpr int32_t kOrderNumberProperty = 0x1004;
constexpr int32_t kImmersionProperty = 0x1007;
constexpr int32_t kImmersionModeProperty = 0x1012;

// The text of the property of the position; none when the property or its value is missing.
std::optional<CString> PropertyText(solvik::PropertyList* list, int32_t id, int32_t position) {
    // A null at any link of the chain gives none, while an empty text still counts as a value.
    solvik::Property* property = CDrvPrativDevice::GetPositionProperty(list, id, position);
    solvik::PropertyValue* value = property ? property->value() : nullptr;
    const char* text = value ? value->text() : nullptr;
    if (!text)
        return std::nullopt;
    return CString::FromUtf8(text);
}

LONG Flag(bool value) {
    return value ? 1 : 0;
}

// Whether the device's tree is the simulated instrument's: its root holds the simulator's system type,
// which the scan control unit reports into it when it starts, before the stand.
bool IsOnSimulatedInstrument(const CDevice& device) {
    CDeviceContainer* container = device.GetContainer();
    if (!container)
        return false;
    // If no hardware tree folder is collected the answer is false, and Connect then loads the
    // database from its regular folder.
    CDeviceList roots;
    container->CollectByType(RUNTIME_CLASS(CFolderHardwareTree), roots);
    return std::any_of(roots.begin(), roots.end(), [](const CDevice* root) {
        return static_cast<const CFolderHardwareTree*>(root)->GetSystemType() == eSIMULATOR;
    });
}

} // namespace

CDrvPrativTurret::CDrvPrativTurret() : m_unitName(L"Turret") {
    // Seven holes stand until Serialize reads another count; SetPosition checks its range against
    // this number.
    m_module.SetSlotCount(7);
}

CLErrorPtr CDrvPrativTurret::NotInitializedError(int line) const {
    return PrativDeviceError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, line);
}

LONG CDrvPrativTurret::GetPosition() {
    return GetUnit() ? m_module.GetPosition(GetName(), kUnit) : -2;
}

void CDrvPrativTurret::SetPosition(LONG hole) {
    // Runs before the manual test, so even a manual turret throws here when its unit is missing
    // instead of returning silently.
    CheckInitialized(true);
    if (!HasPositioner() || m_bManualControl)
        return;
    // Held over both the mode change and the move, so no other holder of this lock gets in between
    // the two.
    std::lock_guard lock(PrativFamilyLock());
    try {
        // Out-of-range holes are dropped without an error. With 7 slots, hole 6 is sent as model
        // position 7 and hole 7 is ignored.
        if (hole < 0 || hole >= m_module.GetSlotCount())
            return;
        MatchImmersionMode(hole + 1);
        m_module.Positioner()->moveTo(hole + 1);
    } catch (const solvik::Exception& error) {
        // Just this one refusal, matched by class and code together, gets the explanatory text;
        // other model errors are passed on without an addition.
        const bool emptyPosition =
            error.classId() == solvik::kRefusalClass && error.code() == solvik::kRefusalCode;
        throw HardwareModelError(GetName(), error, kUnit, __LINE__,
                                 emptyPosition ? CString(L"Cannot move to -Empty- positions!") : CString());
    }
}

void CDrvPrativTurret::MatchImmersionMode(int32_t modelPosition) {
    solvik::PropertyList* properties = m_module.PropertyList();
    if (!properties)
        return;
    // Both texts must be present for a change. The comparison is case-sensitive, so "Dry" against
    // "DRY" counts as different and the mode is written again.
    const std::optional<CString> immersion = PropertyText(properties, kImmersionProperty, modelPosition);
    solvik::Property* mode = GetPositionProperty(properties, kImmersionModeProperty, modelPosition);
    solvik::PropertyValue* modeValue = mode ? mode->value() : nullptr;
    const char* modeText = modeValue ? modeValue->text() : nullptr;
    if (!immersion || !modeText || *immersion == CString::FromUtf8(modeText))
        return;
    // Two modes are written: DRY for an immersion text that reads so in either case, IMM for every
    // other one. "OIL" at a position whose mode is "DRY" therefore switches it to "IMM".
    modeValue->setText(immersion->CompareNoCase(L"DRY") == 0 ? "DRY" : "IMM");
}

LONG CDrvPrativTurret::GetTurretId() {
    CheckInitialized(true);
    return 0;
}

bool CDrvPrativTurret::SetLampAdjustOnMove(bool on) {
    m_bOptionF = on;
    return true;
}

bool CDrvPrativTurret::SetSaveLensDataInMicroscope(bool save) {
    m_bSaveLensDataInMicroscope = save;
    // Returns the stored setting and not a success mark: switching the option off answers false.
    return save;
}

void CDrvPrativTurret::GetObjective(LONG position, CObjective* objective) {
    if (!objective)
        return;
    // Position 0 becomes "Dummy1". The slot name and the mark are set before the model is asked,
    // so they stay even if no order number is found or the query throws.
    const int32_t modelPosition = position + 1;
    CString slot;
    slot.Format(L"Dummy%d", modelPosition);
    objective->SetStandName(slot);
    objective->SetStandData(true);
    // The lambda limits the translation of model exceptions to the property query; whatever the
    // database calls below raise is not caught here.
    const std::optional<CString> orderNumber = [&] {
        try {
            return PropertyText(m_module.PropertyList(), kOrderNumberProperty, modelPosition);
        } catch (const solvik::Exception& error) {
            throw HardwareModelError(GetName(), error, kUnit, __LINE__);
        }
    }();
    if (!orderNumber)
        return;
    objective->SetOrderNumber(PrativObjectiveDatabase::OrderNumber(*orderNumber));
    m_database.FillObjective(*objective, *orderNumber, kUnit);
}

void CDrvPrativTurret::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        solvik::Unit* unit = ConnectUnit(solvik::kNosepieceUnit);
        CDrvPrativDevice::Initialize();
        // A null unit skips Connect, which leaves the module unattached and the database unloaded.
        if (unit)
            CallHardwareModel(GetName(), kUnit, __LINE__, [&] { Connect(*unit); });
    });
}

void CDrvPrativTurret::Connect(solvik::Unit& unit) {
    // From here on GetDeviceType answers the unit's own name in place of the constructor's
    // "Turret".
    m_unitName = GetUnitName();
    m_module.Connect(unit, m_bManualControl, [this](int line) { return NotInitializedError(line); });
    // The stand of the simulated instrument is the simulated one, whose objectives the shipped copy
    // describes: there is no installation to miss.
    m_database.Load(IsOnSimulatedInstrument(*this) ? PrativObjectiveDatabase::LocalFolder()
                                                   : PrativObjectiveDatabase::Folder());
}

void CDrvPrativTurret::DeInitialize() {
    // The module lets go of the model's interfaces before the base part is taken down.
    m_module.Forget();
    DeInitializeDroppingErrors([this] { CDrvPrativDevice::DeInitialize(); });
    m_database.Clear();
}

void CDrvPrativTurret::CheckInitialized(bool noCheck) const {
    if (!GetUnit())
        throw NotInitializedError(__LINE__);
    CDrvPrativDevice::CheckInitialized(noCheck);
}

void CDrvPrativTurret::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvPrativDevice::Serialize(archive);
        // The reading branch takes these five values back in the same order, so a change here
        // needs the same change there and a new version number.
        archive << m_module.GetSlotCount() << Flag(m_bManualControl) << Flag(m_bSaveLensDataInMicroscope)
                << Flag(m_bReservedOption) << Flag(m_bDipInAfterRotation);
        return;
    }
    // Only the one form: an older turret archive is refused, not read into the wrong fields.
    if (ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName()) != kArchiveVersion)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, kUnit, __LINE__)
                             ->AppendText(GetName()));
    CDrvPrativDevice::Serialize(archive);
    LONG slotCount = 0;
    LONG manual = 0;
    LONG saveLensData = 0;
    LONG reserved = 0;
    LONG dipInAfterRotation = 0;
    archive >> slotCount >> manual >> saveLensData >> reserved >> dipInAfterRotation;
    m_module.SetSlotCount(slotCount);
    // The flags are archived as whole numbers and only 1 means set; a 2 would read as false.
    m_bManualControl = manual == 1;
    m_bSaveLensDataInMicroscope = saveLensData == 1;
    m_bReservedOption = reserved == 1;
    m_bDipInAfterRotation = dipInAfterRotation == 1;
}

HRESULT CDrvPrativTurret::get_SlotCount(LONG* value) {
    return GetAutomationValue(value, GetHoleCount());
}

HRESULT CDrvPrativTurret::get_ControlMode(LONG* value) {
    return GetAutomationValue(value, Flag(m_bManualControl));
}

HRESULT CDrvPrativTurret::get_ControlMode_Choices(VARIANT* choices) {
    // The numbers are those get_ControlMode answers through Flag: 0 for automatic, 1 for manual.
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}
