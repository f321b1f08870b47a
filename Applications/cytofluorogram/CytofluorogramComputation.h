#pragma once
// The image window's cytofluorogram computation over the packed histogram of one to three channels: it
// counts the pixels inside the image's selection regions (all without one) whose samples lie in every
// channel's grey-scale range; the diagrams show the entries whose pixel count lies in the frequency
// range, and of those the regions drawn on the diagram select the ones whose pixels make the mask.
// Registered under the calculator's class name.

#include "Applications/core/CytofluorogramCalculator.h"
#include "imagemodel/NDImageCollection.h"

#include <memory>
#include <vector>

class CNDIAPackedHistogram;

class CCytofluorogramComputation : public CCytofluorogramCalculator {
public:
    // Bounds the histogram's memory: the pixels of tuples beyond that many distinct ones are left out,
    // and the computation logs how many.
    static constexpr uint32_t kDefaultMaxEntries = uint32_t(1) << 21;

    explicit CCytofluorogramComputation(uint32_t maxEntries = kDefaultMaxEntries);
    ~CCytofluorogramComputation() override;

    void Open() override {}
    // Forgets the borrowed set-up; the mask stays for the mask stage.
    void Close() override;
    void SetUp(const SCytofluorogramSetup& setup) override;
    // No region on the diagram leaves no mask.
    void ComputeMask() override;
    bool HasMask() const override { return m_mask != nullptr; }
    OwnedImage ApplyMask(CNDMultiDimImage& image, CNDAImage* lut, int32_t mode) override;
    CNDMultiDimImage* GetOverlayImage() override;
    OwnedImage Make2DTile(int32_t tile, const RECT& tileRect, bool masked) override;
    void Compute3D() override;
    SCytofluorogram3D Get3DData() override;
    SCytofluorogramFrequencies GetFrequencies() const override { return m_frequencies; }
    // The strips follow the tiles: with regions on the diagram they count only the entries selected.
    void PrepareElementImages() override;
    CNDImageCollection* GetElementImages() override { return m_elementImages.empty() ? nullptr : &m_strips; }

    // The histogram of the set-up's images, made on first use; null when they cannot have one.
    CNDIAPackedHistogram* Histogram();
    // The pixels the last histogram left out because it held the most entries it may.
    uint64_t GetLeftOutPixelCount() const { return m_leftOut; }

private:
    int32_t ChannelCount() const;
    CNDMultiDimImage* FirstImage() const;
    // One colour per entry in the set-up's colour mode.
    OwnedImage ColourList();
    void SelectEntries(CNDIAPackedHistogram& histogram);
    // The set-up's scale, else the one the entries suggest.
    uint32_t EffectiveFrequencyScale() const;

    uint32_t m_maxEntries;
    SCytofluorogramSetup m_setup;
    std::unique_ptr<CNDIAPackedHistogram> m_histogram;
    uint64_t m_leftOut = 0;
    SCytofluorogramFrequencies m_frequencies;
    OwnedImage m_colours3D;
    OwnedImage m_mask;
    OwnedImage m_overlay;
    std::vector<OwnedImage> m_elementImages;
    CNDImageCollection m_strips;
};
