// The image memory of an image proxy and of its sub-images.

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/client/VeskMemoryInterface.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VeskSubImage.h"

namespace KetraVessamo {
namespace {

constexpr int kRangeBeyondMemory = 1011;
constexpr uint64_t kLargestRange = 0xFFFFFFFFULL;

// The bool overloads come through here, so writing with them means a flush before the view is
// unmapped; asynchronous writers pass their mode directly.
EVeskMemoryFlushMode ModeFor(bool write) {
    return write ? VeskFlushSync : VeskFlushNone;
}

// Offsets and sizes are 32-bit: a sum past that is refused rather than wrapped.
ULONG CheckedEnd(uint64_t offset, uint64_t size, uint64_t limit) {
    // Summed in 64 bits: offset 4294967290 with size 10 gives 4294967300, which is above
    // kLargestRange, where a 32-bit sum would wrap to 4 and pass. What is returned is the start,
    // now known to fit ULONG.
    if (offset + size > limit)
        throw CVeskException(kRangeBeyondMemory);
    return ULONG(offset);
}

} // namespace

CVeskObject_Image::CVeskObject_Image(ULONG elementId)
    : CVeskObject(elementId, PositiveList), m_pMemory(new CVeskMemoryInterface(*this, Vessamo())) {}

CVeskMemoryAccess* CVeskObject_Image::GetMemory(ULONG offset, ULONG size, EVeskMemoryFlushMode mode) {
    CheckedEnd(offset, size, GetMemorySize());
    return m_pMemory->GetAccess(offset, size, mode);
}

CVeskMemoryAccess* CVeskObject_Image::GetMemory(EVeskMemoryFlushMode mode) {
    return m_pMemory->GetAccess(0, GetMemorySize(), mode);
}

CVeskMemoryAccess* CVeskObject_Image::GetMemory(ULONG offset, ULONG size, bool write) {
    return GetMemory(offset, size, ModeFor(write));
}

CVeskMemoryAccess* CVeskObject_Image::GetMemory(bool write) {
    return GetMemory(ModeFor(write));
}

CVeskImage* CVeskObject_Image::GetSubImage(ULONG offset, const CVeskImageDescription& description) {
    return new CVeskSubImage(*this, offset, description);
}

CVeskMemoryLock* CVeskObject_Image::LockMemory(bool write) {
    return m_pMemory->GetLock(write);
}

ULONG CVeskObject_Image::GetMemoryOffset() {
    return 0;
}

ULONG CVeskObject_Image::GetMemorySize() {
    CThreadLock lock(ObjectLock());
    return m_MemoryBytes;
}

CVeskObject_Image* CVeskObject_Image::GetDCObject_Image() {
    return this;
}

// Sub-images

CVeskSubImage::CVeskSubImage(CVeskObject_Image& image, ULONG offset, const CVeskImageDescription& description)
    : m_pMemory(image.GetMemoryInterface()), m_pImage(&image), m_Offset(offset), m_Description(description) {
    const uint64_t span = description.GetSpannedBytes();
    // A span too large for ULONG, such as 5000000000, is held as 4294967295 with m_bSizeFits
    // false, and GetMemory then refuses each access.
    m_bSizeFits = span <= kLargestRange;
    m_Size = m_bSizeFits ? ULONG(span) : ULONG(kLargestRange);
    m_pImage->AddRef();
    // A range past the image's end is only logged, and the sub-image is still made. At offset 900
    // in an image of 1000 bytes, a span of 200 is logged; 50 bytes from its start can still be
    // read, while all 200 are refused with 1011 by GetAccess.
    if (!m_bSizeFits || uint64_t(offset) + span > image.GetMemorySize()) {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::Out(u"Error at CVeskSubImage: (Offset + Size) > MaxSize \r\n");
    }
}

CVeskSubImage::CVeskSubImage(const CVeskSubImage& other)
    : m_pMemory(other.m_pMemory), m_pImage(other.m_pImage), m_Offset(other.m_Offset), m_Size(other.m_Size),
      m_bSizeFits(other.m_bSizeFits), m_Description(other.m_Description) {
    m_pImage->AddRef();
}

CVeskSubImage& CVeskSubImage::operator=(const CVeskSubImage& other) {
    if (this == &other)
        return *this;
    // Taken before the old image is released: both sides may name the same image, whose last
    // reference could otherwise go.
    other.m_pImage->AddRef();
    m_pImage->Release();
    m_pMemory = other.m_pMemory;
    m_pImage = other.m_pImage;
    m_Offset = other.m_Offset;
    m_Size = other.m_Size;
    m_bSizeFits = other.m_bSizeFits;
    m_Description = other.m_Description;
    return *this;
}

CVeskSubImage::~CVeskSubImage() {
    m_pImage->Release();
}

void CVeskSubImage::AddRef() {
    ++m_RefCount;
}

void CVeskSubImage::Release() {
    if (m_RefCount > 0 && --m_RefCount == 0)
        delete this;
}

CVeskMemoryAccess* CVeskSubImage::GetMemory(ULONG offset, ULONG size, EVeskMemoryFlushMode mode) {
    if (!m_bSizeFits)
        throw CVeskException(kRangeBeyondMemory);
    CheckedEnd(offset, size, m_Size);
    // With m_Offset 1000, a request for 50 bytes at 20 starts at 1020 in the element's memory.
    const ULONG start = CheckedEnd(uint64_t(m_Offset) + offset, size, kLargestRange);
    CVeskMemoryAccess* access = m_pMemory->GetAccess(start, size, mode);
    // Lets sub-ranges of the access count from the start of the sub-image, like the offsets passed
    // here, not from the element's.
    access->SetSubAccessOffset(m_Offset);
    return access;
}

CVeskMemoryAccess* CVeskSubImage::GetMemory(EVeskMemoryFlushMode mode) {
    return GetMemory(0, m_Size, mode);
}

CVeskMemoryAccess* CVeskSubImage::GetMemory(ULONG offset, ULONG size, bool write) {
    return GetMemory(offset, size, ModeFor(write));
}

CVeskMemoryAccess* CVeskSubImage::GetMemory(bool write) {
    return GetMemory(ModeFor(write));
}

CVeskImage* CVeskSubImage::GetSubImage(ULONG offset, const CVeskImageDescription& description) {
    // The nested sub-image hangs on the root image, not on this one, so it can outlive this one:
    // 200 inside a sub-image at 1000 becomes 1200.
    return new CVeskSubImage(*m_pImage, CheckedEnd(uint64_t(m_Offset) + offset, 0, kLargestRange),
                             description);
}

CVeskMemoryLock* CVeskSubImage::LockMemory(bool write) {
    // Locks the whole element's memory, not just this range.
    return m_pMemory->GetLock(write);
}

} // namespace KetraVessamo
