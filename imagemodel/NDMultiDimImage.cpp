/*
 * Makes, shares, describes and checksums N-dimensional images whose samples live in the store. The
 * state shared by the methods is the local description and one counted reference to a stored
 * image; both are guarded by a re-entrant lock, so methods that hold it can call each other. An
 * image usually gets its description first, then CreateData makes the strides dense, creates the
 * stored image and writes the attachments, while FromVesk goes the other way and builds the
 * description from the store. Clone and CreateSqueezed go through CreateDerived and
 * AttachAsSubImage to get a window into the same samples. A replaced description reaches a whole
 * stored image through WriteDocument, but a window's stays local.
 */
#include "imagemodel/NDMultiDimImage.h"

#include "automation/core/SettingStrings.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/core/Crc32.h"
#include "platform/classlib/CString.h"
#include "store/base/VeskException.h"
#include "store/client/VeskMemoryInterface.h"

#include <algorithm>
#include <limits>
#include <utility>

using KetraVessamo::CThreadLock;
using KetraVessamo::CVeskImage;
using KetraVessamo::CVeskImageDescription;
using KetraVessamo::CVeskObject_Image;

namespace {

// The dimensions the check sum always covers, so that the fed length does not follow the count.
constexpr int32_t kCheckSumDimensions = 20;
constexpr ULONG kFlushWaitMs = 10000;
constexpr uint32_t kFullCopy = 0xFFFF;
constexpr uint32_t kSqueezeCopyFlags = CNDImageDescription::kCopySettings |
                                       CNDImageDescription::kCopyTimeInfo |
                                       CNDImageDescription::kCopyChannelAttachment;

void FileError(const CString& text) {
    CLMessageManager::GetInstance()->AddGenericError(text, CString(L"NDImage"), 0);
}

// Files an error for samples the store cannot hold, whose sizes and offsets are 32-bit.
bool FitsStore(uint64_t bytes, uint64_t offset = 0) {
    // The sum cannot wrap for the saturated result of DenseByteSize, because the callers that pass
    // it, CreateData and CompactData, leave the offset at 0. One byte more than the limit is
    // refused: 65536 x 65536 samples of one byte are 4294967296 bytes against 4294967295.
    if (bytes + offset <= CNDMultiDimImage::kMaxStoredBytes)
        return true;
    CString text;
    text.Format(L"The image needs %llu bytes from offset %llu; the experiment store holds at most %llu bytes "
                L"per image.",
                bytes, offset, CNDMultiDimImage::kMaxStoredBytes);
    // The error is filed, not thrown, so the caller must act on the false result.
    FileError(text);
    return false;
}

// Bytes from the first to past the last sample the strided dimensions address.
uint64_t AddressedBytes(const CNDImageDescription& description) {
    uint64_t lastSample = 0;
    for (int32_t i = 0; i < description.GetDimensionCount(); ++i) {
        const CNDDimensionSingle& dimension = *description.GetDimension(i);
        // Each dimension adds the distance to its last index, so gaps between rows count. Sizes 4
        // and 3 with strides 1 and 8 give 3 + 16 = 19, hence 20 samples, or 40 bytes at two bytes
        // each; packed densely they would take 24.
        lastSample += uint64_t(dimension.GetSize() - 1) * dimension.GetStride();
    }
    return uint64_t(description.GetBytesPerSample()) * (lastSample + 1);
}

// Stands in for a missing description, so that GetCheckSum can run the same steps for a window
// that has none. It is shared by all callers and must stay unchanged.
const CNDImageDescription& EmptyDescription() {
    static const CNDImageDescription empty;
    return empty;
}

} // namespace

// Starts with an empty description rather than none, so SetNameAndComment and AddDimension work at
// once on a new image.
CNDMultiDimImage::CNDMultiDimImage(int32_t /*kind*/)
    : m_description(std::make_unique<CNDImageDescription>()) {}

CNDMultiDimImage::~CNDMultiDimImage() = default;

