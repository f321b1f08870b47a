/*
 * Ties a module to the stand's controller and to one unit of that controller's tree. Initialize
 * brings up the controller, then the device base, and last enters the module in the controller's
 * list; DeInitialize drops the unit and the list entry before it closes the base. Derived drivers
 * remember a unit through ConnectUnit or FindUnit, and GetUnit hands it back only while the tree
 * generation stored with it still matches. The controller link comes from SetController,
 * put_Microscope or the archive.
 */
#include "drivers/stand/DrvPrativDevice.h"

#include "drivers/stand/StandModuleLink.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <utility>

IMPLEMENT_DYNAMIC(CDrvPrativDevice, CPhysicalDevice)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_Device";
constexpr DWORD kArchiveVersion = 0;

struct UnitTypeName {
    int32_t id;
    const wchar_t* name;
};

constexpr UnitTypeName kUnitTypeNames[] = {
    {solvik::kNosepieceUnit, L"MICROSCOPE_NOSEPIECE"},
    {solvik::kZDriveUnit, L"MICROSCOPE_ZDRIVE"},
    {solvik::kIlTurretUnit, L"MICROSCOPE_IL_TURRET"},
    {solvik::kCondenserTurretUnit, L"MICROSCOPE_CONDENSER_TURRET"},
    {solvik::kDicTurretUnit, L"MICROSCOPE_DIC_TURRET"},
    {solvik::kMagnificationChangerUnit, L"MICROSCOPE_MAGNIFICATION_CHANGER"},
    {solvik::kTurretUnit, L"MICROSCOPE_TURRET"},
    {solvik::kPortsUnit, L"MICROSCOPE_PORTS"},
};

// The first position table of the list, depth first through its groups.
solvik::PositionTable* FindPositionTable(solvik::PropertyList& list) {
    const auto kindOf = [](solvik::PropertyNode* node) {
        solvik::TypeDescriptor* type = node ? node->type() : nullptr;
        return type ? type->kind() : -1;
    };
    // The whole level is searched before any group is entered, so a table directly in the list
    // wins over one in an earlier group. A table node without a value ends the search of this
    // level with null.
    for (int32_t i = 0; i < list.count(); ++i) {
        solvik::PropertyNode* node = list.node(i);
        if (kindOf(node) != solvik::kPositionTableNode)
            continue;
        solvik::NodeValue* value = node->value();
        return value ? value->table() : nullptr;
    }
    for (int32_t i = 0; i < list.count(); ++i) {
        solvik::PropertyNode* node = list.node(i);
        if (kindOf(node) != solvik::kGroupNode)
            continue;
        solvik::NodeValue* value = node->value();
        solvik::PropertyList* group = value ? value->nodes() : nullptr;
        if (solvik::PositionTable* table = group ? FindPositionTable(*group) : nullptr)
            return table;
    }
    return nullptr;
}

// The property list of a position's entry: entry, its list, item 0, the item's value, its value.
solvik::PropertyList* EntryProperties(solvik::PositionEntry* entry) {
    solvik::EntryItems* items = entry ? entry->value() : nullptr;
    solvik::EntryItem* item = items ? items->item(0) : nullptr;
    solvik::EntryItemValue* value = item ? item->value() : nullptr;
    return value ? value->value() : nullptr;
}

} // namespace

// The controller's list holds a plain pointer to this module, so the entry has to go before the
// object does.
CDrvPrativDevice::~CDrvPrativDevice() {
    if (m_pListingController)
        m_pListingController->RemoveModule(this);
}

void CDrvPrativDevice::SetController(CDrvPrativController* controller) {
    m_Microscope.SetObject(controller);
}

void CDrvPrativDevice::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_Microscope.SetContainer(container);
}

