/*
 * Opens and closes the hardware model for one stand, and serves the stand's settings to automation
 * and archives. Type and port form the text with which the model is asked for the unit tree; from
 * its root come the mode control, the stand state and the event source. Modules register here and
 * are shut down before the tree they point into is destroyed. Mode changes arrive through OnEvent
 * behind a gate, which closes before the subscription ends. Most calls are inert while their
 * interface is absent, so a controller without a tree still answers.
 */
#include "drivers/stand/DrvPrativController.h"

#include "automation/core/AppEnvironment.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/MicroscopeStand.h"
#include "drivers/stand/DrvPrativDevice.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <filesystem>
#include <utility>

IMPLEMENT_SERIAL(CDrvPrativController, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_Controller";
constexpr DWORD kArchiveVersion = 0;
// The index is the Type, which is archived and also gives the stand code, so the order must not
// change.
constexpr const wchar_t* kTypeNames[CDrvPrativController::kTypeCount] = {
    L"TovaroManual", L"TovaroKelmar", L"TovaroRistel", L"TovaroBrune", L"TovaroSavine"};
// Type 2, TovaroRistel, gives stand code 202.
constexpr LONG kStandCodeBase = 200;

// The TLD/RLD row with id 1000 stands in both tables with the same values; keep the two in step.
const MICROSCOPE_CS_MODES kTLDSubModes[] = {
    {0, L"---", L"Undefined", 3, 3, 5, 0, 1},
    {100, L"Scan-BF", L"Default setting for TLDs", 3, 3, 5, 0, 1},
    {110, L"Scan-DIC", L"Special setting for DIC mode", 3, 3, 5, 1, 1},
    {115, L"Scan-DIC-Pol", L"Special setting for DIC mode with polarization disc.", 2, 3, 5, 1, 1},
    {120, L"Scan-PH", L"Special setting for phase contrast mode", 3, 3, 5, 0, 1},
    {1000, L"TLD/RLD", L"Combi mode for TLD and RLD", 4, 3, 5, 0, 1},
};
const MICROSCOPE_CS_MODES kRLDSubModes[] = {
    {0, L"---", L"Undefined", 3, 3, 5, 0, 1},
    {500, L"BS RLD", L"Default setting for RLDs", 4, 3, 5, 0, 0},
    {1000, L"TLD/RLD", L"Combi mode for TLD and RLD", 4, 3, 5, 0, 1},
};

// Tests a unit before its children, so a parent wins over a matching descendant. A unit without a
// type reader is passed over together with everything below it.
solvik::Unit* FindInTree(solvik::Unit& unit, int32_t typeId) {
    solvik::UnitTypeReader* type = unit.type();
    if (!type)
        return nullptr;
    if (type->isA(typeId))
        return &unit;
    solvik::UnitList* children = unit.children();
    for (int32_t i = 0; children && i < children->count(); ++i)
        if (solvik::Unit* found = FindInTree(*children->at(i), typeId))
            return found;
    return nullptr;
}

// The cast is unchecked: the id must be the one that belongs to Interface. The result is the table
// entry, whose object() the callers ask for at each use and test for null.
template <class Interface> solvik::ModelInterface<Interface>* InterfaceEntry(solvik::Unit& unit, int32_t id) {
    solvik::InterfaceTable* table = unit.interfaces();
    return table ? static_cast<solvik::ModelInterface<Interface>*>(table->get(id)) : nullptr;
}

void LogGeneralMessage(const CString& text, const CString& value) {
    CLMessageBase* message = CLMessageManager::GetInstance()->AddWarning(E_GENERALMESSAGE, kUnit, __LINE__);
    message->SetText(text);
    message->AppendText(value);
}

} // namespace

CDrvPrativController::CDrvPrativController() {
    OnLinkChanged();
}

CDrvPrativController::~CDrvPrativController() {
    try {
        DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list; a destructor has no one to tell.
    }
}

// GetKnownType turns each value outside the name table into -1, so the table is indexed only with
// 0 to 4. A new controller starts at -1 and carries the unknown name.
void CDrvPrativController::OnLinkChanged() {
    const LONG type = GetKnownType();
    SetName(type < 0 ? CString(L"Tovaro Unknown Controller!") : CString(kTypeNames[type]) + L" Controller");
}

CString CDrvPrativController::GetDescription() const {
    const LONG type = GetKnownType();
    return type < 0 ? CString(L"Tovaro ???") : CString(kTypeNames[type]);
}

LONG CDrvPrativController::GetStandType() {
    const LONG type = GetKnownType();
    return type < 0 ? -1 : kStandCodeBase + type;
}

