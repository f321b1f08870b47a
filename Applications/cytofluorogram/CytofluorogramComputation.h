#pragma once
// The image window's cytofluorogram computation over the packed histogram of one to three channels: it
// counts the pixels inside the image's selection regions (all without one) whose samples lie in every
// channel's grey-scale range; the diagrams show the entries whose pixel count lies in the frequency
// range, and of those the regions drawn on the diagram select the ones whose pixels make the mask.
// Everything is fetched through the holder's cytofluorogram record, so that the panes and views of one
// window share the histogram, its subsets, the colour table and the mask. Registered under the
// calculator's class name.

#include "Applications/core/CytofluorogramCalculator.h"
#include "Applications/core/CytofluorogramData.h"
#include "imagemodel/NDImageCollection.h"
#include "roi/core/PointSet.h"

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
    // Forgets the borrowed set-up; the mask stays in the record for the mask stage.
    void Close() override;
    void SetUp(const SCytofluorogramSetup& setup) override;
    // No region on the diagram leaves no mask to show (the record's mask then selects nothing).
    void ComputeMask() override;
    bool HasMask() const override;
    OwnedImage ApplyMask(CNDMultiDimImage& image, CNDAImage* lut, int32_t mode) override;
    CNDMultiDimImage* GetOverlayImage() override;
    OwnedImage Make2DTile(int32_t tile, const RECT& tileRect, bool masked) override;
    void Compute3D() override;
    SCytofluorogram3D Get3DData() override;
    SCytofluorogramFrequencies GetFrequencies() const override { return m_frequencies; }
    // The strips follow the tiles: with regions on the diagram they count only the entries selected.
    void PrepareElementImages() override;
    CNDImageCollection* GetElementImages() override { return m_elementImages.empty() ? nullptr : &m_strips; }

    // The histogram of the set-up's images with the entries inside the grey-scale ranges selected;
    // null when they cannot have one.
    CNDIAPackedHistogram* Histogram();
    // The pixels the last histogram left out because it held the most entries it may.
    uint64_t GetLeftOutPixelCount() const { return m_leftOut; }

private:
    class CWindowTools;

    SCytofluorogramData& Record() { return m_setup.record ? *m_setup.record : m_ownRecord; }
    // The set-up's inputs into the record, and out of it again.
    void FillRecord();
    void ForgetRecordInputs();
    // The entries the diagrams show: those in the frequency range, or of those the ones inside a
    // region on the diagram when masked and there is one.
    CNDIAPackedHistogram* ShownEntries(bool masked);
    CNDMultiDimImage* Colours();
    void KeepFrequencies();

    uint32_t m_maxEntries;
    SCytofluorogramSetup m_setup;
    SCytofluorogramData m_ownRecord;
    std::unique_ptr<CWindowTools> m_tools;
    // The set-up's outlines as the record's region and shapes, for its keys.
    CPointSets m_region{true};
    CPointSets m_shapes{true};
    // The record whose mask the last mask computation selected, kept past the set-up for the mask stage.
    SCytofluorogramData* m_maskRecord = nullptr;
    uint64_t m_leftOut = 0;
    SCytofluorogramFrequencies m_frequencies;
    bool m_has3D = false;
    OwnedImage m_overlay;
    std::vector<OwnedImage> m_elementImages;
    CNDImageCollection m_strips;
};
