/*
 * Keeps track of which objective sits in which turret hole and passes moves and settings on to the
 * turret driver. Assignments are held in several lists of links, and the driver's turret id picks
 * the active one at initialization; m_objectives mirrors that list as plain pointers for quick
 * access. Holes count from 0, and -1 stands for an unknown position. Initialization has to come
 * first, since it fits the lists to the driver's hole count and fills the mirror. Moving the
 * turret and recording the current hole are separate steps, and recording a new hole is what
 * notifies the rest of the program.
 */
#include "devices/logical/Turret.h"

#include "devices/logical/DriverChoices.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/SettingRecords.h"
#include "devices/logical/Slot.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <stdexcept>

// The schema number stays 0; the format is versioned by the DWORD that Serialize writes itself.
IMPLEMENT_SERIAL(CTurret, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"Turret";
// These attribute names are stored in settings and compared on loading, so they must not change.
constexpr const wchar_t* kObjective = L"Objective";
constexpr const wchar_t* kOrderNumber = L"OrderNumber";
constexpr const wchar_t* kNumericalAperture = L"NumericalAperture";
constexpr const wchar_t* kDummyName = L"DUMMYNAME";

[[noreturn]] void ThrowBadArchive(const CString& text) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, kUnit, __LINE__)
                         ->AppendText(text));
}

} // namespace

// The hole can be -1, or come from an archive and exceed the mirror, so both ends are checked. A
// null result also stands for an empty hole.
CObjective* CTurret::GetCurrentObjective() const {
    if (m_nCurrentHole < 0 || size_t(m_nCurrentHole) >= m_objectives.size())
        return nullptr;
    return m_objectives[size_t(m_nCurrentHole)];
}

// The message goes out only on a real change and after the member is set, so receivers already
// find the new objective.
void CTurret::SetCurrentHole(LONG hole) {
    if (hole == m_nCurrentHole)
        return;
    m_nCurrentHole = hole;
    PublishNew(new TM_HW_Objective);
}

// Takes the driver's position when it is known. At -1 the last hole is kept, or hole 0 if that one
// is out of range, and this fallback publishes nothing.
LONG CTurret::UpdateCurrentHole() {
    const LONG position = GetPosition();
    if (position != -1) {
        SetCurrentHole(position);
        return position;
    }
    if (m_nCurrentHole < 0 || m_nCurrentHole >= m_nHoleCount)
        m_nCurrentHole = 0;
    return m_nCurrentHole;
}

// Only commands the driver; m_nCurrentHole keeps its old value until SetCurrentHole or
// UpdateCurrentHole is called. The first stand in the container is woken as well.
void CTurret::SetPosition(LONG hole) {
    Driver()->SetPosition(hole);
    if (const CDeviceContainer* container = GetContainer()) {
        CDeviceList stands;
        container->CollectByType(RUNTIME_CLASS(CMicroscopeStand), stands);
        if (!stands.empty())
            static_cast<CMicroscopeStand*>(stands.front())->WakeZWideUpdate();
    }
}

LONG CTurret::GetPosition() const {
    return Driver()->GetPosition();
}

// An uninitialized turret counts as manual, which also avoids asking the driver too early.
bool CTurret::IsManual() const {
    return !IsInitialized() || Driver()->IsManual();
}

void CTurret::GetHoleObjectives(CObjectiveArray& objectives) const {
    objectives = m_objectives;
}

void CTurret::SetHoleObjective(LONG hole, CObjective* objective, LONG identity) {
    Assignments& assignments = m_assignments[ListOf(identity)];
    // Checked before anything is changed, so a bad hole leaves links, mirror and driver as they
    // were. When the driver reported no holes the mirror is empty and every hole is rejected.
    if (hole < 0 || size_t(hole) >= assignments.size() || size_t(hole) >= m_objectives.size())
        throw std::invalid_argument("turret hole outside the assignment");
    assignments[size_t(hole)].SetObject(objective);
    assignments[size_t(hole)].SetContainer(GetContainer());
    m_objectives[size_t(hole)] = objective;
    Driver()->SetHoleObjective(hole, objective);
}

// The first objective with the name decides: if its order number differs, the answer is -1 and the
// search does not go on.
LONG CTurret::FindObjectiveHole(const CString& name, LONG orderNumber) const {
    for (size_t hole = 0; hole < m_objectives.size(); ++hole) {
        const CObjective* objective = m_objectives[hole];
        if (objective && objective->GetName() == name)
            return objective->GetOrderNumber() == orderNumber ? LONG(hole) : -1;
    }
    return -1;
}