// The link is dropped before the base runs, so GetController no longer gives the removed device
// from then on.
void CDrvPrativDevice::OnDeviceRemoved(CDevice* device) {
    if (device && m_Microscope.GetObject() == device)
        m_Microscope.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

// GetDescription is virtual, so a derived suffix is included: a controller described as "Stand"
// names its DIC turret "Stand DIC Turret Ctrl".
void CDrvPrativDevice::OnLinkChanged() {
    SetName(GetDescription() + L" Ctrl");
}

bool CDrvPrativDevice::IsInitialized() const {
    CDrvPrativController* controller = GetController();
    return CDevice::IsInitialized() && controller && controller->IsInitialized();
}

void CDrvPrativDevice::Initialize() {
    InitializeOrFail([this] {
        CDrvPrativController* controller = GetController();
        if (!controller)
            throw PrativDeviceError(E_HW_CONFIGERROR, GetName(), kUnit, __LINE__);
        if (!controller->IsInitialized())
            controller->Initialize();
        // This asks for the module's own flag, not the overridden IsInitialized. A module still
        // flagged from before, whose controller was closed, thus reopens the controller without
        // running the base's initialisation twice.
        if (!CDevice::IsInitialized())
            CPhysicalDevice::Initialize();
        // Joining the list comes last, so a step that throws above leaves no new entry behind.
        controller->AddModule(this);
        m_pListingController = controller;
    });
}

void CDrvPrativDevice::DeInitialize() {
    // Also after a failed initialisation, which found the unit before the flag was set.
    m_pUnit = nullptr;
    // The pointer is cleared before RemoveModule runs, so neither a repeated call nor the
    // destructor removes the module again. This stands ahead of the flag test because the list
    // entry does not depend on that flag.
    if (CDrvPrativController* controller = std::exchange(m_pListingController, nullptr))
        controller->RemoveModule(this);
    if (!CDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvPrativDevice::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (!GetController())
        throw PrativDeviceError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, __LINE__);
}

CString CDrvPrativDevice::GetDescription() const {
    CDrvPrativController* controller = GetController();
    return controller ? controller->GetDescription() : CString(L"???");
}

// Falls back to the decimal number for an id outside the table, so the error text in FindUnit has
// something to show: 0x1025, if unlisted, reads "4133".
CString CDrvPrativDevice::GetUnitTypeName(int32_t unitType) {
    for (const UnitTypeName& entry : kUnitTypeNames)
        if (entry.id == unitType)
            return entry.name;
    CString name;
    name.Format(L"%d", unitType);
    return name;
}

// The unit, its name and its generation are replaced together, and only on success. A failed
// search throws before that and leaves the previously remembered unit in place, which lets a
// driver look for an optional second unit.
solvik::Unit* CDrvPrativDevice::FindUnit(int32_t unitType) {
    CDrvPrativController* controller = GetController();
    if (!controller)
        return nullptr;
    solvik::Unit* unit = controller->FindUnitByType(unitType);
    if (!unit) {
        CString text;
        text.Format(L"Cannot find Microscope Unit: %s !\nPlease check configuration.",
                    GetUnitTypeName(unitType));
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kUnit, __LINE__));
    }
    m_strUnitName = CString::FromUtf8(unit->name() ? unit->name() : "");
    m_pUnit = unit;
    m_unitGeneration = controller->GetTreeGeneration();
    return unit;
}

// Forgets the old unit first, so a failure here leaves GetUnit answering null. The controller must
// be initialised before the search, as the unit comes from its tree.
solvik::Unit* CDrvPrativDevice::ConnectUnit(int32_t unitType) {
    m_pUnit = nullptr;
    CDrvPrativController* controller = GetController();
    if (controller && !controller->IsInitialized())
        controller->Initialize();
    return FindUnit(unitType);
}

solvik::Unit* CDrvPrativDevice::GetUnit() const {
    CDrvPrativController* controller = GetController();
    // The generation is compared before the pointer is given out, since a unit belongs to the tree
    // it was found in. A unit found at generation 3 is refused once the controller reports 4.
    if (!m_pUnit || !controller || controller->GetTreeGeneration() != m_unitGeneration)
        return nullptr;
    return m_pUnit;
}

solvik::Property* CDrvPrativDevice::GetPositionProperty(solvik::PropertyList* list, int32_t propertyId,
                                                        int32_t position) {
    if (!list || list->count() <= 0)
        return nullptr;
    // A property held by the list itself answers for every position; the range test below applies
    // only to properties kept per entry.
    if (solvik::Property* own = list->property(propertyId))
        return own;
    solvik::PositionTable* table = FindPositionTable(*list);
    // Both ends are included: with lowest 1 and highest 6, positions 1 and 6 are looked up, while
    // 0 and 7 give null.
    if (!table || position < table->lowest() || position > table->highest())
        return nullptr;
    solvik::PropertyList* properties = EntryProperties(table->entry(position));
    return properties ? properties->property(propertyId) : nullptr;
}

// Reading has to follow the order of writing: version, base part, controller link. The version
// read is not used further, since 0 is the only layout.
void CDrvPrativDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_Microscope.Serialize(archive);
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    m_Microscope.Serialize(archive);
}

HRESULT CDrvPrativDevice::get_Microscope(IDispatch** controller) {
    return AutomationCall([&] { return standlink::AnswerController(GetController(), controller); });
}

HRESULT CDrvPrativDevice::put_Microscope(IDispatch* controller) {
    return AutomationCall([&] {
        // An object of another class casts to null, and that null is passed on to the link. The
        // name is rebuilt afterwards because it contains the controller's description.
        m_Microscope.SetObject(dynamic_cast<CDrvPrativController*>(CBase::FromDispatch(controller)));
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvPrativDevice::get_Microscope_Choices(VARIANT* choices) {
    return AutomationCall(
        [&] { return standlink::AnswerControllerChoices(GetContainer(), L"CDrvPrativController", choices); });
}

HRESULT CDrvPrativDevice::get_DeviceType(BSTR* type) {
    return AutomationCall([&] { return AnswerText(type, GetDeviceType()); });
}
