/*
 * Gives callers one access point for setting files, shutters, channel lookup tables, laser line
 * intensities and filter wheels. Scanner calls go to m_pScanner and laser calls to m_pAotfModels;
 * without these, calls do nothing or answer false or empty, except SetChannelLut, which throws.
 * Reading or setting a filter or its spectrum angle first consults m_virtualMode: in virtual mode
 * the value lives in a settings record and no wheel moves. Otherwise Wheel finds the device by its
 * kind and throws if there is none.
 */
#include "automation/hardware/ModelSettings.h"

#include "automation/core/AotfModelFace.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Slot.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDLUTDescription.h"
#include "jobs/ModelScanner.h"
#include "jobs/scancore/ISAChangeSetting.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"

#include <filesystem>
#include <optional>

IMPLEMENT_DYNAMIC(CModelSettings, CModel)

namespace {

constexpr const wchar_t* kSource = L"ModelSettings";

} // namespace

CModelSettings::CModelSettings(CVirtualScannerSettingsStore* store) : m_virtualMode(store) {
    Subscribe(typeid(TM_SCN_IPSNameChanged), kSubscribeDecoupled);
}

CModelSettings::~CModelSettings() {
    // The subscription lasts as long as the object and must end with it, or a message could reach
    // a destroyed model.
    Unsubscribe(typeid(TM_SCN_IPSNameChanged));
}

void CModelSettings::OnMessage(CLSubscriptive* message) {
    // The cast gives null for every other message, which is then ignored.
    if (const auto* named = dynamic_cast<TM_SCN_IPSNameChanged*>(message))
        m_csSettingName = named->GetName();
}

bool CModelSettings::DeleteSettingFile(const CString& path) {
    std::error_code error;
    // With an error_code argument, remove reports problems without throwing. It answers false both
    // for a file that does not exist and for one that could not be deleted.
    return std::filesystem::remove(std::filesystem::path(path.ToUtf8()), error);
}

bool CModelSettings::RenameSettingFile(const CString& oldPath, const CString& newPath) {
    return platform::MoveFileNoReplace(oldPath.ToUtf8(), newPath.ToUtf8());
}

template <class T, class Body> T CModelSettings::OnScanner(T neutral, Body&& body) const {
    // This method is const but can still hand out a scanner that the body may change, because the
    // constness covers the pointer and not the object behind it. LoadSetting and SetChannelLut
    // depend on that.
    return m_pScanner ? body(*m_pScanner) : neutral;
}

bool CModelSettings::LoadSetting(const CString& path, const CInstrumentSettingsMask& mask) {
    // The wait cursor lasts until this object is destroyed on return, so it covers the whole of
    // ExecuteSetting.
    platform::WaitCursor wait;
    // The name is stored before the scanner runs and whatever it answers. It remains the path
    // until a TM_SCN_IPSNameChanged message replaces it.
    m_csSettingName = path;
    return OnScanner(false, [&](CModelScanner& scanner) { return scanner.ExecuteSetting(path, mask); });
}

bool CModelSettings::SaveSetting(const CString& path) const {
    return OnScanner(false, [&](const CModelScanner& scanner) { return scanner.StoreSetting(path); });
}

// The public setters differ only in the scanner method they pass, so the check for a missing
// scanner is made once, here.
void CModelSettings::SwitchShutter(void (CModelScanner::*set)(bool), bool open) {
    if (m_pScanner)
        (m_pScanner->*set)(open);
}

// False can also mean that there is no scanner, so a Get method answering false does not prove
// that a closed shutter exists.
bool CModelSettings::AskShutter(bool (CModelScanner::*ask)() const) const {
    return OnScanner(false, [&](const CModelScanner& scanner) { return (scanner.*ask)(); });
}

void CModelSettings::SetVisibleShutter(bool open) {
    SwitchShutter(&CModelScanner::SetVisibleShutter, open);
}

void CModelSettings::SetUVShutter(bool open) {
    SwitchShutter(&CModelScanner::SetUVShutter, open);
}

void CModelSettings::SetMPShutter(bool open) {
    SwitchShutter(&CModelScanner::SetMPShutter, open);
}

void CModelSettings::SetChaserVisibleShutter(bool open) {
    SwitchShutter(&CModelScanner::SetChaserVisibleShutter, open);
}

void CModelSettings::SetChaserUVShutter(bool open) {
    SwitchShutter(&CModelScanner::SetChaserUVShutter, open);
}

bool CModelSettings::GetVisibleShutter() const {
    return AskShutter(&CModelScanner::GetVisibleShutter);
}

bool CModelSettings::GetUVShutter() const {
    return AskShutter(&CModelScanner::GetUVShutter);
}

bool CModelSettings::GetMPShutter() const {
    return AskShutter(&CModelScanner::GetMPShutter);
}

bool CModelSettings::GetChaserVisibleShutter() const {
    return AskShutter(&CModelScanner::GetChaserVisibleShutter);
}

bool CModelSettings::GetChaserUVShutter() const {
    return AskShutter(&CModelScanner::GetChaserUVShutter);
}

