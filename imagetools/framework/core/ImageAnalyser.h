#pragma once
// A read-only view of one N-dimensional image that answers layout questions by degree of freedom and
// hands out the colour tables of its channels. It neither owns nor locks the image beyond one call; an
// analyser without a valid image answers every question with its failure value.

#include "foundation/LValidObject.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"

#include <array>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CImageAnalyser : public CLValidObject<0> {
public:
    explicit CImageAnalyser(const CNDMultiDimImage* image = nullptr) { SetImage(image); }
    CImageAnalyser(const CImageAnalyser& other) : CLValidObject<0>() { SetImage(other.m_image); }
    CImageAnalyser& operator=(const CImageAnalyser& other) { return Assign(other); }
    CImageAnalyser& Assign(const CImageAnalyser& other) {
        SetImage(other.m_image);
        return *this;
    }
    ~CImageAnalyser() override = default;

    // Keeps the image only when it is a valid object.
    void SetImage(const CNDMultiDimImage* image);
    const CNDMultiDimImage* GetImage() const { return m_image; }
    bool IsValidObject() const override;
    // Valid, with at least one dimension and, once its samples are made, a bit depth.
    bool IsImageValid() const;

    // 0 when not valid.
    int32_t GetDimensionCount() const;
    // The first dimension of the kind; -1 for none.
    int32_t GetDimensionIndex(uint32_t kind) const;
    // False for an index outside the dimensions.
    bool GetDimensionDOF(int32_t index, uint32_t& kind) const;
    // The stride in samples and the size of the dimension of the kind; both 0 and false without one.
    bool GetDimensionStrideAndSize(uint32_t kind, uint32_t& stride, uint32_t& size) const;
    // (stride, size) of the dimension of the kind; (0, 0) and false without one.
    bool GetDimensionRange(uint32_t kind, std::pair<uint32_t, uint32_t>& strideAndSize) const;
    // (stride, size) of the dimension at the index; (0, 0) and false outside the dimensions.
    bool GetDimensionRangeAt(int32_t index, std::pair<uint32_t, uint32_t>& strideAndSize) const;
    // The ranges of x, y and z in that fixed order; true only when all three exist.
    bool GetXYZRangesAll(std::array<std::pair<uint32_t, uint32_t>, 3>& ranges) const;
    // x, y and z in the order the image stores them, the missing ones appended in that order; true
    // when at least the minimum (1 to 3, another value counts as 3) of them exist.
    bool GetSpatialDOFOrder(std::array<uint32_t, 3>& kinds, int32_t minimum = 3) const;
    // (stride, size) of x, y and z in the order the image stores them, (0, 1) for an absent axis;
    // false when fewer than minimum of them exist.
    bool GetXYZRanges(std::array<std::pair<uint32_t, uint32_t>, 3>& ranges, int32_t minimum) const;
    // The index of the first dimension from start on that is not spatial (nor the channel with
    // skipChannel), its kind in kind; -1 and kind untouched for none.
    int32_t FindNonSpatialDimension(uint32_t& kind, bool skipChannel, int32_t start = 0) const;
    // A copy of the dimension of the kind; false without one (dimension untouched).
    bool FindDimension(uint32_t kind, CNDDimensionSingle& dimension) const;
    // A copy of the dimension of the kind, or a default dimension (size 0) without one.
    CNDDimensionSingle GetDimension(uint32_t kind) const;
    // The stamp of the first frame; null without time stamps or time axis.
    CNDTimeStamp* GetFirstTimeStamp() const;

    // Physical sizes in the dimension's own unit; 0.0 and false without the dimension.
    bool GetPhysicalLength(uint32_t kind, double& length) const;
    // The length over the element count.
    bool GetVoxelSize(uint32_t kind, double& size) const;
    // The distance between the first and the last element's centres over the gaps between them; the
    // length for a single element, false for none.
    bool GetSampleSpacing(uint32_t kind, double& spacing) const;
    // The sample spacings of the three kinds relative to the first one's (an absent second or third
    // kind counts as the first); all 1.0 when a spacing is 0, false without the first kind.
    bool GetVoxelAspectRatios(const std::array<uint32_t, 3>& kinds, std::array<double, 3>& ratios) const;
    bool GetVoxelAspectRatiosXYZ(std::array<double, 3>& ratios) const;

    // Null when the image is not valid.
    CNDImageDescription* GetImageDescription() const;
    // The sample kind: 10 for grey, 30 and 40 for the colour kinds.
    bool GetDataType(int32_t& code) const;
    // The bytes per sample: 1 and 2 for grey up to 8 and 16 bits, 3 and 4 for the colour kinds.
    bool GetPixelFormatCode(int32_t& code) const;

    // One colour table (2^bits entries) per channel, from the image's LUT descriptions when there is one
    // per channel, else from the catalogue's LUTs in turn; null without a channel dimension. The caller
    // hands each table back to the catalogue (ReleaseChannelLUTImages) and deletes the collection.
    std::unique_ptr<CNDImageCollection> CreateChannelLUTImages() const;
    static void ReleaseChannelLUTImages(CNDImageCollection& tables);
    // The image's LUT descriptions, completed from the catalogue's LUTs in turn up to one per channel.
    CNDLUTAttachment GetChannelLUTs() const;

    // Views of the image's samples (they share them; destroying a view leaves the samples alone). Offsets
    // are bytes from the start of the image's samples.
    // A view with exactly the dimensions of the list, strides included; null on failure.
    std::unique_ptr<CNDMultiDimImage> CreateSubImage(int32_t byteOffset,
                                                     const std::deque<CNDDimensionSingle>& dimensions) const;
    // The two dimensions of the kinds, in that order; null when they are equal or absent.
    std::unique_ptr<CNDMultiDimImage> CreatePlaneImage(int32_t byteOffset, uint32_t first,
                                                       uint32_t second) const;
    // Those of the three kinds that the image has, in the given order; null when fewer than minimum
    // exist.
    std::unique_ptr<CNDMultiDimImage>
    CreateSpatialSubImage(int32_t byteOffset, const std::array<uint32_t, 3>& kinds, int32_t minimum) const;
    // One view per position along the kind, each with that dimension of size 1; null without it. The
    // caller destroys the collection with its views (Destroy).
    OwnedImage SplitAlongDimension(uint32_t kind) const;

private:
    const CNDMultiDimImage* m_image = nullptr;
};

// The number of channels of the image; 0 for none or without a channel dimension.
int32_t GetImageChannelCount(const CNDMultiDimImage* image);
