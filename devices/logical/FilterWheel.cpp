/*
 * Turns a wheel of optical elements to a slot and translates between slot positions, filter names
 * and stored settings. Initialize caches the linked driver's interfaces, SetPosition moves through
 * them and publishes the turn, and DeInitialize drops them again. Lookups by name go through
 * BuildFilterArray, whose index is the slot position, so the tree's slots have to agree with the
 * driver's positions; CheckInitialized enforces that. The UV lens wheel also listens for objective
 * messages and picks its lens itself. Angle requests share one flag with SetPosition, which makes
 * the next slot request move.
 */
#include "devices/logical/FilterWheel.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/SettingRecords.h"
#include "devices/logical/Slot.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/Archive.h"

#include <chrono>
#include <cmath>

IMPLEMENT_SERIAL(CFilterWheel, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"FilterWheel";
// Saving writes this attribute and loading compares against it, so a changed text would leave
// existing records unread.
constexpr const wchar_t* kFilter = L"Filter";
constexpr const wchar_t* kNoFilter = L"---";
constexpr int kReadyQuestions = 4000;
constexpr std::chrono::milliseconds kReadyInterval{10};
constexpr LONG kUVAotf = 20;
constexpr LONG kUVExcitationWheel = 10;
constexpr LONG kVersion = 2;

struct SWheelKind {
    LONG code;
    const wchar_t* text;
};

// Serialize stores these codes, so a code in use has to keep its meaning. Codes 30 and 120 also
// appear as kUVLensWheel and kBeamExpander.
constexpr SWheelKind kWheelKinds[] = {
    {10, L"Excitation Beamsplitter Filterwheel UV"},
    {20, L"Excitation Beamsplitter Filterwheel Visible"},
    {25, L"Excitation Beamsplitter Filterwheel MP"},
    {30, L"UV Lenswheel"},
    {40, L"Excitation BeamSplitter "},
    {50, L"Detection BeamSplitter Filterwheel Channel1"},
    {60, L"Detection BeamSplitter Filterwheel Channel2"},
    {70, L"Detection BeamSplitter Filterwheel Channel3"},
    {80, L"Barrier Filterwheel Channel1"},
    {90, L"Barrier Filterwheel Channel2"},
    {100, L"Barrier Filterwheel Channel3"},
    {110, L"Barrier Filterwheel Channel4"},
    {120, L"BeamExpander"},
    {130, L"Polarization wheel"},
    {140, L"External Detection Filterwheel"},
    {160, L"Galvo Slider"},
    {170, L"Target Slider"},
};

// The controller kinds of the scan control unit that carry the newer UV lenses.
bool HasNewUVLenses(LONG controllerKind) {
    for (const LONG kind : {2, 4, 6, 7, 8, 100})
        if (kind == controllerKind)
            return true;
    return false;
}

// The kind of a version-1 archive's (channel, kind) pair; 0 for a pair that names none.
LONG KindOfLegacyPair(LONG channel, LONG kind) {
    switch (kind) {
    case 1:
        return 40;
    case 2:
        return 20;
    case 3:
        return 10;
    case 4:
        return 30;
    case 5:
        return channel >= 1 && channel <= 3 ? 40 + 10 * channel : 0;
    case 6:
        return channel >= 1 && channel <= 4 ? 70 + 10 * channel : 0;
    default:
        return 0;
    }
}

// The first filter of the tree that stands for an empty slot.
CFilter* FindPlaceholderFilter(const CDeviceContainer* container) {
    if (!container)
        return nullptr;
    for (CDevice* device : container->GetDevices())
        if (auto* filter = dynamic_cast<CFilter*>(device)) {
            const CString name = filter->GetName();
            // A filter of type "---" without values is named "--- " by CFilter, and one whose only
            // value is 1 is named "--- 1"; hence the spellings beside the plain one.
            if (name == L"---" || name == L"--- " || name == L"--- 1")
                return filter;
        }
    return nullptr;
}

// Whether the UV lens for a 405 nm line is wanted: the UV AOTF has that line, or the UV excitation
// wheel's lasers name it.
bool Has405nmLine() {
    // The AOTF needs a line of exactly 405. Only if it has none does the wheel's laser text
    // decide, where "405" may stand anywhere.
    if (const CAotf* uvAotf = GetAotf(kUVAotf))
        for (LONG line = 0; line < uvAotf->GetLaserLineCount(); ++line)
            if (uvAotf->GetLaserLineWavelength(line) == 405)
                return true;
    const CFilterWheel* excitation = GetFilterWheel(kUVExcitationWheel);
    return excitation && excitation->GetLaserNames().Find(L"405") >= 0;
}

} // namespace