bool CModelSettings::HasVisibleShutter() const {
    return AskShutter(&CModelScanner::HasVisibleShutter);
}

bool CModelSettings::HasUVShutter() const {
    return AskShutter(&CModelScanner::HasUVShutter);
}

bool CModelSettings::HasMPShutter() const {
    return AskShutter(&CModelScanner::HasMPShutter);
}

CLutIdentifierArray CModelSettings::GetChannelLuts() const {
    return OnScanner(CLutIdentifierArray(),
                     [](const CModelScanner& scanner) { return scanner.GetChannelLuts(); });
}

void CModelSettings::SetChannelLut(LONG channel, const CString& lutName) {
    // The given name is first resolved to a description, and the scanner receives that
    // description's full name.
    const CLutIdentifier lut(channel, CNDLUTDescription::FromName(lutName).GetFullName());
    // Without a scanner the neutral false leads to the same error as a refusal by the scanner.
    if (!OnScanner(false, [&](CModelScanner& scanner) { return scanner.SetChannelLut(lut); }))
        Throw(E_AL_CANNOTSETLUT, __LINE__);
}

void CModelSettings::Throw(DWORD code, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kSource, line));
}

// Never returns without a wheel, so callers can use the reference at once. Methods that must
// answer for an unknown kind instead of throwing, such as HasFilterWheel and GetFilterNames, call
// GetFilterWheel directly.
CFilterWheel& CModelSettings::Wheel(LONG kind) {
    CFilterWheel* wheel = GetFilterWheel(kind);
    if (!wheel)
        Throw(E_AL_WRONGFILTERWHEEL, __LINE__);
    return *wheel;
}

// Entry i of m_FilterWheelKinds is the type of entry i of m_FilterWheels. Both lists are emptied
// and refilled together to keep that pairing.
void CModelSettings::RebuildFilterWheels() {
    m_FilterWheels.clear();
    m_FilterWheelKinds.clear();
    GetFilterWheels(m_FilterWheels);
    for (const CFilterWheel* wheel : m_FilterWheels)
        m_FilterWheelKinds.push_back(wheel->GetFilterWheelType());
}

bool CModelSettings::HasFilterWheel(LONG kind) const {
    return GetFilterWheel(kind) != nullptr;
}

void CModelSettings::WaitForFilterWheel(LONG kind) {
    // In virtual mode no wheel moves, so there is nothing to wait for, and an unknown kind raises
    // no error.
    if (m_virtualMode.IsVirtual())
        return;
    CFilterWheel& wheel = Wheel(kind);
    if (!wheel.WaitUntilReady()) {
        CLMessageBase* error =
            CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_TIMEOUT, kSource, __LINE__);
        // The wheel's name is added so that the message tells which one timed out.
        error->AppendText(wheel.GetName());
        throw CLErrorPtr(error);
    }
}

bool CModelSettings::HasAotfModel(LONG qualifier) const {
    return m_pAotfModels && m_pAotfModels->FindAotfModel(qualifier);
}

void CModelSettings::SetLaserLineIntensity(LONG qualifier, LONG line, LONG intensity, LONG valueSet) {
    // A missing model is passed over silently; callers who need to know can ask HasAotfModel
    // first.
    if (CAotfModelFace* aotf = m_pAotfModels ? m_pAotfModels->FindAotfModel(qualifier) : nullptr)
        aotf->SetLaserLineIntensity(line, intensity, true, valueSet);
}

void CModelSettings::SetLowLaserLineIntensity(LONG qualifier, LONG line, LONG intensity) {
    if (CAotfModelFace* aotf = m_pAotfModels ? m_pAotfModels->FindAotfModel(qualifier) : nullptr)
        aotf->SetLaserLineLowIntensity(line, intensity, true);
}

void CModelSettings::SetFilter(LONG kind, LONG slot) {
    // When OnRecord answers true, the record has taken the request and the wheel is not even
    // looked up. A missing wheel is therefore an error only on the way below.
    if (m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { record.SetFilterPosition(kind, slot); }))
        return;
    // The wheel reports a slot it cannot take by returning false, which becomes an exception here.
    if (!Wheel(kind).SetPosition(slot))
        Throw(E_AL_WRONGFILTER, __LINE__);
}

void CModelSettings::SetFilterName(LONG kind, const CString& name) {
    if (m_virtualMode.OnRecord([&](CVirtualScannerSettings& record) { record.SetFilterByName(kind, name); }))
        return;
    if (!Wheel(kind).SelectFilterByName(name))
        Throw(E_AL_WRONGFILTER, __LINE__);
}

LONG CModelSettings::GetFilter(LONG kind) const {
    LONG slot = 0;
    // The slot counts only if OnRecord answers true; otherwise the wheel is read.
    if (m_virtualMode.OnRecord(
            slot, LONG(0), [&](CVirtualScannerSettings& record) { return record.GetFilterPosition(kind); }))
        return slot;
    return Wheel(kind).GetPosition();
}