// Port 0 selects the simulation whatever the type is; type 1 on port 2 gives "TovaroKelmar-COM2".
// With a port set the type must be known, because it indexes the names. Initialize checks this
// before OpenModel asks for the text.
CString CDrvPrativController::GetDiscoveryText() const {
    if (m_nPortName == 0)
        return CString::FromUtf8(kSimulationConfiguration);
    return CString(kTypeNames[GetKnownType()]) + L"-" + m_strPort;
}

void CDrvPrativController::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // An unknown type names no configuration.
        if (m_nPortName != 0 && GetKnownType() < 0)
            throw PrativDeviceError(E_HW_CONFIGERROR, GetName(), kUnit, __LINE__);
        CPhysicalDevice::Initialize();
        // The default configuration has to be in its folder before the model is opened from there.
        platform::InstallDefaultFile(std::filesystem::path("prativ") / "solvikconfig.xml");
        // With no hardware model the initialisation still succeeds, without a unit tree but with
        // the sub-modes filled.
        if (theHardwareModel())
            OpenModel();
        FillSubModes();
    });
}

void CDrvPrativController::OpenModel() {
    const std::string folder = CAppEnvironment::GetInstance().GetPrativModelPath().ToUtf8();
    const std::string discovery = GetDiscoveryText().ToUtf8();
    // Held until the tree is open and the events are subscribed, so other holders of the family
    // lock never meet a half-opened model.
    std::lock_guard lock(PrativFamilyLock());
    try {
        // Raised before the tree is requested, so units found under an earlier generation already
        // count as stale, even if the opening fails.
        ++m_treeGeneration;
        m_pRootUnit = theHardwareModelEx(folder.c_str())->getUnit(discovery.c_str());
        // A configuration without a tree is no error: unit lookups then return null.
        if (!m_pRootUnit)
            return;
        m_strStandName = CString::FromUtf8(m_pRootUnit->name() ? m_pRootUnit->name() : "");
        LogUnitTree(*m_pRootUnit);
        FindScanMode();
        // This error is a CLErrorPtr, not a solvik::Exception, so it passes the handler below
        // unchanged.
        if (m_nScanModeId == -1)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"Microscope does not support SCAN mode for CLSM !\nPlease check microscope configuration.",
                kUnit, __LINE__));
        m_pStand = InterfaceEntry<solvik::StandState>(*m_pRootUnit, solvik::kStandStateInterface);
        SubscribeEvents();
    } catch (const solvik::Exception& error) {
        ThrowInitError(error, __LINE__);
    }
}

// Turns a model exception into an entry of the error list and throws that, so callers of the
// initialisation see the same error type as elsewhere. A null text becomes an empty one.
void CDrvPrativController::ThrowInitError(const solvik::Exception& error, int line) const {
    CString detail;
    detail.Format(L"Class: %d\nCode: %d\nText: %s", error.classId(), error.code(),
                  CString::FromUtf8(error.text() ? error.text() : ""));
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        GetDescription() + L" Init Error! Detailed information:\n" + detail, kUnit, line));
}

// Logs parents before children. Unlike FindInTree it also descends below a unit without a type
// reader. It runs before the scan mode is checked, so the units of a rejected stand are logged
// too.
void CDrvPrativController::LogUnitTree(solvik::Unit& unit) const {
    LogGeneralMessage(L"UnitName:", CString::FromUtf8(unit.name() ? unit.name() : ""));
    if (solvik::UnitTypeReader* type = unit.type())
        for (int32_t i = 0; i < type->count(); ++i) {
            CString id;
            id.Format(L"%d", type->at(i));
            LogGeneralMessage(L" - UnitTypeID:", id);
        }
    solvik::UnitList* children = unit.children();
    for (int32_t i = 0; children && i < children->count(); ++i)
        LogUnitTree(*children->at(i));
}

// Looks for the mode named "CS" in any letter case. The mode control, its list or its names may be
// absent; the function then returns without setting an id. The loop does not stop at a match, so
// the last matching mode counts.
void CDrvPrativController::FindScanMode() {
    m_pMicroscope = InterfaceEntry<solvik::ModeControl>(*m_pRootUnit, solvik::kMicroscopeInterface);
    solvik::ModeControl* control = m_pMicroscope ? m_pMicroscope->object() : nullptr;
    solvik::IdList* modes = control ? control->modes() : nullptr;
    solvik::ModeNameTable* names = control ? control->modeNames() : nullptr;
    if (!modes || !names)
        return;
    for (int32_t i = 0; i < modes->count(); ++i) {
        const int32_t mode = modes->item(i);
        const char* name = names->name(mode);
        if (name && CString::FromUtf8(name).CompareNoCase(L"CS") == 0)
            m_nScanModeId = mode;
    }
}

void CDrvPrativController::SubscribeEvents() {
    m_pEventSource = UnitInterface<solvik::EventSource>(*m_pRootUnit, solvik::kEventsInterface);
    if (!m_pEventSource)
        return;
    // The gate opens before the subscription, so that an event delivered at once is not met by a
    // closed gate.
    m_events.Open();
    m_pEventSource->subscribe(this);
}