std::unique_ptr<CNDMultiDimImage> CNDMultiDimImage::FromVesk(CVeskImage* image) {
    auto result = std::make_unique<CNDMultiDimImage>();
    result->m_storeImage.reset(image);
    // From here on the result owns the reference, so an early return or an exception releases it.
    CVeskObject_Image* whole = result->WholeStoreImage();
    if (!whole) {
        // A window into another image carries no description of its own.
        if (image)
            result->m_description.reset();
        // For a null image the constructor's empty description stays, so a result without a
        // description means a window and not a missing image.
        return result;
    }
    CVeskAttachmentHardwareSettingList settings;
    whole->GetAttachment(settings);
    CNDChannelAttachment channels;
    whole->GetAttachment(channels);
    CVeskAttachmentImageXMLDocument xml;
    whole->GetAttachment(xml);
    KetraVessamo::CVeskString name;
    KetraVessamo::CVeskString text;
    whole->GetName(name);
    whole->GetTextDescription(text);
    // Settings, channels and XML are read from separate attachments and joined here with the
    // store's own description and time stamps. The result has m_dataCreated still false, since
    // that flag is set by CreateData and copied by CreateDerived.
    result->m_description = CNDImageDescription::FromVesk(name, text, whole->GetImageDescription(),
                                                          whole->GetTimeStampList(), settings, channels, xml);
    return result;
}

// Tells a whole stored image from a window by asking for the underlying element and comparing it
// with the held reference: for a window the two differ. The cast comes first so that both pointers
// are of the same base type. The returned pointer carries no reference of its own and lasts only
// as long as m_storeImage holds the image.
CVeskObject_Image* CNDMultiDimImage::WholeStoreImage() const {
    if (!m_storeImage)
        return nullptr;
    CVeskObject_Image* whole = m_storeImage->GetDCObject_Image();
    return static_cast<CVeskImage*>(whole) == m_storeImage.get() ? whole : nullptr;
}

void CNDMultiDimImage::SetStoreImage(CVeskImage* image) {
    // The mapping belongs to the old stored image and must go before it. The remembered document
    // goes too, because it says nothing about the next stored image. The new reference is taken
    // over without adding one.
    m_keptSamples.reset();
    m_writtenDocument.reset();
    m_storeImage.reset(image);
}

// Multiplies in 64 bits and stops at the first overflow, returning the largest value so that a
// comparison with kMaxStoredBytes still fails as it should. A negative sample size counts as 0.
// Strides play no part: 512 x 512 samples of two bytes give 524288 whatever gaps the description
// has.
uint64_t CNDMultiDimImage::DenseByteSize(const CNDImageDescription& description) {
    uint64_t bytes = uint64_t(std::max(description.GetBytesPerSample(), 0));
    for (int32_t i = 0; i < description.GetDimensionCount(); ++i)
        if (__builtin_mul_overflow(bytes, uint64_t(description.GetDimension(i)->GetSize()), &bytes))
            return std::numeric_limits<uint64_t>::max();
    return bytes;
}

CString CNDMultiDimImage::WhyNotStorable(const CNDImageDescription& description) {
    if (DenseByteSize(description) <= kMaxStoredBytes)
        return {};
    CString sizes;
    // Sizes of 1 are left out unless nothing has been written yet, so the text is never empty for
    // an image with dimensions. Sizes 70000, 1, 70000 read "70000 x 70000", while 1, 70000, 70000
    // read "1 x 70000 x 70000".
    for (int32_t i = 0; i < description.GetDimensionCount(); ++i)
        if (const uint32_t size = description.GetDimension(i)->GetSize(); size > 1 || sizes.IsEmpty())
            sizes.AppendFormat(sizes.IsEmpty() ? L"%u" : L" x %u", size);
    CString text;
    const int32_t bytes = description.GetBytesPerSample();
    text.Format(
        L"declares %s samples, more than the experiment store holds for one image (%llu bytes, samples "
        L"of %d byte%s)",
        sizes.GetString(), kMaxStoredBytes, bytes, bytes == 1 ? L"" : L"s");
    return text;
}

// Sizes 512, 256, 3 get strides 1, 512 and 131072, counted in samples and not bytes. The running
// product is 32-bit, which is why CreateData and CompactData call FitsStore first. Only the
// description changes; no sample is moved.
void CNDMultiDimImage::MakeStridesDense() {
    uint32_t stride = 1;
    for (int32_t i = 0; i < m_description->GetDimensionCount(); ++i) {
        CNDDimensionSingle& dimension = *m_description->GetDimension(i);
        dimension.SetStride(stride);
        stride *= dimension.GetSize();
    }
}