// The wait is interrupted first, and the subscription that Initialize made is given back here,
// since DeInitialize leaves it in place.
CFilterWheel::~CFilterWheel() {
    m_wait.Interrupt();
    if (m_bSubscribed)
        Unsubscribe(typeid(TM_HW_Objective));
}

CString CFilterWheel::GetTypeText(LONG type) {
    for (const SWheelKind& kind : kWheelKinds)
        if (kind.code == type)
            return kind.text;
    return L"???";
}

LONG CFilterWheel::GetPosition() const {
    return m_pLinear ? m_pLinear->GetPosition() : -1;
}

bool CFilterWheel::SetPosition(LONG slot) {
    // A request for the present slot is dropped without a message, unless SetAngle has run since
    // the last move.
    if (slot == GetPosition() && !m_bForceMove)
        return true;
    if (m_pLinear) {
        m_pLinear->MoveTo(slot);
        // Cleared only after MoveTo returns, so a move that throws stays forced for the next
        // request.
        m_bForceMove = false;
    }
    PublishTurn();
    return true;
}

// The beam expander adds a second message with the magnification now in the beam, 1.0 without a
// filter. It reads the filter through GetCurrentFilter, whose initialisation check can throw after
// the first message has gone out.
void CFilterWheel::PublishTurn() const {
    PublishNew(new TM_HW_FilterWheelTurned(m_type));
    if (m_type == kBeamExpander) {
        const CFilter* filter = GetCurrentFilter();
        PublishNew(new TM_HW_BeamExpander(filter ? filter->GetMagnification() : 1.0));
    }
}

LONG CFilterWheel::GetPhysicalSlotCount() const {
    IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>();
    if (!driver)
        return -1;
    try {
        // Both ends count as positions: 0 to 7 gives 7 - 0 + 1 = 8.
        return driver->GetDevMax() - driver->GetDevMin() + 1;
    } catch (const CLErrorPtr&) {
        // The driver already filed the error; an unknown count is what the callers check for.
        return -1;
    }
}

LONG CFilterWheel::CountFilterSlots() const {
    LONG count = 0;
    ForEachChildOf<CFilterSlot>(*this, [&](CFilterSlot&) { ++count; });
    return count;
}

// Each slot adds exactly one entry, null included, which keeps index and slot position equal. One
// placeholder may stand in several entries, and a search for its name then yields the first of
// them.
void CFilterWheel::BuildFilterArray(CFilterArray& filters) const {
    filters.clear();
    CFilter* placeholder = nullptr;
    bool placeholderSought = false;
    ForEachChildOf<CFilterSlot>(*this, [&](CFilterSlot& slot) {
        CFilter* filter = dynamic_cast<CFilter*>(slot.GetEntry());
        if (!filter) {
            // The tree is searched at the first empty slot only; the flag also remembers a search
            // that found nothing.
            if (!placeholderSought) {
                placeholder = FindPlaceholderFilter(GetContainer());
                placeholderSought = true;
            }
            filter = placeholder;
        }
        filters.push_back(filter);
    });
}

CFilter* CFilterWheel::GetCurrentFilter() const {
    CheckInitialized(false);
    CFilterArray filters;
    BuildFilterArray(filters);
    const LONG position = GetPosition();
    // The lower bound is tested before the cast, because -1, the answer without a linear driver,
    // would turn into a huge size_t.
    return position >= 0 && size_t(position) < filters.size() ? filters[size_t(position)] : nullptr;
}

CString CFilterWheel::GetCurrentFilterName() const {
    const CFilter* filter = GetCurrentFilter();
    return filter ? filter->GetName() : CString();
}

bool CFilterWheel::SelectFilterByName(const CString& name) {
    CFilterArray filters;
    BuildFilterArray(filters);
    const LONG index = filters.FindByName(name);
    if (index < 0)
        return false;
    SetPosition(index);
    return true;
}

// The cached driver exists only while the wheel is initialised; the fallback to the linked one
// lets Has405nmLine ask a wheel that has not been started.
CString CFilterWheel::GetLaserNames() const {
    IDrvLinearDevice* driver = m_pLinear ? m_pLinear : GetDriverCapability<IDrvLinearDevice>();
    return driver ? driver->GetLaserNames() : CString();
}

bool CFilterWheel::WaitUntilReady() {
    return m_wait.Wait(*this, kReadyQuestions, kReadyInterval);
}

void CFilterWheel::SetAngle(LONG dev) {
    if (!m_pRotation)
        return;
    m_pRotation->SetAngle(dev);
    // The flag is set after the driver took the angle, so a throwing SetAngle forces no move.
    m_bForceMove = true;
}