void CTurret::SetParfocality(LONG value, LONG hole) {
    Driver()->SetParfocality(value, hole);
}

void CTurret::SetFocusLowering(LONG value, LONG hole) {
    Driver()->SetFocusLowering(value, hole);
}

bool CTurret::HasHomePosition() const {
    return Driver()->HasHomePosition();
}

void CTurret::SetLampManagement(bool on) {
    Driver()->SetLampManagement(on);
}

bool CTurret::GetLampManagement() const {
    return Driver()->GetLampManagement();
}

bool CTurret::HasLampManagement() const {
    return Driver()->HasLampManagement();
}

void CTurret::SetLampAdjustOnMove(bool on) {
    Driver()->SetLampAdjustOnMove(on);
}

bool CTurret::HasDipIn() const {
    return Driver()->HasDipIn();
}

bool CTurret::SetDipIn(LONG hole, LONG value) {
    return Driver()->SetDipIn(hole, value);
}

LONG CTurret::GetDipIn(LONG hole) const {
    return Driver()->GetDipIn(hole);
}

bool CTurret::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CTurret::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // The capability is checked before the driver is started, so an unsuitable driver fails
        // without being initialized.
        RequireCapability<IDrvTurretDevice>(driver, kUnit);
        driver.Initialize();
        if (!CDevice::IsInitialized())
            CDevice::Initialize();
        IDrvTurretDevice* turret = Driver();
        // The order matters from here on: the hole count sizes the lists, old slots are then moved
        // into them, and only after that can the mirror and the driver be filled from the active
        // list.
        m_nActiveList = ListOf(turret->GetTurretId());
        m_nHoleCount = turret->GetHoleCount();
        FitAssignments();
        // Without holes the mirror is empty although the lists keep their links.
        m_objectives.assign(m_nHoleCount > 0 ? m_assignments[m_nActiveList].size() : 0, nullptr);
        ConvertObjectiveSlots();
        for (size_t hole = 0; hole < m_objectives.size(); ++hole) {
            // An entry that is not an objective becomes null, and the driver is told about empty
            // holes too.
            CObjective* objective = dynamic_cast<CObjective*>(m_assignments[m_nActiveList][hole].GetObject());
            m_objectives[hole] = objective;
            turret->SetHoleObjective(LONG(hole), objective);
        }
        // Resetting to -1 makes any known position count as a change, so the objective is
        // announced even if the turret did not move.
        m_nCurrentHole = -1;
        UpdateCurrentHole();
    });
}

void CTurret::FitAssignments() {
    // A turret that reports no holes would lose its whole assignment at the next save: the lists stay as
    // they are and the turret offers no objectives until it reports its holes again.
    if (m_nHoleCount < 1) {
        CLMessageManager::GetInstance()
            ->AddWarning(E_HW_WARNING, kUnit, __LINE__)
            ->AppendText(GetName() + L": the driver reports no holes; the turret offers no objectives.");
        return;
    }
    for (Assignments& assignments : m_assignments) {
        // With 6 holes, a list of 7 loses its last link and a list of 5 gains an empty one. New
        // links have no container yet, which the loop below supplies.
        assignments.resize(size_t(m_nHoleCount));
        for (auto& link : assignments)
            if (!link.GetContainer())
                link.SetContainer(GetContainer());
    }
}

// Moves objectives held by slot children into the lists. The slots' order gives the hole number,
// every list receives the same entry, and slots beyond a list's end are dropped from it.
void CTurret::ConvertObjectiveSlots() {
    CDeviceContainer* container = GetContainer();
    if (!container)
        return;
    size_t slot = 0;
    ForEachChildOf<CObjectiveSlot>(*this, [&](CObjectiveSlot& child) {
        CLogicalDevice* entry = child.GetEntry();
        for (Assignments& assignments : m_assignments)
            if (slot < assignments.size()) {
                assignments[slot].SetObject(entry);
                assignments[slot].SetContainer(container);
            }
        if (slot < m_objectives.size())
            m_objectives[slot] = dynamic_cast<CObjective*>(entry);
        ++slot;
    });
    // The children are removed so that the next initialization does not overwrite later
    // assignments with them. Counting down keeps the remaining indexes valid.
    for (LONG index = container->GetChildCount(this) - 1; index >= 0; --index)
        container->RemoveDevice(container->GetChild(this, index));
}

