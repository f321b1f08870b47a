#pragma once
// The two ways devices refer to one another. CDeviceMoniker<T> is a named link: it stores the linked
// device's name, finds the device in its container's tree on first use and keeps it until it is
// forgotten; files store the name, never a pointer. CDevicePtr<T> holds a device directly and counts
// itself in the device's pointer count while it lives.

#include "devices/framework/Device.h"
#include "platform/classlib/Archive.h"

#include <string>

template <class T> class CDeviceMoniker {
public:
    CDeviceMoniker() = default;
    CDeviceMoniker(const CDeviceMoniker&) = default;
    CDeviceMoniker& operator=(const CDeviceMoniker&) = default;
    virtual ~CDeviceMoniker() = default;

    // The cached device, resolved first when none is cached; a failed resolution is tried again on
    // the next call.
    T* GetObject() {
        if (!m_pObject)
            m_pObject = Resolve();
        return m_pObject;
    }
    operator T*() { return GetObject(); }
    bool DiffersFrom(const T* device) { return GetObject() != device; }
    bool IsLinkedTo(const T* device) { return GetObject() == device; }

    // With a device: caches it and takes its container and current name; with null: clears the link.
    void SetObject(T* device) {
        m_pObject = device;
        m_name = device ? device->GetName() : CString();
        m_pContainer = device ? device->GetContainer() : nullptr;
    }
    // A new name forgets the cached device, so the next use resolves by that name.
    void SetName(const CString& name) {
        m_name = name;
        m_pObject = nullptr;
    }
    const CString& GetName() const { return m_name; }
    void SetContainer(CDeviceContainer* container) { m_pContainer = container; }
    CDeviceContainer* GetContainer() const { return m_pContainer; }
    // Forgets the cached device and keeps the name.
    void Forget() { m_pObject = nullptr; }
    void RefreshName() {
        if (m_pObject)
            m_name = m_pObject->GetName();
    }

    // Never throws: an empty name, no container, no match and a device of another class give null.
    T* Resolve() const {
        if (m_name.IsEmpty() || !m_pContainer)
            return nullptr;
        return dynamic_cast<T*>(FindDeviceByName(m_pContainer, m_name));
    }

    // Version 0 and the name (refreshed from the cached device first); another version raises
    // 0x2000200A naming the link's type. Loading leaves the cached device as it is.
    void Serialize(CArchive& archive) {
        if (archive.IsStoring()) {
            RefreshName();
            archive << DWORD(0) << m_name;
            return;
        }
        ReadArchiveVersion(archive, 0, L"DeviceMoniker", TypeName());
        archive >> m_name;
    }

    static CString TypeName() {
        return CString(L"class CDeviceMoniker<class ") + CString(T::GetThisClass()->m_lpszClassName) + L">";
    }

private:
    T* m_pObject = nullptr;
    CString m_name;
    CDeviceContainer* m_pContainer = nullptr;
};

template <class T> class CDevicePtr {
public:
    explicit CDevicePtr(T* device = nullptr) : m_pDevice(device) { CountUp(); }
    CDevicePtr(const CDevicePtr& other) : CDevicePtr(other.m_pDevice) {}
    CDevicePtr& operator=(const CDevicePtr& other) { return *this = other.m_pDevice; }
    CDevicePtr& operator=(T* device) {
        if (device != m_pDevice) {
            CountDown();
            m_pDevice = device;
            CountUp();
        }
        return *this;
    }
    virtual ~CDevicePtr() { CountDown(); }

    T* Get() const { return m_pDevice; }
    T* operator->() const { return m_pDevice; }
    operator T*() const { return m_pDevice; }

private:
    void CountUp() {
        if (m_pDevice)
            m_pDevice->AddPointerReference();
    }
    void CountDown() {
        if (m_pDevice)
            m_pDevice->ReleasePointerReference();
    }

    T* m_pDevice;
};