LONG CFilterWheel::GetAngle() const {
    return m_pRotation ? m_pRotation->GetAngle() : 0;
}

LONG CFilterWheel::GetAngleDevMin() const {
    return m_pRotation ? m_pRotation->GetAngleDevMin() : 0;
}

LONG CFilterWheel::GetAngleDevMax() const {
    return m_pRotation ? m_pRotation->GetAngleDevMax() : 0;
}

double CFilterWheel::GetAngleMin() const {
    return m_pRotation ? m_pRotation->GetAngleMin() : 0.0;
}

double CFilterWheel::GetAngleMax() const {
    return m_pRotation ? m_pRotation->GetAngleMax() : 0.0;
}

CString CFilterWheel::GetAngleUnit() const {
    return m_pRotation ? m_pRotation->GetAngleUnit() : CString();
}

void CFilterWheel::ThrowEmptyRange() const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(L"Angle"));
}

// With device values 0 to 1000 and angles 0 to 90, dev 500 gives 500 * 90 / 1000 + 0 = 45. The
// empty device range is caught before it becomes the divisor.
double CFilterWheel::DevToPhysicalAngle(LONG dev) const {
    const LONG devMin = GetAngleDevMin();
    const LONG devRange = std::abs(GetAngleDevMax() - devMin);
    if (devRange == 0)
        ThrowEmptyRange();
    const double min = GetAngleMin();
    return std::abs(double(dev) - devMin) * std::abs(GetAngleMax() - min) / devRange + min;
}

LONG CFilterWheel::PhysicalToDevAngle(double angle) const {
    const double min = GetAngleMin();
    const double range = std::abs(GetAngleMax() - min);
    if (range == 0.0)
        ThrowEmptyRange();
    const LONG devMin = GetAngleDevMin();
    // Adding 0.5 before the cast cuts off the fraction rounds a non-negative result to the nearest
    // step: over 0 to 1000 steps and 0 to 90 degrees, 30 gives 333.33 + 0.5 and so 333.
    return LONG(std::abs(angle - min) * std::abs(GetAngleDevMax() - devMin) / range + devMin + 0.5);
}

bool CFilterWheel::IsMotorReady(int /*timeout*/) {
    return !m_pLinear || m_pLinear->IsReady(0);
}

// The message serves only as a signal; the objective itself is read from the stand. An objective
// without UV leaves the wheel where it is, and so does a lens name that no slot carries.
void CFilterWheel::OnMessage(CLSubscriptive* message) {
    if (!dynamic_cast<TM_HW_Objective*>(message))
        return;
    const CMicroscopeStand* stand = GetMicroscopeStand();
    const CObjective* objective = stand ? stand->GetCurrentObjective() : nullptr;
    if (!objective || !objective->IsUV())
        return;
    try {
        SelectFilterByName(ChooseUVLens(*objective));
    } catch (const CLErrorPtr&) {
        // Filed by whoever raised it; the bus delivery goes on.
    }
}

// Old lenses come first, then the new lens of the objective. Only objectives that use the stand's
// UV lens reach the 405 nm question, so the AOTF and excitation wheel are not asked for the
// others.
CString CFilterWheel::ChooseUVLens(const CObjective& objective) const {
    if (!m_bUseNewUVLenses)
        return objective.GetUVLensOld();
    if (!objective.UsesStandUVLens())
        return objective.GetUVLensNew();
    return Has405nmLine() ? objective.GetUVLensStand405() : objective.GetUVLensStand();
}

void CFilterWheel::OnLinkChanged() {
    CLogicalDevice::OnLinkChanged();
    // A driver that tells its kind overrides the one from the archive or from SetFilterWheelType;
    // without such a driver m_type stays.
    if (auto* info = GetDriverCapability<IDrvDeviceInfo>())
        m_type = info->GetDeviceKind();
}

bool CFilterWheel::IsInitialized() const {
    return IsInitializedWithDriver();
}

// The kind has to be settled before this runs, since it decides on the UV lens set and the
// subscription. The base is marked initialised last, so an exception in an earlier step leaves the
// mark unset.
void CFilterWheel::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        m_pLinear = dynamic_cast<IDrvLinearDevice*>(&driver);
        // Null for a driver without an angle axis; the angle methods test for that.
        m_pRotation = dynamic_cast<IDrvSpectrumDevice*>(&driver);
        if (m_type == kUVLensWheel) {
            const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
            m_bUseNewUVLenses = scanCtrl && HasNewUVLenses(scanCtrl->GetSystemType());
            // One subscription for the wheel's life, however often it is initialised.
            if (!m_bSubscribed)
                m_bSubscribed = Subscribe(typeid(TM_HW_Objective), kSubscribeDirect);
        }
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
}