// Feeds a CRC in a fixed order, so moving, adding or dropping a step changes the sums of unchanged
// images. Name and comment go in whatever the flags are; the flags choose the other groups.
uint32_t CNDMultiDimImage::GetCheckSum(uint32_t flags) const {
    // Read before the image lock, as every stamp is.
    const uint32_t sampleStamp = (flags & kCheckSumSamples) ? GetSampleStamp() : 0;
    CThreadLock lock(m_lock);
    const CNDImageDescription& description = m_description ? *m_description : EmptyDescription();
    const uint32_t dataSize = uint32_t(description.GetDataSize());
    CCrc32 crc;
    FeedU32(crc, 0);
    FeedPaddedText(crc, description.GetComment());
    FeedPaddedText(crc, description.GetName());
    // The byte is fed in every case, as 0 when the data flag is not set, so a sum without that
    // flag does not tell dense from strided images here.
    const uint8_t dense = (flags & kCheckSumData) && description.IsDensePacked() ? 1 : 0;
    crc.Update(&dense, 1);
    if (flags & kCheckSumCreation)
        FeedU32(crc, dataSize);
    if (flags & (kCheckSumCreation | kCheckSumGeometry)) {
        const int32_t count = description.GetDimensionCount();
        FeedU32(crc, uint32_t(count));
        for (int32_t i = 0; i < kCheckSumDimensions || i < count; ++i) {
            if (i >= count) {
                // 28 bytes are what one real dimension feeds: a 4-byte kind, two 8-byte range
                // ends, a 4-byte size and a 4-byte stride. An image of 3 dimensions thus feeds 3
                // records and 17 blanks, 560 bytes in all; beyond 20 dimensions each one is still
                // fed. A new field above must lengthen this block too.
                const uint8_t zeros[28] = {};
                crc.Update(zeros, sizeof zeros);
                continue;
            }
            const CNDDimensionSingle& dimension = *description.GetDimension(i);
            FeedU32(crc, dimension.GetDegreeOfFreedom().GetKind());
            FeedF64(crc, dimension.GetRange().GetMinimum().GetValue());
            FeedF64(crc, dimension.GetRange().GetMaximum().GetValue());
            FeedU32(crc, dimension.GetSize());
            FeedU32(crc, dimension.GetStride());
        }
        FeedU32(crc, uint32_t(count));
        const CNDDimensionSingle* channels = description.FindChannelDimension();
        FeedU32(crc, channels ? channels->GetSize() : 0);
        FeedF64(crc, description.GetSampleDescription().GetMinimum().GetValue());
        FeedF64(crc, description.GetSampleDescription().GetMaximum().GetValue());
        const CNDLUTAttachment* luts = description.GetLUTAttachment();
        FeedU32(crc, luts ? luts->GetCheckValue() : 0);
    }
    if (flags & (kCheckSumData | kCheckSumCreation)) {
        FeedU32(crc, dataSize);
        FeedU32(crc, uint32_t(description.GetBytesPerSample()));
        FeedU32(crc, uint32_t(description.GetSampleDescription().GetKind()));
        FeedU32(crc, uint32_t(description.GetBitsPerSample()));
    }
    if ((flags & kCheckSumSamples) && m_storeImage && sampleStamp != 0) {
        // The stored samples, where they lie and how often they were written stand for the samples
        // themselves without a pass over them.
        FeedU32(crc, uint32_t(m_storeImage->GetDCObject_Image()->GetElementID()));
        FeedU32(crc, uint32_t(m_storeImage->GetMemoryOffset()));
        FeedU32(crc, sampleStamp);
    } else if ((flags & kCheckSumSamples) && m_storeImage) {
        // Reached when the stamp is 0, meaning the store cannot say whether the samples changed.
        // The samples themselves are then read in full, which costs time in proportion to the
        // image.
        KetraVessamo::CVeskMemoryAccess* access = m_storeImage->GetMemory(KetraVessamo::VeskFlushNone);
        if (access) {
            crc.Update(access->GetMemoryPtr(), access->GetSize());
            access->Release();
        }
    }
    return crc.GetValue();
}

std::unique_ptr<CNDAImage> CNDMultiDimImage::CreateEmpty() const {
    return std::make_unique<CNDMultiDimImage>();
}

int32_t CNDMultiDimImage::GetDimensionCount() const {
    CThreadLock lock(m_lock);
    return m_description ? m_description->GetDimensionCount() : 0;
}

void CNDMultiDimImage::SetNameAndComment(const CString& name, const CString& comment) {
    CThreadLock lock(m_lock);
    if (m_description)
        m_description->SetNameAndComment(name, comment);
    if (CVeskObject_Image* whole = WholeStoreImage())
        whole->SetName(StringToVeskString(name));
}

CString CNDMultiDimImage::GetName() const {
    CThreadLock lock(m_lock);
    return m_description ? m_description->GetName() : CString();
}