void CTurret::DeInitialize() {
    DeInitializeWithDriver();
}

void CTurret::SetContainer(CDeviceContainer* container) {
    for (Assignments& assignments : m_assignments)
        for (auto& link : assignments)
            link.SetContainer(container);
    CLogicalDevice::SetContainer(container);
}

void CTurret::OnDeviceRemoved(CDevice* device) {
    // The same objective may stand in several holes, so the loop runs to the end and clears every
    // pointer to it.
    for (CObjective*& objective : m_objectives)
        if (static_cast<CDevice*>(objective) == device)
            objective = nullptr;
    for (Assignments& assignments : m_assignments)
        for (auto& link : assignments)
            link.Forget();
    CLogicalDevice::OnDeviceRemoved(device);
}

void CTurret::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    const CObjective* objective = IsInitialized() ? GetCurrentObjective() : nullptr;
    if (!objective)
        return;
    setting.AddRecord(
        NewSettingRecord(*this, kObjective, L"Objective", 0, CLVariant(objective->GetDisplayText())));
    setting.AddRecord(NewSettingRecord(*this, kOrderNumber, L"Order number (Obj.)", 0,
                                       CLVariant(objective->GetOrderNumber())));
    setting.AddRecord(NewSettingRecord(*this, kNumericalAperture, L"Numerical aperture (Obj.)", 0,
                                       COleVariant(objective->GetNumericalAperture())));
    // Stand data objectives also store their own name, which loading prefers over the display
    // text.
    if (objective->IsStandData())
        setting.AddRecord(
            NewSettingRecord(*this, kDummyName, L"Dummy Name (Obj.)", 0, CLVariant(objective->GetName())));
}

// Returns true only if the turret was sent to another hole. Missing records or an objective
// already in place give false, and an objective that is not in the turret throws.
bool CTurret::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupObjective))
        return false;
    LONG orderNumber = 0;
    CString lookupName;
    CString messageName;
    bool placeholder = false;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        if (record.m_csAttribute == kObjective && !placeholder) {
            lookupName = messageName = record.m_Variant.GetAsString();
        } else if (record.m_csAttribute == kDummyName) {
            // Replaces the name used for the search but not the one for the error text, so the
            // user reads the display text.
            lookupName = record.m_Variant.GetAsString();
            placeholder = true;
        } else if (record.m_csAttribute == kOrderNumber) {
            record.m_Variant.GetLong(orderNumber);
        }
    }
    if (lookupName.IsEmpty())
        return false;
    const LONG hole = FindObjectiveHole(lookupName, orderNumber);
    if (hole < 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_TOVARO_CANNOTFINDOBJECTIVE, kUnit, __LINE__)
                             ->AddParam(messageName));
    if (hole == m_nCurrentHole)
        return false;
    SetPosition(hole);
    // Needed after the move, since SetPosition does not record the hole or publish the change.
    SetCurrentHole(hole);
    return true;
}

void CTurret::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvTurretDevice>(GetContainer(), choices);
}

void CTurret::SerializeAssignments(CArchive& archive, Assignments& assignments) {
    if (archive.IsStoring()) {
        archive << LONG(assignments.size());
        for (auto& link : assignments)
            link.Serialize(archive);
        return;
    }
    LONG count = 0;
    archive >> count;
    // A negative count is refused before the list is cleared, so the old assignment survives this
    // error.
    if (count < 0)
        ThrowBadArchive(GetName());
    assignments.clear();
    // Link by link, so that a count beyond the data ends at the end of the data.
    for (LONG index = 0; index < count; ++index) {
        CDeviceMoniker<CLogicalDevice> link;
        // The link gets its container before it reads its data, as each one read here is new and
        // has none.
        link.SetContainer(GetContainer());
        link.Serialize(archive);
        assignments.push_back(link);
    }
}

void CTurret::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(1);
        CLogicalDevice::Serialize(archive);
        archive << m_nCurrentHole;
    } else if (ReadArchiveVersion(archive, 1, kUnit, GetName()) == 0) {
        // Version 0 holds neither a hole nor lists; slot children, if there are any, fill the
        // lists at initialization.
        CLogicalDevice::Serialize(archive);
        return;
    } else {
        CLogicalDevice::Serialize(archive);
        archive >> m_nCurrentHole;
    }
    // Shared by saving and loading. The number of lists is not stored, so changing it would need a
    // new version.
    for (Assignments& assignments : m_assignments)
        SerializeAssignments(archive, assignments);
}
