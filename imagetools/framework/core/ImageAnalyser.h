#pragma once
// A read-only view of one N-dimensional image that answers layout questions by degree of freedom and
// hands out the colour tables of its channels. It neither owns nor locks the image beyond one call; an
// analyser without a valid image answers every question with its failure value.

#include "foundation/LValidObject.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class CImageAnalyser : public CLValidObject<0> {
public:
    explicit CImageAnalyser(const CNDMultiDimImage* image = nullptr) { SetImage(image); }
    CImageAnalyser(const CImageAnalyser& other) : CLValidObject<0>() { SetImage(other.m_image); }
    CImageAnalyser& operator=(const CImageAnalyser& other) {
        SetImage(other.m_image);
        return *this;
    }
    ~CImageAnalyser() override = default;

    // Keeps the image only when it is a valid object.
    void SetImage(const CNDMultiDimImage* image);
    const CNDMultiDimImage* GetImage() const { return m_image; }
    bool IsValidObject() const override;
    // Valid, with at least one dimension.
    bool IsImageValid() const;

    // 0 when not valid.
    int32_t GetDimensionCount() const;
    // The first dimension of the kind; -1 for none.
    int32_t GetDimensionIndex(uint32_t kind) const;
    // False for an index outside the dimensions.
    bool GetDimensionDOF(int32_t index, uint32_t& kind) const;
    // The stride in samples and the size of the dimension of the kind; both 0 and false without one.
    bool GetDimensionOffsetAndSize(uint32_t kind, uint32_t& stride, uint32_t& size) const;
    // x, y and z in the order the image stores them, the missing ones appended in that order; true
    // when at least the minimum (1 to 3, another value counts as 3) of them exist.
    bool GetSpatialDOFOrder(std::array<uint32_t, 3>& kinds, int32_t minimum = 3) const;
    // The length of the dimension of the kind in its own unit; false without one.
    bool GetPhysicalLength(uint32_t kind, double& length) const;
    // (stride, size) of the dimension of the kind; (0, 0) and false without one.
    bool GetDimensionRange(uint32_t kind, std::pair<uint32_t, uint32_t>& strideAndSize) const;
    // (stride, size) of x, y and z in the order the image stores them, (0, 1) for an absent axis;
    // false when fewer than minimum of them exist.
    bool GetXYZRanges(std::array<std::pair<uint32_t, uint32_t>, 3>& ranges, int32_t minimum) const;
    // A copy of the dimension of the kind; false without one.
    bool FindDimension(uint32_t kind, CNDDimensionSingle& dimension) const;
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

    // Views of the image's samples (they share them; destroying a view leaves the samples alone).
    // The two dimensions of the kinds, from the sample offset on; null when they are equal or absent.
    std::unique_ptr<CNDMultiDimImage> CreatePlaneImage(uint32_t offset, uint32_t first,
                                                       uint32_t second) const;
    // Those of the three kinds that the image has, in the image's order, from the sample offset on;
    // null when fewer than minimum exist.
    std::unique_ptr<CNDMultiDimImage>
    CreateSpatialSubImage(uint32_t offset, const std::array<uint32_t, 3>& kinds, int32_t minimum) const;
    // One view per position along the kind, each without that dimension; null without it. The caller
    // destroys the collection with its views (Destroy).
    OwnedImage SplitAlongDimension(uint32_t kind) const;

private:
    // A view of the dimensions at the indexes, in that order, from the sample offset on.
    std::unique_ptr<CNDMultiDimImage> CreateView(uint64_t offset, const std::vector<int32_t>& indexes) const;

    const CNDMultiDimImage* m_image = nullptr;
};