CString CNDMultiDimImage::GetComment() const {
    CThreadLock lock(m_lock);
    return m_description ? m_description->GetComment() : CString();
}

void CNDMultiDimImage::SyncAccess(uint32_t /*unused*/) {
    // Taking the lock and dropping it again is the whole effect: the call returns once no other
    // thread is inside. The thread that already holds the lock passes straight through.
    CThreadLock lock(m_lock);
}

void CNDMultiDimImage::UnlockVirtual(int32_t /*unused*/) {
    Synchronize();
}

int32_t CNDMultiDimImage::Synchronize() const {
    CThreadLock lock(m_lock);
    return 1;
}

std::unique_ptr<CNDMultiDimImage>
CNDMultiDimImage::CreateDerived(std::unique_ptr<CNDImageDescription> description) {
    // CreateEmpty is virtual, so a clone of a derived class gets that class's type. Ownership then
    // moves from the base pointer to the CNDMultiDimImage pointer, which relies on AsMultiDimImage
    // returning the object itself.
    std::unique_ptr<CNDAImage> empty = CreateEmpty();
    std::unique_ptr<CNDMultiDimImage> derived(empty.release()->AsMultiDimImage());
    derived->m_dataCreated = m_dataCreated;
    derived->m_scanState = m_scanState;
    derived->m_description = std::move(description);
    // Must follow the description, which AttachAsSubImage needs to describe the window. The result
    // is not checked: a source without a stored image gives an image with a description and no
    // samples. Both callers hold the source's lock meanwhile.
    derived->AttachAsSubImage(this, 0);
    return derived;
}

std::unique_ptr<CNDAImage> CNDMultiDimImage::Clone() {
    CThreadLock lock(m_lock);
    if (!m_description)
        return nullptr;
    auto description = m_description->Copy(false, kFullCopy);
    if (!description)
        return nullptr;
    return CreateDerived(std::move(description));
}

std::unique_ptr<CNDMultiDimImage> CNDMultiDimImage::CreateSqueezed() {
    CThreadLock lock(m_lock);
    auto description = m_description ? m_description->Copy(false, kSqueezeCopyFlags) : nullptr;
    if (!description)
        return nullptr;
    CNDDimensionArray& dimensions = *description->GetDimensionArray();
    // Runs backwards so that a removal does not shift the indexes still to be visited: sizes 512,
    // 1, 1, 3 lose index 2, then index 1. A dimension of size 1 adds nothing to any sample's
    // address, so the window still finds the same samples. If all sizes are 1, no dimension
    // remains.
    for (int32_t i = dimensions.GetCount() - 1; i >= 0; --i)
        if (dimensions.GetDimension(i)->GetSize() == 1)
            dimensions.Remove(i);
    return CreateDerived(std::move(description));
}

std::unique_ptr<CNDMultiDimImage> CNDMultiDimImage::CreateCompatible(int32_t kind) const {
    CThreadLock lock(m_lock);
    if (!m_description)
        return nullptr;
    // The result is a plain CNDMultiDimImage even when this object is of a derived class, unlike a
    // clone.
    auto compatible = std::make_unique<CNDMultiDimImage>(kind);
    compatible->SetDescription(*m_description);
    CNDDimensionArray& dimensions = *compatible->m_description->GetDimensionArray();
    // Assignment rebuilds the dimensions densely.
    const CNDDimensionArray dense = dimensions;
    dimensions = dense;
    if (!compatible->CreateData())
        return nullptr;
    return compatible;
}

bool CNDMultiDimImage::AttachAsSubImage(CNDMultiDimImage* other, ULONG byteOffset) {
    CThreadLock lock(m_lock);
    // Only this image's own lock is taken here, so the caller must keep the other's stored image
    // from changing during the call, as Clone and CreateSqueezed do by holding its lock.
    if (!CLValidObject<0>::IsValid(other) || !other->m_storeImage || !m_description)
        return false;
    // Measured by strides and not by DenseByteSize, because a window may skip samples and reach
    // further than its own sample count.
    if (!FitsStore(AddressedBytes(*m_description), byteOffset))
        return false;
    CVeskImageDescription description;
    m_description->ToVeskImageDescription(description);
    // The sub-image is obtained before the old reference is let go, so even an image attached to
    // itself still has its source at that moment. When the store gives null, the previous stored
    // image is gone all the same and false is returned.
    SetStoreImage(other->m_storeImage->GetSubImage(byteOffset, description));
    return m_storeImage != nullptr;
}

