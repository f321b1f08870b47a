#pragma once
// The image window's cytofluorogram computation over the packed histogram of one to three channels: it
// counts the pixels inside the image's selection regions (all without one) whose samples lie in every
// channel's grey-scale range; the regions drawn on the diagram select entries, whose pixels make the
// mask. Registered under the calculator's class name.

#include "Applications/core/CytofluorogramCalculator.h"
#include "imagemodel/NDImageCollection.h"

#include <memory>
#include <vector>

class CNDIAPackedHistogram;

class CCytofluorogramComputation : public CCytofluorogramCalculator {
public:
    CCytofluorogramComputation();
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
    void Compute3D() override { Histogram(); }
    void PrepareElementImages() override;
    CNDImageCollection* GetElementImages() override { return m_elementImages.empty() ? nullptr : &m_strips; }

    // The histogram of the set-up's images, made on first use; null when they cannot have one.
    CNDIAPackedHistogram* Histogram();

private:
    int32_t ChannelCount() const;
    CNDMultiDimImage* FirstImage() const;
    // One colour per entry in the set-up's colour mode.
    OwnedImage ColourList();
    void SelectEntries(CNDIAPackedHistogram& histogram) const;

    SCytofluorogramSetup m_setup;
    std::unique_ptr<CNDIAPackedHistogram> m_histogram;
    OwnedImage m_mask;
    OwnedImage m_overlay;
    std::vector<OwnedImage> m_elementImages;
    CNDImageCollection m_strips;
};
