#pragma once
// One N-dimensional image: a description of its samples and a reference to the stored image (whole or a
// window into one) that holds them. Samples are reached only through the store's memory accesses;
// derived images (clones, squeezed images) share the samples through sub-images.

#include "imagemodel/ND2DPolygon.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/wintypes.h"
#include "store/base/ThreadLock.h"
#include "store/client/VeskImage.h"
#include "store/client/VeskMemoryAccess.h"
#include "store/client/VeskObject.h"
#include "store/client/VeskObject_Image.h"

#include <cstdint>
#include <memory>
#include <optional>

class CNDMultiDimImage : public CNDAImage {
public:
    // The largest memory a stored image can have: its sizes and offsets are 32-bit.
    static constexpr uint64_t kMaxStoredBytes = 0xFFFFFFFFu;

    // The argument is not used.
    explicit CNDMultiDimImage(int32_t kind = 0);
    // Takes over the one reference handed with the image. A whole stored image gives its description,
    // settings, attachments, time stamps, name and comment; a sub-image gives an image without
    // description.
    static std::unique_ptr<CNDMultiDimImage> FromVesk(KetraVessamo::CVeskImage* image);
    // Releases the reference to the stored image without deleting it.
    ~CNDMultiDimImage() override;

    uint32_t GetCheckSum(uint32_t flags) const override;
    std::unique_ptr<CNDAImage> CreateEmpty() const override;
    CNDImageDescription* GetDescription() const override { return m_description.get(); }
    int32_t GetDimensionCount() const override;
    // Renames the stored element too when the image has a whole stored image; the comment stays local.
    void SetNameAndComment(const CString& name, const CString& comment) override;
    CString GetName() const override;
    CString GetComment() const override;
    void SyncAccess(uint32_t unused) override;
    // A copy of the description over the same samples; null without a description.
    std::unique_ptr<CNDAImage> Clone() override;
    void Destroy() override;
    // Deletes a whole stored image from the store; a sub-image is only released.
    void ReleaseData() override;
    void UnlockVirtual(int32_t unused) override;
    CNDMultiDimImage* AsMultiDimImage() override { return this; }
    using CNDAImage::GetDataSize;
    bool IsModified() const override { return m_modified; }
    void SetModified(bool modified) override { m_modified = modified; }

    // Same description with dense strides and its own, uninitialised samples; null when the stored
    // image cannot be made.
    std::unique_ptr<CNDMultiDimImage> CreateCompatible(int32_t kind) const;
    // The same samples without the dimensions of size 1; null when the description cannot be copied.
    std::unique_ptr<CNDMultiDimImage> CreateSqueezed();
    // Makes this image a window, described by its own description, into the other's samples.
    bool AttachAsSubImage(CNDMultiDimImage* other, ULONG byteOffset);

    // Replaces the description by a full copy (strides kept) and pushes it to a whole stored image.
    bool SetDescription(const CNDImageDescription& source);
    // The same for the only writer of the stored image: the store is left alone when it would get the
    // document this image wrote there last.
    bool SetDescriptionAsSoleWriter(const CNDImageDescription& source);
    // Copies of dimensions; false for an index outside the dimensions or a missing kind.
    bool GetDimension(int32_t index, CNDDimensionSingle& dimension) const;
    bool GetReselDimension(int32_t index, CNDDimensionSingle& dimension) const;
    bool GetDimensionByKind(uint32_t kind, CNDDimensionSingle& dimension) const;
    bool GetReselDimensionByKind(uint32_t kind, CNDDimensionSingle& dimension) const;
    bool AddDimension(const CNDDimensionSingle& dimension, uint32_t stride);
    int32_t GetBitsPerSample() const;
    // Bytes per sample times the samples the dimensions span.
    uint64_t GetDataSize() const;
    bool IsDensePacked() const;
    int32_t GetUsedDimensionCount() const;
    // 0, 0, size of dimension 0, size of dimension 1 (dimension 0 again with one dimension).
    RECT GetImageRect() const;
    std::unique_ptr<SND2DFrame> CreateFrameGeometry() const;