bool CNDMultiDimImage::SetDescription(const CNDImageDescription& source) {
    return ReplaceDescription(source, false);
}

bool CNDMultiDimImage::SetDescriptionAsSoleWriter(const CNDImageDescription& source) {
    return ReplaceDescription(source, true);
}

bool CNDMultiDimImage::ReplaceDescription(const CNDImageDescription& source, bool soleWriter) {
    CThreadLock lock(m_lock);
    auto copy = source.Copy(false, kFullCopy);
    if (!copy)
        return false;
    // Replaced only once the copy exists, so a failed copy leaves the old description in place.
    m_description = std::move(copy);
    if (CVeskObject_Image* whole = WholeStoreImage()) {
        CVeskImageDescription description;
        m_description->ToVeskImageDescription(description);
        WriteDocument(*whole, &description, soleWriter);
    }
    return true;
}

void CNDMultiDimImage::WriteDocument(CVeskObject_Image& whole, const CVeskImageDescription* description,
                                     bool soleWriter) {
    // Taken out at the start because the Write methods called below each clear the member. It also
    // leaves nothing remembered if the function returns early.
    const std::optional<KetraVessamo::CVeskString> written = std::exchange(m_writtenDocument, std::nullopt);
    KetraVessamo::CVeskObject::CStatus before, after;
    whole.GetStatus(before);
    KetraVessamo::CVeskString document;
    bool unchanged = false;
    {
        // Each part rewrites the whole document: held back, they reach the store as one write.
        const VeskHeld<KetraVessamo::CVeskObjectDataLock> oneWrite(whole.LockObjectData());
        if (description)
            whole.SetImageDescription(*description);
        WriteTimeStamps();
        WriteHardwareSettings();
        WriteChannelAttachment();
        WriteImageXMLAttachment();
        if (!whole.GetXMLString(document))
            return;
        // The comparison counts only for a sole writer: with other writers, the store may hold
        // something else than what this image wrote last. Otherwise equal text means the store
        // already has this document.
        unchanged = soleWriter && written && document == *written;
        // Has to happen while oneWrite is held, since the collected write goes out when that lock
        // is released.
        if (unchanged)
            whole.DropPendingWrite();
    }
    // Still held back by another data lock, the document is not in the store yet.
    whole.GetStatus(after);
    // The document is remembered when the store surely has it: either it was equal and the write
    // was dropped, or the data version moved. If the version moves from 5 to 6 on the first call,
    // a second sole-writer call with the same content drops its write, leaves 6 and still
    // remembers the text.
    if (unchanged || after.m_DataVersion != before.m_DataVersion)
        m_writtenDocument = std::move(document);
}

bool CNDMultiDimImage::GetDimension(int32_t index, CNDDimensionSingle& dimension) const {
    CThreadLock lock(m_lock);
    // On false the caller's dimension is left untouched.
    if (!m_description || index < 0 || index >= m_description->GetDimensionCount())
        return false;
    dimension = *m_description->GetDimension(index);
    return true;
}

bool CNDMultiDimImage::GetReselDimension(int32_t index, CNDDimensionSingle& dimension) const {
    CThreadLock lock(m_lock);
    const CNDDimensionArray* resels = m_description ? m_description->GetReselDimensionArray() : nullptr;
    if (!resels || index < 0 || index >= resels->GetCount())
        return false;
    dimension = *resels->GetDimension(index);
    return true;
}

namespace {

// The first dimension of that kind wins when several share it. A null array ends the loop at once
// and gives false, so callers need not test for missing resels.
bool FindByKind(const CNDDimensionArray* dimensions, uint32_t kind, CNDDimensionSingle& dimension) {
    for (int32_t i = 0; dimensions && i < dimensions->GetCount(); ++i) {
        if (dimensions->GetDimension(i)->GetDegreeOfFreedom().GetKind() == kind) {
            dimension = *dimensions->GetDimension(i);
            return true;
        }
    }
    return false;
}

} // namespace

bool CNDMultiDimImage::GetDimensionByKind(uint32_t kind, CNDDimensionSingle& dimension) const {
    CThreadLock lock(m_lock);
    return m_description && FindByKind(m_description->GetDimensionArray(), kind, dimension);
}

bool CNDMultiDimImage::GetReselDimensionByKind(uint32_t kind, CNDDimensionSingle& dimension) const {
    CThreadLock lock(m_lock);
    return m_description && FindByKind(m_description->GetReselDimensionArray(), kind, dimension);
}