CString CModelSettings::GetFilterName(LONG kind) const {
    CString name;
    if (m_virtualMode.OnRecord(name, CString(),
                               [&](CVirtualScannerSettings& record) { return record.GetFilterName(kind); }))
        return name;
    return Wheel(kind).GetCurrentFilterName();
}

void CModelSettings::GetFilterNames(LONG kind, std::vector<CString>& names) const {
    const CFilterWheel* wheel = GetFilterWheel(kind);
    // Earlier contents of names are replaced in either case, so an unknown kind leaves the list
    // empty.
    names = wheel ? GetFilterSlotNames(*wheel) : std::vector<CString>();
}

double CModelSettings::GetFilterSpectrum(LONG kind) const {
    if (m_virtualMode.IsVirtual()) {
        // The record keeps a device position, not degrees, so the wheel is needed for the
        // conversion even in virtual mode. If no position was read, the answer is -1.0 and the
        // wheel is not looked up.
        std::optional<LONG> position;
        m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { position = record.GetFilterSpectrum(kind); });
        return position ? Wheel(kind).DevToPhysicalAngle(*position) : -1.0;
    }
    CFilterWheel& wheel = Wheel(kind);
    return wheel.DevToPhysicalAngle(wheel.GetAngle());
}

void CModelSettings::SetFilterSpectrum(LONG kind, double degrees) {
    // Looked up before the mode is tested because both branches convert degrees with it. An
    // unknown kind therefore throws in virtual mode too.
    CFilterWheel& wheel = Wheel(kind);
    if (m_virtualMode.IsVirtual()) {
        const LONG position = wheel.PhysicalToDevAngle(degrees);
        m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { record.SetFilterSpectrum(kind, position); });
        return;
    }
    // Both limits are allowed values. The test is in degrees and comes before the conversion, so a
    // refused angle moves nothing.
    if (degrees < wheel.GetAngleMin() || degrees > wheel.GetAngleMax())
        Throw(E_AL_FILTERSPECTRUM_OUTOFRANGE, __LINE__);
    wheel.SetAngle(wheel.PhysicalToDevAngle(degrees));
}

double CModelSettings::GetFilterSpectrumMin(LONG kind) const {
    // Limits, conversions and texts come from the wheel in both modes, so these calls throw for an
    // unknown kind even in virtual mode.
    return Wheel(kind).GetAngleMin();
}

double CModelSettings::GetFilterSpectrumMax(LONG kind) const {
    return Wheel(kind).GetAngleMax();
}

LONG CModelSettings::GetFilterSpectrumPosition(LONG kind) const {
    LONG position = 0;
    if (m_virtualMode.OnRecord(position, LONG(0), [&](CVirtualScannerSettings& record) {
            return record.GetFilterSpectrum(kind);
        }))
        return position;
    return Wheel(kind).GetAngle();
}

void CModelSettings::SetFilterSpectrumPosition(LONG kind, LONG position) {
    // The position is already in the record's unit, so unlike SetFilterSpectrum this needs no
    // wheel in virtual mode.
    if (m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { record.SetFilterSpectrum(kind, position); }))
        return;
    CFilterWheel& wheel = Wheel(kind);
    // Here the limits are device positions, not degrees; both ends are allowed.
    if (position < wheel.GetAngleDevMin() || position > wheel.GetAngleDevMax())
        Throw(E_AL_FILTERSPECTRUM_OUTOFRANGE, __LINE__);
    wheel.SetAngle(position);
}

LONG CModelSettings::GetFilterSpectrumPositionMin(LONG kind) const {
    return Wheel(kind).GetAngleDevMin();
}

LONG CModelSettings::GetFilterSpectrumPositionMax(LONG kind) const {
    return Wheel(kind).GetAngleDevMax();
}

double CModelSettings::SpectrumPositionToDegrees(LONG kind, LONG position) const {
    return Wheel(kind).DevToPhysicalAngle(position);
}

LONG CModelSettings::DegreesToSpectrumPosition(LONG kind, double degrees) const {
    return Wheel(kind).PhysicalToDevAngle(degrees);
}

CString CModelSettings::GetFilterSpectrumText(LONG kind) const {
    // The text is the unit of the angle, not the current value.
    return Wheel(kind).GetAngleUnit();
}

CString CModelSettings::GetFilterWheelText(LONG kind) const {
    return Wheel(kind).GetLaserNames();
}

CString CModelSettings::GetFilterWheelName(LONG kind) const {
    return Wheel(kind).GetName();
}

bool CModelSettings::IsForcedMovePending(LONG kind) const {
    bool pending = false;
    // In virtual mode the record's spectrum mode for this kind serves as the answer.
    if (m_virtualMode.OnRecord(pending, false, [&](CVirtualScannerSettings& record) {
            return record.IsFilterSpectrumMode(kind);
        }))
        return pending;
    const CFilterWheel* wheel = GetFilterWheel(kind);
    // An unknown kind answers false instead of throwing.
    return wheel && wheel->IsForcedMovePending();
}
