#pragma once
// The device classes that may be created by name, in the order of the program's device vocabulary
// (logical devices and tree nodes first, then drivers and simulators), each with the schema number it
// is archived with. A class takes part once its run-time class is linked into the program: the entry
// names it, and the class library's registry of run-time classes supplies the record that creates it.

#include "devices/framework/Device.h"
#include "platform/classlib/CString.h"

#include <span>
#include <string_view>

struct SDeviceClassEntry {
    std::string_view className;
    UINT schema;
};

class CRuntimeClasses {
public:
    explicit CRuntimeClasses(std::span<const SDeviceClassEntry> entries) : m_entries(entries) {}

    std::span<const SDeviceClassEntry> GetEntries() const { return m_entries; }
    LONG GetSize() const { return LONG(m_entries.size()); }
    // The run-time class of the entry: null while the class is not linked in, or when the linked class
    // is no creatable device or carries another schema number.
    const CRuntimeClass* GetAt(LONG index) const;
    // The first entry whose name equals the name exactly (case-sensitive) creates a new device with its
    // default constructor; null when no entry has the name or its class is not available.
    CDeviceOwner CreateDevice(const CString& className) const;

private:
    std::span<const SDeviceClassEntry> m_entries;
};

// The program's registry of 151 device classes; the same object on every call.
const CRuntimeClasses& CreateDeviceClassRegistry();
// A new device of the registered class of that name, owned by the caller; null for any other name.
CDeviceOwner CreateDeviceByClassName(const CString& className);