// Assigning replaces the earlier contents, so a repeated initialisation does not double the rows.
void CDrvPrativController::FillSubModes() {
    m_TLDSubModes.assign(std::begin(kTLDSubModes), std::end(kTLDSubModes));
    m_RLDSubModes.assign(std::begin(kRLDSubModes), std::end(kRLDSubModes));
}

// Errors of the modules and of the base class are dropped so that the model is closed in any case.
// Only a failure of the closing itself is reported, after the error state is set.
void CDrvPrativController::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    DeInitializeModules();
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
    try {
        CloseModel();
    } catch (const solvik::Exception& error) {
        SetError(true);
        throw HardwareModelError(GetName(), error, kUnit, __LINE__);
    }
}

void CDrvPrativController::DeInitializeModules() {
    // A module leaves the list in its own de-initialisation.
    while (!m_modules.empty()) {
        // Works from the back, so the module added last goes first.
        CDrvPrativDevice* module = m_modules.back();
        DeInitializeDroppingErrors([module] { module->DeInitialize(); });
        // Needed although a module removes itself: if its de-initialisation throws before that,
        // the loop would otherwise meet the same module for ever.
        RemoveModule(module);
    }
}

void CDrvPrativController::CloseModel() {
    ++m_treeGeneration;
    // The event thread may be inside OnEvent: it must be out before the sink goes.
    m_events.Close();
    // The member is cleared before the call, so an exception from unsubscribe leaves no pointer
    // for a second attempt. The root unit below is handled the same way.
    if (m_pEventSource)
        std::exchange(m_pEventSource, nullptr)->unsubscribe(this);
    if (m_pRootUnit)
        std::exchange(m_pRootUnit, nullptr)->destroy();
    if (solvik::HardwareModel* model = theHardwareModel())
        model->release();
}

// Adding a module twice keeps one entry, so it is de-initialised once. The list does not own its
// modules.
void CDrvPrativController::AddModule(CDrvPrativDevice* module) {
    if (std::find(m_modules.begin(), m_modules.end(), module) == m_modules.end())
        m_modules.push_back(module);
}

void CDrvPrativController::RemoveModule(CDrvPrativDevice* module) {
    std::erase(m_modules, module);
}

solvik::Unit* CDrvPrativController::FindUnitByType(int32_t typeId) const {
    if (!m_pRootUnit)
        return nullptr;
    return CallHardwareModel(GetName(), kUnit, __LINE__, [&] { return FindInTree(*m_pRootUnit, typeId); });
}

void CDrvPrativController::SetMode(int32_t mode) {
    if (!m_pMicroscope)
        return;
    CallHardwareModel(GetName(), kUnit, __LINE__, [&] {
        solvik::ModeControl* control = m_pMicroscope->object();
        // A stand that is already in the wanted mode gets no switch command.
        if (control && control->currentMode() != mode)
            control->switchToMode(mode);
    });
}

// Gives -1 both without the interface and when the interface has no object.
int32_t CDrvPrativController::GetMode() const {
    if (!m_pMicroscope)
        return -1;
    return CallHardwareModel(GetName(), kUnit, __LINE__, [&] {
        solvik::ModeControl* control = m_pMicroscope->object();
        return control ? control->currentMode() : -1;
    });
}

void CDrvPrativController::PrepareForScan() {
    if (m_nScanModeId != -1)
        SetMode(m_nScanModeId);
}

void CDrvPrativController::RefreshState() {
    if (!m_pStand)
        return;
    CallHardwareModel(GetName(), kUnit, __LINE__, [&] {
        if (solvik::StandState* state = m_pStand->object())
            state->refresh();
    });
}

bool CDrvPrativController::IsInScanState() {
    // The first test is needed because GetMode also answers -1 when it has no control; two unknown
    // modes would otherwise compare equal and pass for the scan state.
    return m_nScanModeId != -1 && GetMode() == m_nScanModeId;
}

// The caller gets a copy, so its changes do not reach the controller's tables. A null target gives
// false.
bool CDrvPrativController::GetContrastSubModes(CMicCS_SubModesArray* modes, bool transmitted) {
    if (!modes)
        return false;
    *modes = transmitted ? m_TLDSubModes : m_RLDSubModes;
    return true;
}

