/*
 * Implements the naming, automation identity, lifetime and state of hardware tree items.
 * Automation members run their bodies through AutomationCall, which turns exceptions into result
 * codes and refuses calls once the object is orphaned. A device enters a process-wide handle table
 * on construction and leaves it when deleted. Its end is shared between the owner, through
 * CDevice::Delete, and clients, through IdentityRelease, and both meet in the single atomic word
 * m_comState. Child access and adding devices go through the container, so they find nothing once
 * a device is cut off from it.
 */
#include "devices/framework/Device.h"

#include "automation/core/Model.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/PropertyChoices.h"
#include "foundation/LMessageManager.h"
#include "foundation/LVariant.h"
#include "platform/UiHooks.h"
#include "platform/Utf.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

VARNOK_IMPLEMENT_RUNTIMECLASS(CBase, CObject, 1, nullptr)
VARNOK_IMPLEMENT_RUNTIMECLASS(CDevice, CBase, 1, nullptr)

namespace {

// The live devices by handle. Choice values reach devices only through here, so a number typed by a
// user or sent by a client finds a device only while that device lives.
class CDeviceHandleTable {
public:
    static CDeviceHandleTable& Instance() {
        static CDeviceHandleTable table;
        return table;
    }

    LONG Add(CDevice* device) {
        std::lock_guard lock(m_lock);
        // Handles run upwards and are never reused: a stale handle must not find a newer device.
        if (m_next == std::numeric_limits<LONG>::max())
            throw std::bad_alloc();
        const LONG handle = m_next++;
        m_devices.emplace(handle, device);
        return handle;
    }
    // Erasing an absent handle does nothing, which matters because CDevice::Delete and the
    // destructor both remove the same one.
    void Remove(LONG handle) {
        std::lock_guard lock(m_lock);
        m_devices.erase(handle);
    }
    // The lock covers the lookup alone; the pointer comes back without a reference that would keep
    // the device alive.
    CDevice* Find(LONG handle) const {
        std::lock_guard lock(m_lock);
        const auto found = m_devices.find(handle);
        return found == m_devices.end() ? nullptr : found->second;
    }

private:
    mutable std::mutex m_lock;
    std::unordered_map<LONG, CDevice*> m_devices;
    LONG m_next = 1;
};

CLMessageBase* NewError(DWORD code, const wchar_t* unit, int32_t line) {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, unit, line);
}

} // namespace

// Consumes one DWORD, so it must run before the fields of the form are read. With highest 0,
// version 0 passes and version 1 throws.
DWORD ReadArchiveVersion(CArchive& archive, DWORD highest, const wchar_t* unit, const CString& appended) {
    DWORD version = 0;
    archive >> version;
    if (version > highest)
        throw CLErrorPtr(NewError(E_HW_INVALIDMACHINEDAT, unit, __LINE__)->AppendText(appended));
    return version;
}

// ---- CBase ----------------------------------------------------------------------------------------

CString CBase::GetDefaultName() const {
    // A CShutter with ID 3 is called "Shutter 3". SetName with that text stores nothing, so after
    // SetID(4) GetName answers "Shutter 4".
    return GetClassDisplayName() + L" " + CString(std::to_wstring(m_nID).c_str());
}

CString CBase::GetName() const {
    return m_name.IsEmpty() ? GetDefaultName() : m_name;
}

void CBase::SetName(const CString& name) {
    m_name = name == GetDefaultName() ? CString() : name;
}

void CBase::OnDeviceRemoved(CDevice* /*device*/) {}

void CBase::OnLinkChanged() {}

CString CBase::GetClassDisplayName() const {
    // One C at most is removed: CCondenserTurret becomes "CondenserTurret".
    const std::string_view name = GetRuntimeClass()->m_lpszClassName;
    return CString(std::string(name.starts_with('C') ? name.substr(1) : name).c_str());
}

void CBase::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The fields must be written in the order in which the loading branch reads them: version,
        // name, ID.
        archive << DWORD(0) << m_name << m_nID;
        return;
    }
    // GetName() is evaluated before anything is read, so an error carries the name the object had
    // before loading.
    ReadArchiveVersion(archive, 0, L"Base", GetName());
    archive >> m_name >> m_nID;
}

HRESULT CBase::Beep() {
    return AutomationCall([] {
        platform::Beep(1000, 1000);
        return S_OK;
    });
}

