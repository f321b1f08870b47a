#pragma once
// The items of the hardware tree. CBase is a named, numbered automation object; CDevice is every
// logical device and driver of the tree: its container, its initialised, error and calibrateable flags
// and the count of the counted pointers that hold it.
//
// Automation: each class adds its own dispatch interface, which extends its base class's interface.
// A class derives from CBaseDispatch, CDeviceDispatch or CLogicalDeviceDispatch over its base class
// and its interface; those templates forward the inherited members to the base class, so that a class
// implements only the members of its own interface. Clients are given the most derived interface.
//
// Lifetime: the tree container owns the devices and ends them with CDevice::Delete. Releasing
// automation references never deletes a device in the tree; a device deleted while clients still hold
// it is taken out of the tree at once, answers CO_E_OBJNOTCONNECTED from then on, and is freed on the
// last release.

#include "automation/core/DeviceInterfaces.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LPublisher.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/com/remote/RemoteCodes.h"

#include <atomic>
#include <exception>
#include <initializer_list>
#include <memory>
#include <utility>

class CArchive;
class CDevice;
class CDeviceContainer;

// CO_E_OBJNOTCONNECTED (platform/com) is what a member of a device that was deleted while a client
// held it answers.

class CBase : public CObject, public CLComAutomationHelper<IBase> {
    DECLARE_DYNAMIC(CBase)
public:
    CBase() = default;
    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;
    ~CBase() override = default;

    LONG GetID() const { return m_nID; }
    void SetID(LONG id) { m_nID = id; }
    // The stored name, or the default name ("%s %d" of the class display name and the ID) when empty.
    CString GetName() const;
    // A text equal to the current default name is stored as the empty name, so the default keeps
    // following the ID.
    void SetName(const CString& name);
    CString GetDefaultName() const;
    // The stored name only (empty while the default is in use).
    const CString& GetStoredName() const { return m_name; }

    virtual void OnDeviceRemoved(CDevice* device);
    virtual void OnLinkChanged();
    // The run-time class name without its leading C.
    virtual CString GetClassDisplayName() const;

    // Version 0, name, ID; another version raises 0x2000200A with the name appended.
    void Serialize(CArchive& archive) override;

    // IBase.
    HRESULT Beep() override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_ID(LONG* id) override;

    // The one COM identity: IDispatch and the most derived interface, on that interface's part.
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;
    ULONG IdentityAddRef() override;
    // Counts down; frees only an object that its owner has already deleted (CDevice::Delete).
    ULONG IdentityRelease() override;

    // The most derived dispatch interface, without a reference, and its id.
    virtual IDispatch* GetDispatch() { return static_cast<CLComAutomationHelper<IBase>*>(this); }
    virtual const IID& GetInterfaceId() const { return IID_IBase; }
    // The most derived interface with a reference, for getters that hand the object out.
    HRESULT QueryDispatch(IDispatch** result);

    // True once the owner deleted the object while clients still held it.
    bool IsOrphaned() const;

    // The object behind an interface pointer of a CBase; null for null or any other object.
    static CBase* FromDispatch(IUnknown* object);

protected:
    // Runs an automation member's body: CO_E_OBJNOTCONNECTED once the object was deleted; an error
    // it throws becomes the thread's error information and DISP_E_EXCEPTION, never an exception across
    // the interface.
    template <class Body> HRESULT AutomationCall(Body&& body) noexcept {
        if (IsOrphaned())
            return CO_E_OBJNOTCONNECTED;
        try {
            return body();
        } catch (const CLErrorPtr& error) {
            return ReportAutomationError(error);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::exception& error) {
            return ReportAutomationError(error);
        }
    }
    // A getter's answer through its out-parameter: E_POINTER for null, E_OUTOFMEMORY when the text
    // cannot be allocated.
    template <class T> static HRESULT AnswerValue(T* out, T value) {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    static HRESULT AnswerText(BSTR* out, const CString& text);
    // A choice list's variant form of the (text, value) pairs, in order.
    static HRESULT AnswerChoices(VARIANT* out,
                                 std::initializer_list<std::pair<const wchar_t*, LONG>> choices);
    HRESULT ReportAutomationError(const CLErrorPtr& error);
    HRESULT ReportAutomationError(const std::exception& error);

    // Takes the object out of automation's reach; true when the caller must delete it now.
    bool Orphan();

private:
    LONG m_nID = 0;
    CString m_name;
    std::atomic<ULONG> m_comState{0};
};

// Gives a class derived from Base the dispatch interface I (which extends Base's interface): the IBase
// members forward to Base.
template <class Base, class I> class CBaseDispatch : public Base, public CLComAutomationHelper<I> {
public:
    HRESULT Beep() override { return Base::Beep(); }
    HRESULT get_Name(BSTR* name) override { return Base::get_Name(name); }
    HRESULT put_Name(BSTR name) override { return Base::put_Name(name); }
    HRESULT get_ID(LONG* id) override { return Base::get_ID(id); }

    IDispatch* GetDispatch() override { return static_cast<CLComAutomationHelper<I>*>(this); }
    const IID& GetInterfaceId() const override { return CLComInterface<I>::kIid; }
};

// The same for an interface that extends IDevice: the IBase and IDevice members forward to Base.
template <class Base, class I> class CDeviceDispatch : public CBaseDispatch<Base, I> {
public:
    HRESULT Add(BSTR className, IDispatch** device) override { return Base::Add(className, device); }
    HRESULT get_Class(BSTR* className) override { return Base::get_Class(className); }
    HRESULT get_SubNodes(LONG* count) override { return Base::get_SubNodes(count); }
    HRESULT get_RefCount(LONG* count) override { return Base::get_RefCount(count); }
    HRESULT get_State(LONG* state) override { return Base::get_State(state); }
    HRESULT get_State_Choices(VARIANT* choices) override { return Base::get_State_Choices(choices); }
    HRESULT get_Calibrateable(LONG* calibrateable) override { return Base::get_Calibrateable(calibrateable); }
    HRESULT DoCalibration() override { return Base::DoCalibration(); }
    HRESULT get_Item(VARIANT index, IDispatch** child) override { return Base::get_Item(index, child); }
    HRESULT get_TotalSubNodes(LONG* count) override { return Base::get_TotalSubNodes(count); }
};

class CDevice : public CBaseDispatch<CBase, IDevice>, public CLPublisher {
    DECLARE_DYNAMIC(CDevice)
public:
    CDevice();
    ~CDevice() override;

