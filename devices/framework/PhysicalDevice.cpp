/*
 * Puts a version word before CDevice's stored form and, on loading, checks it before reading the
 * rest.
 */
#include "devices/framework/PhysicalDevice.h"

#include "platform/classlib/Archive.h"

VARNOK_IMPLEMENT_RUNTIMECLASS(CPhysicalDevice, CDevice, 0, nullptr)

void CPhysicalDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << DWORD(0);
    else
        ReadArchiveVersion(archive, 0, L"PhysicalDevice", GetName());
    CDevice::Serialize(archive);
}