HRESULT CBase::get_Name(BSTR* name) {
    return AutomationCall([&] {
        if (!name)
            return E_POINTER;
        *name = platform::AllocBstr(GetName().Str());
        return *name ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CBase::put_Name(BSTR name) {
    return AutomationCall([&] {
        SetName(CString(platform::BstrToWide(name).c_str()));
        return S_OK;
    });
}

HRESULT CBase::get_ID(LONG* id) {
    return AutomationCall([&] {
        if (!id)
            return E_POINTER;
        *id = m_nID;
        return S_OK;
    });
}

HRESULT CBase::IdentityQueryInterface(REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // The interface of a base class is refused too: an object whose GetInterfaceId is a further
    // derived one answers E_NOINTERFACE for IID_IDevice. The accepted ids all give the same
    // pointer, as COM identity requires for IUnknown.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != GetInterfaceId())
        return E_NOINTERFACE;
    IDispatch* dispatch = GetDispatch();
    dispatch->AddRef();
    *result = dispatch;
    return S_OK;
}

// The count and the orphan mark share one word (count * 2 + mark), so that of a last release and the
// owner's deletion racing each other exactly one frees the object.
ULONG CBase::IdentityAddRef() {
    // One reference is worth 2, and the division drops the mark: an orphan with two references
    // holds 5, goes to 7 and answers 3.
    return ULONG((m_comState.fetch_add(2) + 2) / 2);
}

ULONG CBase::IdentityRelease() {
    const ULONG before = m_comState.fetch_sub(2);
    // 3 means one reference plus the mark, so this was the last release of an orphan. A last
    // release with the owner still in place sees 2 and leaves the object alone. The return value
    // uses the local copy because no member may be touched after the delete.
    if (before == 3)
        delete this;
    return ULONG((before - 2) / 2);
}

bool CBase::Orphan() {
    // True just when there was neither a reference nor a mark. With one reference held the word is
    // 2: if the client releases first, this sees 0 and the caller deletes; if this runs first, the
    // word becomes 3 and the release deletes.
    return m_comState.fetch_or(1) == 0;
}

bool CBase::IsOrphaned() const {
    return (m_comState.load() & 1) != 0;
}

HRESULT CBase::QueryDispatch(IDispatch** result) {
    if (!result)
        return E_POINTER;
    *result = GetDispatch();
    (*result)->AddRef();
    return S_OK;
}

CBase* CBase::FromDispatch(IUnknown* object) {
    return dynamic_cast<CBase*>(object);
}

HRESULT CBase::AnswerText(BSTR* out, const CString& text) {
    if (!out)
        return E_POINTER;
    *out = platform::AllocBstr(text.Str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBase::AnswerChoices(VARIANT* out, std::initializer_list<std::pair<const wchar_t*, LONG>> choices) {
    if (!out)
        return E_POINTER;
    CPropertyChoices list;
    for (const auto& [text, value] : choices)
        list.AddChoice(text, value);
    list.GetAsVariant(out);
    return S_OK;
}

HRESULT CBase::ReportAutomationError(const CLErrorPtr& error) {
    return SetAutomationErrorInfo(error, GetClassDisplayName());
}

HRESULT CBase::ReportAutomationError(const std::exception& error) {
    // Wraps a standard exception in a message object, so that it reaches the client by the same
    // path as the program's own errors.
    return ReportAutomationError(CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        CString(platform::Utf8ToWide(error.what()).c_str()), L"Base", __LINE__)));
}

// ---- CDevice --------------------------------------------------------------------------------------

CDevice::CDevice() : m_nHandle(CDeviceHandleTable::Instance().Add(this)) {}

// Covers devices destroyed without CDevice::Delete; after Delete the handle is already gone.
CDevice::~CDevice() {
    CDeviceHandleTable::Instance().Remove(m_nHandle);
}

void CDevice::Delete(CDevice* device) {
    if (!device)
        return;
    // The handle and container go first, so the device can no longer be found by handle or reach
    // its tree. Orphan must come last: when it answers false, a client's release may free the
    // device at any moment, so nothing may touch it afterwards.
    CDeviceHandleTable::Instance().Remove(device->m_nHandle);
    device->m_pContainer = nullptr;
    if (device->Orphan())
        delete device;
}

CDevice* CDevice::FromHandle(LONG handle) {
    return CDeviceHandleTable::Instance().Find(handle);
}

CDevice* CDevice::FromDispatch(IUnknown* object) {
    return dynamic_cast<CDevice*>(object);
}

void CDevice::Initialize() {
    if (!m_bInitialized) {
        m_bError = false;
        CLMessageManager::GetInstance()
            ->AddNotify(E_HW_INITIALIZE, L"Device", __LINE__)
            ->AppendText(GetName());
        m_bInitialized = true;
    }
    // The check does nothing in this class when noCheck is true, but it is virtual, so an override
    // still gets its call on every Initialize, including repeated ones.
    CheckInitialized(true);
}

void CDevice::DeInitialize() {
    // Clears the error even when the device was not initialised, whereas Initialize clears it only
    // on the change to initialised.
    m_bError = false;
    if (m_bInitialized) {
        CLMessageManager::GetInstance()
            ->AddNotify(E_HW_DEINITIALIZE, L"Device", __LINE__)
            ->AppendText(GetName());
        m_bInitialized = false;
    }
}

void CDevice::CheckInitialized(bool noCheck) const {
    // Asks the virtual IsInitialized rather than the flag, so a class with its own idea of being
    // initialised is respected.
    if (!noCheck && !IsInitialized())
        throw CLErrorPtr(NewError(E_HW_PERFORMACTIONERROR, L"Device", __LINE__)->AddParam(GetName()));
}

CString CDevice::GetClassName() const {
    return CString(GetRuntimeClass()->m_lpszClassName);
}

LONG CDevice::GetStateIndex(LONG base) const {
    // An error outranks the initialised state: with base 6, an initialised device in error gives
    // 8, not 7.
    if (m_bError)
        return base + 2;
    return IsInitialized() ? base + 1 : base;
}

LONG CDevice::GetChildCount() const {
    return m_pContainer ? m_pContainer->GetChildCount(this) : 0;
}

LONG CDevice::GetDescendantCount() const {
    return m_pContainer ? m_pContainer->GetDescendantCount(this) : 0;
}

void CDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << DWORD(0);
    else
        ReadArchiveVersion(archive, 0, L"Device", GetName());
    // The base form brings its own version word, so a stored device starts with two of them, then
    // name and ID.
    CBase::Serialize(archive);
}

HRESULT CDevice::Add(BSTR className, IDispatch** device) {
    return AutomationCall([&] {
        if (!device)
            return E_POINTER;
        *device = nullptr;
        if (!m_pContainer)
            return E_FAIL;
        // The new device stays in an owner until it is moved into AddDevice, so leaving early ends
        // it through CDevice::Delete. An unknown class name gives null here and E_FAIL to the
        // client.
        CDeviceOwner created = CreateDeviceByClassName(CString(platform::BstrToWide(className).c_str()));
        if (!created)
            return E_FAIL;
        CDevice* added = m_pContainer->AddDevice(this, std::move(created));
        return added ? added->QueryDispatch(device) : E_FAIL;
    });
}

HRESULT CDevice::get_Class(BSTR* className) {
    return AutomationCall([&] {
        if (!className)
            return E_POINTER;
        *className = platform::AllocBstr(GetClassName().Str());
        return *className ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CDevice::get_SubNodes(LONG* count) {
    return AutomationCall([&] {
        if (!count)
            return E_POINTER;
        *count = GetChildCount();
        return S_OK;
    });
}

// Reports the counted device pointers, not the automation references kept in m_comState.
HRESULT CDevice::get_RefCount(LONG* count) {
    return AutomationCall([&] {
        if (!count)
            return E_POINTER;
        *count = m_nPointerCount;
        return S_OK;
    });
}

// Gives the two values listed by get_State_Choices; unlike GetStateIndex it does not show an
// error.
HRESULT CDevice::get_State(LONG* state) {
    return AutomationCall([&] {
        if (!state)
            return E_POINTER;
        *state = IsInitialized() ? 1 : 0;
        return S_OK;
    });
}

HRESULT CDevice::get_State_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices, {{L"not initialized", 0}, {L"initialized", 1}});
    });
}

HRESULT CDevice::get_Calibrateable(LONG* calibrateable) {
    return AutomationCall([&] {
        if (!calibrateable)
            return E_POINTER;
        *calibrateable = m_bCalibrateable ? -1 : 0;
        return S_OK;
    });
}

HRESULT CDevice::DoCalibration() {
    return AutomationCall([&] {
        if (!m_bCalibrateable)
            return E_FAIL;
        // S_OK means that the request was published; it says nothing about the outcome of a
        // calibration.
        PublishNew(new TM_HW_TriggerCalibrationDlg(this));
        return S_OK;
    });
}

HRESULT CDevice::get_Item(VARIANT index, IDispatch** child) {
    return AutomationCall([&] {
        if (!child)
            return E_POINTER;
        *child = nullptr;
        LONG position = -1;
        const VARTYPE type = CLVariant(index).GetLong(position);
        // Only 16-bit and 32-bit integer variants count as an index, starting at zero: with three
        // children 0 to 2 are valid. Without a container the child count is 0, so every position
        // is turned away here, before m_pContainer is used.
        if ((type != VT_I2 && type != VT_I4) || position < 0 || position >= GetChildCount())
            return E_INVALIDARG;
        CDevice* found = m_pContainer->GetChild(this, position);
        return found ? found->QueryDispatch(child) : E_INVALIDARG;
    });
}

HRESULT CDevice::get_TotalSubNodes(LONG* count) {
    return AutomationCall([&] {
        if (!count)
            return E_POINTER;
        *count = GetDescendantCount();
        return S_OK;
    });
}

CDevice* FindDeviceByName(CDeviceContainer* container, const CString& name) {
    return container ? container->FindByName(name) : nullptr;
}
