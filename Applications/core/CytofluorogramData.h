#pragma once
// The inputs of an image window's cytofluorogram computations and the cache that keeps what they
// computed: the channel images, the region the packed histogram covers, the channel and count ranges
// and the shapes its subsets keep, the colour tables and the mask flag. The holder (the viewer context
// or a strategy) sets the fields; the compute-or-fetch operations, defined with the cytofluorogram
// tools, bring each slot of the cache up to date with them (update set) or only return what it holds.
// A holder replaces a record that no longer carries its validity stamp. GUI thread only.

#include "Applications/core/BLOBCache.h"
#include "imagemodel/OwnedImage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class CCytofluorogramToolSet;
class CNDAImage;
class CNDIAPackedHistogram;
class CNDImageCollection;
class CPointSets;

struct SCytofluorogramData {
    static constexpr uint32_t kValidStamp = 0x43594644;
    // The parts of the source and colour-table checksums in the keys: creation and geometry, and the
    // samples, so that images of the same shape with other contents never share an object.
    static constexpr uint32_t kSourceChecksumAspects =
        CNDAImage::kCheckSumCreation | CNDAImage::kCheckSumGeometry | CNDAImage::kCheckSumSamples;
    static constexpr uint32_t kColourTableChecksumAspects = kSourceChecksumAspects | CNDAImage::kCheckSumData;
    static constexpr int32_t kMaxChannels = 3;
    using SRange = std::pair<uint32_t, uint32_t>;

    SCytofluorogramData() = default;
    SCytofluorogramData(const SCytofluorogramData&) = delete;
    SCytofluorogramData& operator=(const SCytofluorogramData&) = delete;
    ~SCytofluorogramData() { m_stamp = 0; }

    bool IsValid() const { return m_stamp == kValidStamp; }
    // Made on first use.
    CBLOBCache& GetCache() {
        if (!m_cache)
            m_cache = std::make_unique<CBLOBCache>();
        return *m_cache;
    }
    bool HasCache() const { return m_cache != nullptr; }

    // Borrowed, as the holder gives them.
    CNDImageCollection* source = nullptr;
    CPointSets* region = nullptr;
    CNDAImage* colourTableA = nullptr;
    uint32_t colourParameter = 1;
    CNDAImage* colourTableB = nullptr;
    CNDAImage* colourTableC = nullptr;
    bool colourFlag = true;
    uint32_t frequencyOverride = 5;
    int32_t reserved = 2;
    bool maskFlag = false;
    std::array<SRange, kMaxChannels> channelRanges{SRange{0, 0xFFFFFFFF}, SRange{0, 0xFFFFFFFF},
                                                   SRange{0, 0xFFFFFFFF}};
    SRange secondRange{1, 0xFFFFFFFF};
    CPointSets* shapes = nullptr;
    // The tools the computations run; the real ones when null.
    CCytofluorogramToolSet* tools = nullptr;

    // Compute-or-fetch of slots 0 to 7: with update set the slot's prerequisites and then the slot are
    // brought up to date (computed, or shared from another cache with the same key); the result is what
    // the slot holds, none when a computation failed.
    CNDIAPackedHistogram* GetPackedHistogram(bool update);
    CNDIAPackedHistogram* GetRangeSubset(bool update);
    CNDIAPackedHistogram* GetSecondRangeSubset(bool update);
    CNDIAPackedHistogram* GetShapeSubset(bool update);
    // 0 when the slot holds nothing.
    uint32_t GetFrequencyScale(bool update);
    // The override when it is non-zero, else slot 4.
    uint32_t GetEffectiveFrequencyScale(bool update);
    CNDAImage* GetColourTable(bool update);
    // Switches the scanner's ROI scan off first, whether or not the mask is computed.
    CNDAImage* GetMaskImage(bool update);
    CNDAImage* GetChannelHistograms(bool update);
    // The key of the slot from the inputs and the keys the cache holds now.
    uint32_t ComputeKey(int32_t slot);

    // Uncached creators; the caller owns what they make, none when an input is missing.
    // The diagram of n x n colour pixels, n the smaller of 2^bits of slot 2 and the maximum bin count;
    // axis 0, 1, 2 give "I", "I1", "I2", equal axes "I" and "f".
    OwnedImage CreateCytofluorogramImage(uint32_t maxBins, int32_t axis0, int32_t axis1, bool reversed);
    // The selected pixels of the source in their entry's colour.
    OwnedImage CreateOverlayImage();
    // The first image shown through the second, as the masking tool renders it.
    static OwnedImage CreateMaskedImage(CNDAImage* first, CNDAImage* second, int32_t mode, CNDAImage* lut);

private:
    CCytofluorogramToolSet& Tools();
    // The update of every slot: without its prerequisite the slot lets go of what it held (it belongs
    // to inputs that are gone); else the key, the binding and the computation when the slot must have it.
    template <typename Compute> void Refresh(int32_t slot, bool prerequisite, Compute compute);

    uint32_t m_stamp = kValidStamp;
    std::unique_ptr<CBLOBCache> m_cache;
};
