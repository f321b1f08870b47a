#pragma once
// The memory of an image element, whole or a part of it: accesses to byte ranges, sub-images and
// memory locks. Every returned object carries one reference that the caller releases.

#include "platform/wintypes.h"
#include "store/client/VeskImageDescription.h"
#include "store/client/VeskMemoryAccess.h"
#include "store/client/VessamoClientExport.h"

namespace KetraVessamo {

class CVeskObject_Image;

class VESSAMO_CLIENT_API CVeskImage {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // CVeskException 1011 for a range beyond this image's memory.
    virtual CVeskMemoryAccess* GetMemory(ULONG offset, ULONG size, EVeskMemoryFlushMode mode) = 0;
    virtual CVeskMemoryAccess* GetMemory(EVeskMemoryFlushMode mode) = 0;
    // Writing flushes synchronously; reading does not flush.
    virtual CVeskMemoryAccess* GetMemory(ULONG offset, ULONG size, bool write) = 0;
    virtual CVeskMemoryAccess* GetMemory(bool write) = 0;
    virtual const CVeskImageDescription& GetImageDescription() const = 0;
    // A part of this image starting offset bytes into it.
    virtual CVeskImage* GetSubImage(ULONG offset, const CVeskImageDescription& description) = 0;
    virtual CVeskMemoryLock* LockMemory(bool write) = 0;
    virtual ULONG GetMemoryOffset() = 0;
    virtual ULONG GetMemorySize() = 0;
    virtual CVeskObject_Image* GetDCObject_Image() = 0;

protected:
    ~CVeskImage() = default;
};

} // namespace KetraVessamo