bool CNDMultiDimImage::AddDimension(const CNDDimensionSingle& dimension, uint32_t stride) {
    CThreadLock lock(m_lock);
    // Changes the local description only; nothing is written to a stored image here.
    return m_description && m_description->AddDimension(dimension, stride);
}

int32_t CNDMultiDimImage::GetBitsPerSample() const {
    CThreadLock lock(m_lock);
    return m_description ? m_description->GetBitsPerSample() : 0;
}

uint64_t CNDMultiDimImage::GetDataSize() const {
    CThreadLock lock(m_lock);
    return m_description ? m_description->GetDataSize() : 0;
}

bool CNDMultiDimImage::IsDensePacked() const {
    CThreadLock lock(m_lock);
    return m_description && m_description->IsDensePacked();
}

int32_t CNDMultiDimImage::GetUsedDimensionCount() const {
    CThreadLock lock(m_lock);
    int32_t used = 0;
    // Counts what CreateSqueezed would keep: sizes 512, 1, 3 give 2. A dimension of size 0 counts
    // as used.
    for (int32_t i = 0; m_description && i < m_description->GetDimensionCount(); ++i)
        if (m_description->GetDimension(i)->GetSize() != 1)
            ++used;
    return used;
}

RECT CNDMultiDimImage::GetImageRect() const {
    CThreadLock lock(m_lock);
    const int32_t count = m_description ? m_description->GetDimensionCount() : 0;
    if (count == 0)
        return RECT{0, 0, 0, 0};
    const LONG width = LONG(m_description->GetDimension(0)->GetSize());
    const LONG height = count > 1 ? LONG(m_description->GetDimension(1)->GetSize()) : width;
    return RECT{0, 0, width, height};
}

std::unique_ptr<SND2DFrame> CNDMultiDimImage::CreateFrameGeometry() const {
    CThreadLock lock(m_lock);
    // The pixel counts come from the image's dimensions but the ranges come from the resel
    // dimensions, so the two arrays may differ in length. With a single resel dimension its range
    // serves for both axes.
    const RECT rect = GetImageRect();
    const CNDDimensionArray* resels = m_description ? m_description->GetReselDimensionArray() : nullptr;
    if (!resels || resels->GetCount() == 0)
        return nullptr;
    const CQuantityRange xRange = resels->GetDimension(0)->GetRange();
    const CQuantityRange yRange = resels->GetDimension(resels->GetCount() > 1 ? 1 : 0)->GetRange();
    return std::make_unique<SND2DFrame>(rect.right, rect.bottom, xRange, yRange);
}

KetraVessamo::CVeskMemoryAccess*
CNDMultiDimImage::GetDataPointer(KetraVessamo::EVeskMemoryFlushMode mode) const {
    CThreadLock lock(m_lock);
    return m_storeImage ? m_storeImage->GetMemory(mode) : nullptr;
}

KetraVessamo::CVeskMemoryAccess*
CNDMultiDimImage::GetMemoryRangeAccess(ULONG byteOffset, ULONG byteSize,
                                       KetraVessamo::EVeskMemoryFlushMode mode) const {
    CThreadLock lock(m_lock);
    return m_storeImage ? m_storeImage->GetMemory(byteOffset, byteSize, mode) : nullptr;
}

void CNDMultiDimImage::KeepSamplesMapped() {
    CThreadLock lock(m_lock);
    // A repeated call keeps the first mapping. SetStoreImage and ReleaseData end it.
    if (m_storeImage && !m_keptSamples)
        m_keptSamples.reset(m_storeImage->GetMemory(KetraVessamo::VeskFlushNone));
}

KetraVessamo::CVeskMemoryLock* CNDMultiDimImage::LockMemory(bool write) const {
    CThreadLock lock(m_lock);
    return m_storeImage ? m_storeImage->LockMemory(write) : nullptr;
}

ULONG CNDMultiDimImage::GetMemoryOffset() const {
    CThreadLock lock(m_lock);
    return m_storeImage ? m_storeImage->GetMemoryOffset() : 0;
}

ULONG CNDMultiDimImage::GetStoreElementID() const {
    CThreadLock lock(m_lock);
    return m_storeImage ? m_storeImage->GetDCObject_Image()->GetElementID() : 0;
}

uint32_t CNDMultiDimImage::GetSampleStamp() const {
    // Asked without the image lock, on a reference of its own.
    const VeskHeld<CVeskImage> image(GetDataObject());
    return image ? image->GetDCObject_Image()->GetMemoryInterface()->GetWriteStamp() : 0;
}