    // Every access and lock carries one reference the caller releases; null without a stored image.
    KetraVessamo::CVeskMemoryAccess* GetDataPointer(KetraVessamo::EVeskMemoryFlushMode mode) const;
    KetraVessamo::CVeskMemoryAccess* GetMemoryRangeAccess(ULONG byteOffset, ULONG byteSize,
                                                          KetraVessamo::EVeskMemoryFlushMode mode) const;
    KetraVessamo::CVeskMemoryLock* LockMemory(bool write) const;
    // Keeps the samples mapped, and so the store's memory lock taken, until the image lets go of its
    // stored image: a caller that writes and reads the image anew time after time, such as a result
    // taken up again by the next calculation, then shares that mapping instead of asking the store.
    void KeepSamplesMapped();
    // 0 for a whole stored image, the window's offset for a sub-image.
    ULONG GetMemoryOffset() const;
    // The stored image's element, shared by every window into it; 0 without a stored image.
    ULONG GetStoreElementID() const;
    // The write stamp of the stored samples: every client that writes them changes it (a window's
    // writes count for the whole stored image), so that a result kept for the samples can tell
    // whether they are still the ones it was made from. 0 without a stored image or when the store
    // cannot say.
    uint32_t GetSampleStamp() const;
    // For a writer that keeps its access across many writes (a scan's frames): raises the stamp now
    // rather than when the access ends.
    void NoteSamplesWritten() const;
    // Null for a sub-image.
    KetraVessamo::CVeskObjectDataLock* LockData() const;
    // Takes no image lock; false for a sub-image or when the flush does not end in time.
    bool WaitForEndOfFlush() const;
    // The stored image with one added reference, or null.
    KetraVessamo::CVeskImage* GetDataObject() const;
    bool HasData() const;

    // Makes the strides dense, creates the stored image unless there is one, writes the attachments and
    // the creation check sum. False, with an error filed, when the stored image is too large for the
    // store or cannot be made.
    bool CreateData();
    // Makes the strides dense and shrinks a whole stored image's memory to fit them.
    bool CompactData();
    bool WriteTimeStamps();
    bool WriteHardwareSettings();
    bool WriteChannelAttachment();
    bool WriteImageXMLAttachment();
    // Raises the internal-assertion error when the data was created with 0 bits per sample or no
    // dimension.
    void AssertDataState() const;
    // Waits until no other thread holds the image; returns 1.
    int32_t Synchronize() const;

    bool IsDataCreated() const;
    // Set by the scan engine; copied into derived images and cleared with the data.
    bool GetScanState() const;
    void SetScanState(bool state);
    uint32_t GetCreationCheckSum() const;
    // Marked, the image gives way to the next scan: the scan commands release it from its experiment
    // rather than keep it beside the new one. Clear at construction.
    bool IsOverwriteMarked() const { return m_overwriteMark; }
    void SetOverwriteMark(bool marked) { m_overwriteMark = marked; }
    // The re-entrant lock that guards the description and the stored-image reference; the samples are
    // guarded by the store's memory locks.
    KetraVessamo::CriticalSection& GetImageLock() const { return m_lock; }

    // Bytes per sample times the product of the sizes: the size of the dense samples; the largest
    // value where that does not fit.
    static uint64_t DenseByteSize(const CNDImageDescription& description);
    // Why the store cannot hold the dense samples of the description ("declares 1048576 x 1048576
    // samples, more than ..."); empty when it can.
    static CString WhyNotStorable(const CNDImageDescription& description);

private:
    struct StoreImageRelease {
        void operator()(KetraVessamo::CVeskImage* image) const { image->Release(); }
    };
    using StoreImagePtr = std::unique_ptr<KetraVessamo::CVeskImage, StoreImageRelease>;

    // The whole stored image, or null for none or a sub-image.
    KetraVessamo::CVeskObject_Image* WholeStoreImage() const;
    void SetStoreImage(KetraVessamo::CVeskImage* image);
    // Null, with an error filed, when the store could not make the image.
    KetraVessamo::CVeskObject_Image* CreateStoreImage(const KetraVessamo::CVeskImageDescription& description,
                                                      ULONG bytes);
    void MakeStridesDense();
    bool ReplaceDescription(const CNDImageDescription& source, bool soleWriter);
    // Writes the attachments (and the store's image description, when given) to the whole stored image
    // as one document, and records it as written.
    void WriteDocument(KetraVessamo::CVeskObject_Image& whole,
                       const KetraVessamo::CVeskImageDescription* description, bool soleWriter);
    // A new image with this one's state flags and that description over this image's samples.
    std::unique_ptr<CNDMultiDimImage> CreateDerived(std::unique_ptr<CNDImageDescription> description);

    StoreImagePtr m_storeImage;
    // After the stored image, so that it goes first.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_keptSamples;
    mutable KetraVessamo::CriticalSection m_lock;
    uint32_t m_creationCheckSum = 0;
    bool m_dataCreated = false;
    bool m_overwriteMark = false;
    bool m_scanState = false;
    bool m_modified = true;
    std::unique_ptr<CNDImageDescription> m_description;
    // The stored image's document as this image wrote it last; none once another write may have
    // followed.
    std::optional<KetraVessamo::CVeskString> m_writtenDocument;
};
