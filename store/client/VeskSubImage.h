#pragma once
// A part of an image element's memory described by a layout of its own: offsets given to it are
// relative to its start, and it holds a reference on the image proxy.

#include "store/client/VeskImage.h"
#include "store/client/VessamoClientExport.h"

namespace KetraVessamo {

class CVeskMemoryInterface;

class VESSAMO_CLIENT_API CVeskSubImage : public CVeskImage {
public:
    CVeskSubImage(const CVeskSubImage& other);
    CVeskSubImage& operator=(const CVeskSubImage& other);

    void AddRef() override;
    // Deletes the sub-image at 0, never going below.
    void Release() override;
    CVeskMemoryAccess* GetMemory(ULONG offset, ULONG size, EVeskMemoryFlushMode mode) override;
    CVeskMemoryAccess* GetMemory(EVeskMemoryFlushMode mode) override;
    CVeskMemoryAccess* GetMemory(ULONG offset, ULONG size, bool write) override;
    CVeskMemoryAccess* GetMemory(bool write) override;
    const CVeskImageDescription& GetImageDescription() const override { return m_Description; }
    CVeskImage* GetSubImage(ULONG offset, const CVeskImageDescription& description) override;
    CVeskMemoryLock* LockMemory(bool write) override;
    ULONG GetMemoryOffset() override { return m_Offset; }
    ULONG GetMemorySize() override { return m_Size; }
    CVeskObject_Image* GetDCObject_Image() override { return m_pImage; }

private:
    friend class CVeskObject_Image;
    // Logs, and goes on, when the part reaches past the image's memory or past 32 bits.
    CVeskSubImage(CVeskObject_Image& image, ULONG offset, const CVeskImageDescription& description);
    virtual ~CVeskSubImage();

    int m_RefCount = 1;
    CVeskMemoryInterface* m_pMemory;
    CVeskObject_Image* m_pImage;
    ULONG m_Offset;
    // Cut to 32 bits; a span that does not fit is refused when memory is asked for.
    ULONG m_Size;
    bool m_bSizeFits;
    CVeskImageDescription m_Description;
};

} // namespace KetraVessamo