void CNDMultiDimImage::NoteSamplesWritten() const {
    if (const VeskHeld<CVeskImage> image(GetDataObject()); image)
        image->GetDCObject_Image()->GetMemoryInterface()->ReportWritten();
}

KetraVessamo::CVeskObjectDataLock* CNDMultiDimImage::LockData() const {
    CThreadLock lock(m_lock);
    CVeskObject_Image* whole = WholeStoreImage();
    return whole ? whole->LockObjectData() : nullptr;
}

bool CNDMultiDimImage::WaitForEndOfFlush() const {
    // The wait runs without the image lock, on a reference of its own.
    CVeskImage* image = GetDataObject();
    if (!image)
        return false;
    CVeskObject_Image* whole = image->GetDCObject_Image();
    // Repeats the test of WholeStoreImage on the extra reference, because m_storeImage may be
    // changed by another thread while no lock is held. A window fails the first half and does not
    // wait at all.
    const bool ended = static_cast<CVeskImage*>(whole) == image && whole->WaitForEndOfFlush(kFlushWaitMs);
    // Comes after the last use of whole, which is borrowed from this reference.
    image->Release();
    return ended;
}

CVeskImage* CNDMultiDimImage::GetDataObject() const {
    CThreadLock lock(m_lock);
    // The reference is added under the lock, so another thread cannot release the stored image
    // between reading the pointer and counting it. The caller must release it.
    if (m_storeImage)
        m_storeImage->AddRef();
    return m_storeImage.get();
}

bool CNDMultiDimImage::HasData() const {
    CThreadLock lock(m_lock);
    return m_storeImage != nullptr;
}

bool CNDMultiDimImage::CreateData() {
    CThreadLock lock(m_lock);
    if (!m_description)
        return false;
    // Checked before anything is altered, so an image too large for the store keeps its strides.
    const uint64_t bytes = DenseByteSize(*m_description);
    if (!FitsStore(bytes))
        return false;
    // Must precede the conversion, so that the store is given the dense strides, and the check sum
    // below, which covers them.
    MakeStridesDense();
    CVeskImageDescription description;
    m_description->ToVeskImageDescription(description);
    // An existing stored image is kept as it is: a second call neither recreates nor resizes it,
    // it only writes the attachments and renews the check sum.
    if (!m_storeImage) {
        CVeskObject_Image* created = CreateStoreImage(description, ULONG(bytes));
        if (!created)
            return false;
        SetStoreImage(created);
    }
    if (CVeskObject_Image* whole = WholeStoreImage())
        WriteDocument(*whole, nullptr, false);
    m_creationCheckSum = GetCheckSum(kCheckSumCreation);
    m_dataCreated = true;
    return true;
}

CVeskObject_Image* CNDMultiDimImage::CreateStoreImage(const CVeskImageDescription& description, ULONG bytes) {
    // This reason stands when the store returns null without an exception; a store exception
    // replaces it with its code and text. Exceptions of other types pass through to the caller.
    CString reason(L"the store gave no image");
    try {
        if (CVeskObject_Image* created = CVeskObject_Image::CreateNewImage(
                StringToVeskString(GetName()), StringToVeskString(GetComment()), description, bytes, 0))
            return created;
    } catch (const KetraVessamo::CVeskException& error) {
        reason.Format(L"store error %d: %s", error.GetCode(), error.GetDescription().ToWide().c_str());
    }
    CString text;
    text.Format(L"The stored image of %lu bytes could not be created (%s).", bytes, reason.GetString());
    FileError(text);
    return nullptr;
}

bool CNDMultiDimImage::CompactData() {
    CThreadLock lock(m_lock);
    CVeskObject_Image* whole = WholeStoreImage();
    if (!whole || !m_description)
        return false;
    const uint64_t bytes = DenseByteSize(*m_description);
    if (!FitsStore(bytes))
        return false;
    MakeStridesDense();
    // The store is told the new byte count alone; the dense strides are set only in the local
    // description.
    return whole->ReduceMemory(ULONG(bytes));
}

