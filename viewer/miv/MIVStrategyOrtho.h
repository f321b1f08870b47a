#pragma once
// The strategy of orthogonal sections: for a volume the x-y, z-y and x-z sections through the cross
// position of the display state, each cached under a key of its geometry; for any other image the
// image with its vertical and horizontal intensity profiles through the cross.

#include "imagetools/processing/core/OrthoSlicing.h"
#include "viewer/miv/MIVStrategyA.h"

#include <array>
#include <vector>

class QImage;

class CMIVStrategyOrtho : public CMIVStrategyA {
public:
    CMIVStrategyOrtho(CMIVViewerModel* viewer, CMIVStrategyData* data);
    ~CMIVStrategyOrtho() override;

    void UpdateLayout(const RECT* rect) override;
    void Recalculate(bool quick) override;
    // Sections and profiles are made by the recalculation alone.
    void UpdateDisplay(const CNDGenericRange* /*quick*/) override {}

    const SOrthoSlicingParameters& GetSlicingParameters() const { return m_slicing; }
    // The volume's sizes in output pixels (z is 0 for an image that is no volume) and the extents the
    // panes are laid out with.
    const std::array<int32_t, 3>& GetSizes() const { return m_size; }
    const std::array<int32_t, 3>& GetExtents() const { return m_extent; }

    // The colour of channel c's profile: green, red, blue, white, and round again.
    static COLORREF ProfileColour(int32_t channel);
    static constexpr int32_t kProfileThickness = 128;

private:
    void SectionGeometry(CNDMultiDimImage& image);
    void Sections();
    // The section's channel images, cached in item s; null when the slicing fails.
    CNDImageCollection* Section(int32_t section, CNDImageCollection& images, int32_t divisor);
    void Profiles();
    // The chart of every channel's profile through the column (vertical) or the row, as an image owned
    // by the stage; null when it cannot be drawn.
    CNDAImage* ProfileChart(CNDImageCollection& images, bool vertical, int32_t line,
                            CMIVContext::SStage& stage);
    // The overlay or the ratio of the images when the display flags ask for one, owned by the stage.
    CNDImageCollection* CombinedChannels(CNDImageCollection& images, CNDImageCollection& luts,
                                         CMIVContext::SStage& stage);

    std::array<int32_t, 3> m_size{};
    std::array<int32_t, 3> m_extent{};
    SOrthoSlicingParameters m_slicing;
    // The first takes the tools' temporary images, the second the intermediate collections of a
    // recalculation; both are emptied at its end.
    CPreviewContext m_toolPreview;
    CPreviewContext m_intermediates;
};