void CFilterWheel::DeInitialize() {
    // A running WaitUntilReady is told to stop before the driver is shut down, as it keeps asking
    // that driver.
    m_wait.Interrupt();
    DeInitializeWithDriver();
    // Also after a failed start, which never marked the wheel initialised.
    m_pLinear = nullptr;
    m_pRotation = nullptr;
}

void CFilterWheel::CheckInitialized(bool noCheck) const {
    CLogicalDevice::CheckInitialized(noCheck);
    // Eight slots in the tree pass with a driver range of 0 to 7. A missing or failing driver
    // answers -1, which no slot count equals, so that case throws too.
    if (!noCheck && GetPhysicalSlotCount() != CountFilterSlots())
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_LHR_FILTERWHEELINCONSISTENT, kUnit, __LINE__)
                             ->AddParam(GetName()));
}

void CFilterWheel::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    // A wheel that is not running has no filter in the beam; saving the tree goes on without it.
    if (!IsInitialized())
        return;
    const CFilter* filter = GetCurrentFilter();
    // "---" is recorded when no filter could be found for the position; a placeholder filter is
    // recorded under its own name.
    setting.AddRecord(NewSettingRecord(*this, kFilter, GetName(), 0,
                                       CLVariant(filter ? filter->GetName() : CString(kNoFilter))));
}

bool CFilterWheel::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupFilterWheel) || !IsInitialized() ||
        m_type == kUVLensWheel)
        return false;
    bool changed = false;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        CString name;
        // Records of another attribute or without a string are skipped; the same test fills name
        // for the lines below.
        if (record.m_csAttribute != kFilter || record.m_Variant.GetString(name) != VT_BSTR)
            continue;
        // "---" names no filter to look for, so the wheel goes to its first slot.
        if (name == kNoFilter) {
            SetPosition(0);
            continue;
        }
        CFilterArray filters;
        BuildFilterArray(filters);
        // The comparison is with the first slot of that name: if slots 2 and 4 hold equally named
        // filters and the wheel stands at 4, it turns to 2. An unknown name moves nothing.
        if (filters.FindByName(name) != GetPosition() || m_bForceMove)
            changed = SelectFilterByName(name);
    }
    return changed;
}

void CFilterWheel::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvLinearDevice>(GetContainer(), choices, [](IDrvLinearDevice& driver) {
        // Only linear drivers that also tell their device kind are offered, the interface from
        // which OnLinkChanged takes the wheel's kind.
        return dynamic_cast<IDrvDeviceInfo*>(&driver) != nullptr;
    });
}

void CFilterWheel::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(kVersion);
        CLogicalDevice::Serialize(archive);
        archive << m_type;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    if (version == 2) {
        archive >> m_type;
    } else if (version == 1) {
        LONG channel = 0;
        archive >> channel >> m_legacyKind;
        // A pair that names no kind gives 0 and leaves m_type unchanged.
        if (const LONG type = KindOfLegacyPair(channel, m_legacyKind))
            m_type = type;
    }
}

HRESULT CFilterWheel::get_Type(BSTR* type) {
    return AutomationCall([&] { return AnswerText(type, GetTypeText(m_type)); });
}

HRESULT CFilterWheel::get_Channel(LONG* channel) {
    // The wheel keeps no channel of its own; codes such as 50, 60 and 70 already carry it.
    return AutomationCall([&] { return AnswerValue(channel, LONG(0)); });
}

HRESULT CFilterWheel::get_PhysicalSlotCount(LONG* count) {
    return AutomationCall([&] { return AnswerValue(count, GetPhysicalSlotCount()); });
}

std::vector<CString> GetFilterSlotNames(const CFilterWheel& wheel) {
    std::vector<CString> names;
    ForEachChildOf<CFilterSlot>(wheel, [&](CFilterSlot& slot) {
        // The slot's own entry is read here, without the placeholder that BuildFilterArray would
        // put in, so an empty slot shows as empty.
        if (const auto* filter = dynamic_cast<const CFilter*>(slot.GetEntry())) {
            names.push_back(filter->GetName());
        } else {
            CString empty;
            // Each earlier slot has added one name, so size + 1 is the slot's number: with two
            // names present the text is "Empty (slot 3)". The cast gives %d the int it expects.
            empty.Format(L"Empty (slot %d)", int(names.size() + 1));
            names.push_back(empty);
        }
    });
    return names;
}