bool CNDMultiDimImage::WriteTimeStamps() {
    CThreadLock lock(m_lock);
    // This write can make the stored document differ from the remembered one, so the memory is
    // cleared first. The other Write methods do the same, and WriteDocument sets it again after
    // all of them.
    m_writtenDocument.reset();
    CVeskObject_Image* whole = WholeStoreImage();
    if (!whole)
        return false;
    KetraVessamo::CVeskTimeStampList list(whole->GetImageDescription());
    const CNDTimeInfo* timeInfo = m_description ? m_description->GetTimeInfo() : nullptr;
    for (int32_t i = 0; timeInfo && i < timeInfo->GetTimeStampCount(); ++i) {
        CLTime time;
        timeInfo->GetTimeStamp(i)->GetAsTime(time);
        const FILETIME fileTime = time.GetFileTime();
        ULARGE_INTEGER value;
        // A FILETIME comes as two 32-bit halves that are joined into one 64-bit count; a high part
        // of 1 and a low part of 0 mean 4294967296.
        value.u.LowPart = fileTime.dwLowDateTime;
        value.u.HighPart = fileTime.dwHighDateTime;
        if (!list.AddTimeStamp(KetraVessamo::CVeskTimeStamp(value)))
            list.RemoveAllTimeStamps();
    }
    // Without time information the list is empty and is still set, so stamps stored earlier do not
    // outlive the description they came from.
    return whole->SetTimeStampList(list);
}

bool CNDMultiDimImage::WriteHardwareSettings() {
    CThreadLock lock(m_lock);
    m_writtenDocument.reset();
    CVeskObject_Image* whole = WholeStoreImage();
    if (!whole || !m_description)
        return false;
    CVeskAttachmentHardwareSettingList list;
    // The image-wide settings go into m_default under a fixed name, beside the list's entries,
    // which follow in sequence order. Both setting pointers are dereferenced, so the description
    // must have them.
    list.m_default =
        CHardwareSetting(KetraVessamo::CVeskString(u"default"), *m_description->GetScannerSetting(),
                         *m_description->GetFilterSetting());
    for (int32_t i = 0; i < m_description->GetSequenceInfoCount(); ++i) {
        SSequenceInfo info;
        m_description->GetSequenceInfo(i, info);
        list.emplace_back(StringToVeskString(info.name), info.scannerSetting, info.filterSetting);
    }
    return whole->SetAttachment(list, true);
}

bool CNDMultiDimImage::WriteChannelAttachment() {
    CThreadLock lock(m_lock);
    m_writtenDocument.reset();
    CVeskObject_Image* whole = WholeStoreImage();
    if (!whole || !m_description)
        return false;
    return whole->SetAttachment(*m_description->GetChannelAttachment(), true);
}

bool CNDMultiDimImage::WriteImageXMLAttachment() {
    CThreadLock lock(m_lock);
    m_writtenDocument.reset();
    CVeskObject_Image* whole = WholeStoreImage();
    if (!whole || !m_description)
        return false;
    CVeskAttachmentImageXMLDocument attachment;
    attachment.SetFromDocument(m_description->GetXMLDocument());
    return whole->SetAttachment(attachment, true);
}

void CNDMultiDimImage::ReleaseData() {
    CThreadLock lock(m_lock);
    // The mapping is dropped before the deletion, so this image no longer holds the store's memory
    // when it asks for the element to go.
    m_keptSamples.reset();
    if (CVeskObject_Image* whole = WholeStoreImage())
        whole->Delete();
    SetStoreImage(nullptr);
    // The scan state is cleared only together with created data. An image from FromVesk does not
    // have the flag, so a scan state set on it survives this call.
    if (m_dataCreated) {
        m_dataCreated = false;
        m_scanState = false;
    }
}

void CNDMultiDimImage::Destroy() {
    // Unlike the destructor, this also deletes a whole stored image from the store. The object
    // must have been made with new and must have no other owner, and it cannot be used after the
    // call.
    ReleaseData();
    delete this;
}

void CNDMultiDimImage::AssertDataState() const {
    CThreadLock lock(m_lock);
    // A missing description counts as a broken state too. Images whose data was not created pass,
    // whatever their description holds.
    if (m_dataCreated &&
        (!m_description || m_description->GetBitsPerSample() == 0 || m_description->GetDimensionCount() == 0))
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)", L"NDImage", 325));
}

bool CNDMultiDimImage::IsDataCreated() const {
    CThreadLock lock(m_lock);
    return m_dataCreated;
}

bool CNDMultiDimImage::GetScanState() const {
    CThreadLock lock(m_lock);
    return m_scanState;
}

void CNDMultiDimImage::SetScanState(bool state) {
    CThreadLock lock(m_lock);
    m_scanState = state;
}

uint32_t CNDMultiDimImage::GetCreationCheckSum() const {
    CThreadLock lock(m_lock);
    // Stays 0 until CreateData succeeds. Derived images do not inherit it, and ReleaseData leaves
    // the last value.
    return m_creationCheckSum;
}
