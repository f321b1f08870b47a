#pragma once
// The abstract image that viewers, tools and files pass around: either one N-dimensional image or a
// named collection of images. The defaults here are those of an image that has no content.

#include "imagemodel/NDIDObject.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <memory>

class CCrc32;
class CNDImageDescription;
class CNDImageCollection;
class CNDMultiDimImage;

class CNDAImage : public CNDIDObject {
public:
    // Check-sum parts: data layout, creation state (data size and geometry), geometry and the comment
    // of collections, and the samples: for stored samples whose write stamp is known, the stored image,
    // the window's place in it and the stamp (so every write changes the sum, and equal contents in
    // other stored images give another one); otherwise the samples themselves, in a pass over them.
    static constexpr uint32_t kCheckSumData = 1;
    static constexpr uint32_t kCheckSumCreation = 2;
    static constexpr uint32_t kCheckSumGeometry = 4;
    static constexpr uint32_t kCheckSumSamples = 8;

    CNDAImage() = default;
    ~CNDAImage() override = default;

    // GetCheckSum: images without content of their own keep the ID as their check sum.
    // A hook for derived kinds; collections pass it to every member.
    virtual void Refresh() {}
    // A new empty image of the same kind, or null.
    virtual std::unique_ptr<CNDAImage> CreateEmpty() const { return nullptr; }
    // The image's own description (not a copy), or null.
    virtual CNDImageDescription* GetDescription() const { return nullptr; }
    virtual int32_t GetDimensionCount() const { return 0; }
    virtual void SetNameAndComment(const CString& name, const CString& comment) = 0;
    virtual CString GetName() const = 0;
    virtual CString GetComment() const = 0;
    // Returns only when no other thread holds the image; the argument is not read.
    virtual void SyncAccess(uint32_t /*unused*/) {}
    // A new image sharing this one's samples, or null.
    virtual std::unique_ptr<CNDAImage> Clone() { return nullptr; }
    // Releases the data (deleting the stored samples this image owns), then deletes the object.
    virtual void Destroy() {}
    virtual void ReleaseData() {}
    // A hook for derived kinds; no kind uses it yet.
    virtual void ReleaseCaches() {}
    // Asked when memory runs low: an image returns only once no other thread holds it; the argument
    // is not read.
    virtual void UnlockVirtual(int32_t /*unused*/) {}
    virtual CNDImageCollection* AsImageCollection() { return nullptr; }
    virtual CNDMultiDimImage* AsMultiDimImage() { return nullptr; }
    virtual bool IsEmpty() const { return false; }
    // The bytes of the samples the image groups (0 for a single image); with onlyModified true only
    // those of modified images count.
    virtual uint64_t GetDataSize(bool /*onlyModified*/) const { return 0; }
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool /*modified*/) {}

protected:
    // Check-sum items, little-endian.
    static void FeedU32(CCrc32& crc, uint32_t value);
    static void FeedF64(CCrc32& crc, double value);
    // The text right-aligned in at least 128 characters, as UTF-16 code units without terminator.
    static void FeedPaddedText(CCrc32& crc, const CString& text);
};