    // How the owner ends a device: deleted at once, or, while automation clients still hold it, cut
    // off from the tree and freed on their last release.
    static void Delete(CDevice* device);

    virtual bool IsInitialized() const { return m_bInitialized; }
    virtual void DeInitialize();
    virtual void Initialize();
    virtual void SetContainer(CDeviceContainer* container) { m_pContainer = container; }
    virtual LONG GetState() const { return GetStateIndex(0); }
    // The device's picture in the hardware tree's image strip: the state, to which each device class
    // adds the offset of its own pictures.
    LONG GetStateImage() const { return GetState(); }
    // False skips the device and its sub-tree when a filter setting is restored.
    virtual bool TakesPartInFilterSetting() const { return true; }
    // Raises 0x20002009 with the name unless noCheck is set or the device is initialised.
    virtual void CheckInitialized(bool noCheck) const;

    // The run-time class name with its leading C: the name the class is created by.
    CString GetClassName() const;
    // base + 2 on error, else base + 1 when initialised, else base.
    LONG GetStateIndex(LONG base) const;
    LONG GetStateNow() const { return GetState(); }
    LONG GetChildCount() const;
    LONG GetDescendantCount() const;

    CDeviceContainer* GetContainer() const { return m_pContainer; }
    bool HasError() const { return m_bError; }
    void SetError(bool error) { m_bError = error; }
    bool IsCalibrateable() const { return m_bCalibrateable; }
    void SetCalibrateable(bool calibrateable) { m_bCalibrateable = calibrateable; }

    // The counted device pointers that hold the device (CDevicePtr).
    LONG GetPointerCount() const { return m_nPointerCount; }
    void AddPointerReference() { ++m_nPointerCount; }
    void ReleasePointerReference() { --m_nPointerCount; }

    // The device's identity in choice lists: a number of its own for this run, never 0 or -1; handles
    // are not reused, and a handle of a deleted device finds nothing.
    LONG GetHandle() const { return m_nHandle; }
    static CDevice* FromHandle(LONG handle);
    static CDevice* FromDispatch(IUnknown* object);

    // Version 0, then CBase's form; another version raises 0x2000200A with the name appended.
    void Serialize(CArchive& archive) override;

    // IDevice.
    HRESULT Add(BSTR className, IDispatch** device) override;
    HRESULT get_Class(BSTR* className) override;
    HRESULT get_SubNodes(LONG* count) override;
    HRESULT get_RefCount(LONG* count) override;
    HRESULT get_State(LONG* state) override;
    HRESULT get_State_Choices(VARIANT* choices) override;
    HRESULT get_Calibrateable(LONG* calibrateable) override;
    HRESULT DoCalibration() override;
    HRESULT get_Item(VARIANT index, IDispatch** child) override;
    HRESULT get_TotalSubNodes(LONG* count) override;

private:
    CDeviceContainer* m_pContainer = nullptr;
    bool m_bInitialized = false;
    LONG m_nPointerCount = 0;
    bool m_bError = false;
    bool m_bCalibrateable = false;
    LONG m_nHandle = 0;
};

// Ends an owned device with CDevice::Delete.
struct CDeviceDeleter {
    void operator()(CDevice* device) const { CDevice::Delete(device); }
};
using CDeviceOwner = std::unique_ptr<CDevice, CDeviceDeleter>;

// Reads the version word that starts every archive form; a version above the highest one the class
// reads raises 0x2000200A (source unit unit) with the text (the device's name) appended.
DWORD ReadArchiveVersion(CArchive& archive, DWORD highest, const wchar_t* unit, const CString& appended);

// Where a named link looks its device up: the first device of the container's tree whose GetName is
// the name; null without a container or match.
CDevice* FindDeviceByName(CDeviceContainer* container, const CString& name);
