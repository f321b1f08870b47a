#pragma once
// Walks the sub-spaces of an image: the blocks spanned by its first k (inner) dimensions, one block per
// combination of the outer coordinates, the first outer dimension varying fastest. Each block is handed
// out as an image that views the source's samples in place.

#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDImageDescription.h"

#include <cstdint>
#include <memory>
#include <string>

class CNDAImage;
class CNDMultiDimImage;

class CNDILSubSpaceIterator {
public:
    // Settings, time information and LUT descriptions: everything but the XML document.
    static constexpr uint32_t kDefaultCopyFlags = 13;

    CNDILSubSpaceIterator() = default;
    CNDILSubSpaceIterator(const CNDILSubSpaceIterator&) = delete;
    CNDILSubSpaceIterator& operator=(const CNDILSubSpaceIterator&) = delete;
    ~CNDILSubSpaceIterator();

    // Drops the sub-space description and forgets the source; true.
    bool Reset();
    // The image's N-dimensional view becomes the source; the sub-space description stays, so that an
    // iterator can move to another image of the same inner dimensions. False, detached, for an image
    // without one.
    bool Attach(CNDAImage* image);
    // Parts of the source description copied by the attach operations below.
    void SetCopyFlags(uint32_t flags) { m_copyFlags = flags; }
    // A copy of the description (strides kept) describes the sub-spaces; false for none.
    bool SetSubSpaceDescription(const CNDImageDescription* description);
    // The first innerCount dimensions of the source (1 to its dimension count) form the sub-spaces.
    bool AttachWithDescription(int32_t innerCount);
    // Planes: the first two dimensions, or one for an image of one dimension.
    bool AttachBlockwise();
    // The whole image when its samples are densely packed, else its longest densely packed leading
    // dimensions; false, with no sub-spaces, when not even the first dimension is packed.
    bool AttachContiguous();
    CNDImageDescription* GetSubSpaceDescription() const { return m_description.get(); }

    int32_t GetCount() const { return m_count; }
    int32_t GetIndex() const { return m_index; }
    bool SetPosition(int32_t index);
    bool First() { return SetPosition(0); }
    bool Last() { return SetPosition(m_count - 1); }
    bool Next() { return SetPosition(m_index + 1); }
    bool Previous() { return SetPosition(m_index - 1); }
    int32_t GetOuterDimensionCount() const;
    // The outer dimension counted from the outermost (0 is the source's last dimension); false outside.
    bool GetOuterDimension(int32_t outer, CNDDimensionSingle& dimension) const;
    // Begin and end both hold the outer coordinates of the current sub-space, in dimension order.
    const CNDGenericRange& GetRange();
    // The outer coordinates of the current sub-space as text: each dimension's code and index
    // ("z=3"), joined by " ; " in dimension order; empty without outer dimensions.
    std::wstring DescribePosition();
    // The outer position as the gallery's viewers caption it, outermost dimension first: each
    // dimension of more than one element as code and physical value ("t=2.000 s") when the kind has a
    // physical meaning, else its index, joined by " ; ".
    std::wstring GetPositionText();

    // A new image over the source's samples of the current sub-space; null outside the sub-spaces or
    // when the view cannot be made.
    std::unique_ptr<CNDMultiDimImage> CreateSubImage();
    // Waits until no other thread is inside the image, then deletes it.
    void ReleaseSubImage(std::unique_ptr<CNDMultiDimImage> image);
    // The same view, made directly at the byte offset of the current sub-space.
    std::unique_ptr<CNDMultiDimImage> CreateSubImageReference();
    // Waits until no other thread is inside the image or the source, then deletes the image.
    void ReleaseSubImageReference(std::unique_ptr<CNDMultiDimImage> image);

private:
    void Recount();
    // A current sub-space whose description fits the source.
    bool HasViewableSubSpace() const;
    int32_t InnerCount() const { return m_description ? m_description->GetDimensionCount() : 0; }
    int32_t SourceDimensionCount() const;

    CNDMultiDimImage* m_source = nullptr;
    std::unique_ptr<CNDImageDescription> m_description;
    int32_t m_index = 0;
    int32_t m_count = 0;
    CNDGenericRange m_range;
    uint32_t m_copyFlags = kDefaultCopyFlags;
};