void CDrvPrativController::OnEvent(solvik::EventSender* sender, solvik::EventRecord* record) {
    m_events.Pass([&] {
        try {
            if (sender)
                sender->senderId();
            if (!record || record->kind() != solvik::kValueChangedEvent)
                return;
            const LONG mode = record->value();
            // Only a change into the scan mode counts. With scan mode 7, the events 7, 7, 3, 7
            // re-apply the sub-modes at the first and the last.
            if (mode == m_nScanModeId && mode != m_nLastModeId) {
                try {
                    if (CMicroscopeStand* stand = GetMicroscopeStand())
                        stand->ReapplyContrastModes();
                } catch (...) {
                    // The stand's own errors are its own; the mode is followed all the same.
                }
            }
            // Recorded for other modes as well, otherwise a return to the scan mode would look
            // like a repetition.
            m_nLastModeId = record->value();
        } catch (const solvik::Exception&) {
            // Nothing here may reach the model's event thread.
        }
    });
}

// Keeps number and text together: 3 gives "COM3", while zero and negative numbers give "none".
void CDrvPrativController::SetPortName(LONG port) {
    m_nPortName = port;
    if (port > 0)
        m_strPort.Format(L"COM%d", port);
    else
        m_strPort = L"none";
}

void CDrvPrativController::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The flags are written as LONG 0 or 1, and the order must match the reading below.
        archive << kArchiveVersion << m_nType << m_nPortName << m_dImageSizeFactor << LONG(m_bInverse ? 1 : 0)
                << LONG(m_bIsTurretMover ? 1 : 0);
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    // Read into locals first, because the port has to pass through SetPortName to rebuild its text
    // and the flags are converted to bool.
    LONG port = 0;
    LONG inverse = 0;
    LONG mover = 0;
    archive >> m_nType >> port >> m_dImageSizeFactor >> inverse >> mover;
    SetPortName(port);
    m_bInverse = inverse != 0;
    m_bIsTurretMover = mover != 0;
    // The name depends on the type just loaded.
    OnLinkChanged();
}

// ---- automation -----------------------------------------------------------------------------------------

HRESULT CDrvPrativController::get_Type(LONG* type) {
    return AutomationCall([&] {
        const HRESULT result = AnswerValue(type, m_nType);
        // Refreshes the name on reading too, whether or not the answer succeeded.
        OnLinkChanged();
        return result;
    });
}

HRESULT CDrvPrativController::put_Type(LONG type) {
    return AutomationCall([&] {
        m_nType = type;
        // Type 0 takes no port, which also leads it to the simulation. Other types are stored
        // without a range check; an unknown one fails in Initialize as soon as a port is set.
        if (type == 0)
            SetPortName(0);
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvPrativController::get_Type_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        // Starts at 1, so TovaroManual is not offered, although put_Type accepts 0.
        for (LONG type = 1; type < kTypeCount; ++type)
            list.AddChoice(kTypeNames[type], type);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvPrativController::get_VersionInfo(BSTR* version) {
    return AutomationCall([&] {
        const HRESULT result = AnswerText(version, m_strVersion);
        OnLinkChanged();
        return result;
    });
}

HRESULT CDrvPrativController::get_PortName(LONG* port) {
    return AutomationCall([&] { return AnswerValue(port, m_nPortName); });
}

// Accepts other ports than the choices offer: 5 becomes "COM5".
HRESULT CDrvPrativController::put_PortName(LONG port) {
    return AutomationCall([&] {
        SetPortName(port);
        return S_OK;
    });
}

HRESULT CDrvPrativController::get_Inverse(LONG* inverse) {
    return AutomationCall([&] { return AnswerValue(inverse, LONG(m_bInverse ? 1 : 0)); });
}

HRESULT CDrvPrativController::put_Inverse(LONG inverse) {
    return AutomationCall([&] {
        // Any non-zero value means yes, so a written 5 reads back as 1.
        m_bInverse = inverse != 0;
        return S_OK;
    });
}

HRESULT CDrvPrativController::get_Inverse_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Yes", 1}, {L"No", 0}}); });
}

HRESULT CDrvPrativController::get_PortName_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"none", 0}, {L"COM1", 1}, {L"COM2", 2}}); });
}

HRESULT CDrvPrativController::get_ImageSizeFactor(double* factor) {
    return AutomationCall([&] { return AnswerValue(factor, m_dImageSizeFactor); });
}

HRESULT CDrvPrativController::put_ImageSizeFactor(double factor) {
    return AutomationCall([&] {
        m_dImageSizeFactor = factor;
        return S_OK;
    });
}

HRESULT CDrvPrativController::get_IsTurretMover(LONG* mover) {
    return AutomationCall([&] { return AnswerValue(mover, LONG(m_bIsTurretMover ? 1 : 0)); });
}

HRESULT CDrvPrativController::put_IsTurretMover(LONG mover) {
    return AutomationCall([&] {
        // Normalised like Inverse, so the getter answers only 0 or 1.
        m_bIsTurretMover = mover != 0;
        return S_OK;
    });
}

HRESULT CDrvPrativController::get_IsTurretMover_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Yes", 1}, {L"No", 0}}); });
}
