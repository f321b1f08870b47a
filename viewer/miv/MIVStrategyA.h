#pragma once
// The standard strategy of the main image window: a pipeline of stages on the window's context
// (channel selection, calculation, frame selection, display) whose last stage the panes paint, each
// pane one channel through its colour table or a content computed from the channels.

#include "imagetools/framework/core/NDILToolCP.h"
#include "render3d/core/CytofluorogramArranger.h"
#include "render3d/core/MIVStrategy.h"
#include "viewer/miv/MIVStrategyData.h"
#include "viewer/ndtools/ToolContext.h"

#include <array>
#include <memory>
#include <mutex>
#include <utility>

class CCytofluorogramCalculator;
class CMIVProgressReporter;
class CMIVROISet;
class CMIVState;
class CMIVViewerModel;
class CNDLookUpTable;
class CNDMultiDimImage;

class CMIVStrategyA : public CMIVStrategy {
public:
    CMIVStrategyA(CMIVViewerModel* viewer, CMIVStrategyData* data);
    // Stops every computation that polls the abort word, then forgets the panes.
    ~CMIVStrategyA() override;

    void UpdateLayout(const RECT* rect) override;
    bool Paint(HWND window, CDC& dc, const RECT& rect, const CNDGenericRange* updateRange) override;
    void StampRenderTime(int32_t reason) override;
    void Recalculate(bool quick) override;
    // Recalculates when the viewer reports a change, then ends the progress display with "Rendering ...".
    void Prepare() override;
    // Reruns only the display stage while the viewer reports no change, so that new scan data reach
    // the panes without recomputing the calculated channels.
    void UpdateDisplay(const CNDGenericRange* quick) override;
    void UpdateRange(const CNDGenericRange& range, HWND window) override;
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange& range) override;
    // Also gives back the glow and gray tables and the LUT subset's references.
    void ReleasePanes() override;
    void ClearCache() override;
    OwnedImage CopyToNewImage(const CString& name) override;
    // Moves the selected frame on by one step of the movie, round or back and forth.
    void OnTimer(uint32_t identifier) override;

    // The columns and rows of a grid of that many panes.
    static std::pair<int32_t, int32_t> PaneGrid(int32_t panes);

    // The share of the progress that the pipeline takes before painting.
    static double PipelineShare(const CMIVState& state);

protected:
    // Lays the panes out in the gallery partition's mode; the extents serve the orthogonal mode.
    void LayoutPanes(const RECT* rect, int32_t partitionMode, const std::array<uint32_t, 3>& extents);
    // What a viewer without image shows: no panes, nothing computed.
    void ForgetImage();
    // The decorations of the state go on the single image while nothing else is shown or done.
    bool AllDecorationsShown();
    // The channels and their tables; a channel without a table of the viewer's own takes the one the
    // LUT subset gives it.
    void SetInput(CNDMultiDimImage& image);
    // Every channel gets a reference of the catalogue's tables in turn.
    void FillLUTSubset(const CNDImageCollection& channels);
    void BuildPanes(const CNDMultiDimImage& image);
    // Each pane shows and edits the ROI set that the modes of the window and the instrument pick.
    void AssignROISets();
    void SelectChannels();
    // The overlay tool's target collection over the images, drawn again into the previous one when
    // given; null when the tool is not registered (logged).
    static OwnedImage RunOverlay(const CMIVState& state, CNDImageCollection& images, CNDImageCollection& luts,
                                 CPreviewContext* preview, bool quick, uint32_t channelMask,
                                 OwnedImage previous);
    // The ratio tool's target collection, drawn again into the previous one when it fits the images;
    // null when the tool is not registered (logged).
    OwnedImage RunRatio(CNDImageCollection& images, bool quick, OwnedImage previous);
    CMIVState& State();
    CMIVContext& Context();

    CMIVViewerModel* m_viewer;

private:
    struct SWeights {
        double base, calculation, mask, model25D, painting;
        double Pipeline() const { return base + model25D + mask + calculation; }
    };
    static SWeights Weights(const CMIVState& state);

    void ReleaseResults();
    void Prepare(CNDMultiDimImage& image);
    void CalculateAndDisplay(const SWeights& weights);
    void CalculationStage(double share);
    // The image shown for channel i, or null; owned by the cache when calculated.
    CNDMultiDimImage* CalculateChannel(int32_t channel, CNDMultiDimImage* image);
    // A CRC-32 of every setting the channel's calculation depends on.
    uint32_t CacheKey(int32_t channel, const CNDMultiDimImage& image);
    // Runs the tool on the channel image into result slot i and returns a copy of its first image;
    // null when the target is empty or the tool is not registered (logged).
    OwnedImage RunChannelTool(int32_t channel, CNDMultiDimImage& image, CNDILToolCP* tool);
    OwnedImage Project(int32_t channel, CNDMultiDimImage& image);
    OwnedImage DepthMap(int32_t channel, CNDMultiDimImage& image);
    OwnedImage FreeProjection(int32_t channel, CNDMultiDimImage& image);
    void SliceSelectionStage();
    void DisplayStage(bool quick, double share);
    // The display stage, then the mask stage when the mask is shown.
    void DisplayAndMask(bool quick, double share);
    void RemakeLUTReferences(uint32_t length);
    void GiveBackLUTReferences();
    CNDLookUpTable* ChannelPaneLUT(CNDAImage* stageLUT);
    struct SContent {
        CNDAImage* image = nullptr;
        CNDAImage* lut = nullptr;
    };
    // The content of a special pane and its LUT, or none; owned by the strategy's results, the
    // cytofluorogram computation or the stage.
    SContent SpecialContent(const CMIVPane& pane, CNDImageCollection& images, CNDImageCollection& luts,
                            CMIVContext::SStage& stage, bool quick);
    CNDMultiDimImage* Overlay(CNDImageCollection& images, CNDImageCollection& luts, bool quick);
    CNDMultiDimImage* Ratio(CNDImageCollection& images, bool quick);
    void DropOverlay();
    // Hands the calculator the stage's images and the cytofluorogram options; false when it can
    // compute nothing for them. The references in luts live until the calculator is closed.
    struct SCytoLUTs;
    bool SetUpCytofluorogram(CCytofluorogramCalculator& calculator, CNDImageCollection& images,
                             CNDImageCollection& luts, SCytoLUTs& references);
    void MaskCalculation();
    // The frequency limits and scale that the calculator found become the context's.
    void KeepFrequencies(const CCytofluorogramCalculator& calculator);
    CNDAImage* CytofluorogramContent(const CMIVPane& pane, CNDImageCollection& images,
                                     CNDImageCollection& luts, CMIVContext::SStage& stage);
    // The selected frames shown through the cytofluorogram mask.
    void MaskStage();
    // The height grids of the 2.5-D panes and their meshes or isolines.
    void Model25DStage();
    // The pane draws itself into the window's context.
    void PaintPane(HWND window, CDC& dc, int32_t pane, const CNDGenericRange* updateRange);
    // Lays the 2-D cytofluorogram tiles of that many channels out in the pane's inner rectangle, as the
    // pane draws them.
    void ArrangeCytofluorograms(const RECT& inner, int32_t channels);
    // Widens the rectangle that the window is asked to show after a range update.
    void AddChangedRect(const RECT& rect);
    // The cache keys cover no samples: a channel a scan writes into loses its cached result, and the
    // next painting while the application is idle recalculates.
    void ForgetScannedChannels(const CNDGenericRange& range);

    // The progress display while it is shown, else null.
    CMIVProgressReporter* ShownProgress();
    void Announce(const wchar_t* stageText);
    CMIVROISet& LevelingSet();

    // Held while an overlay or ratio is computed and while the results are released.
    std::recursive_mutex m_lock;
    CNDLookUpTable* m_glowUnderflow = nullptr;
    CNDLookUpTable* m_glow = nullptr;
    CNDLookUpTable* m_gray = nullptr;
    bool m_recalculationPending = false;
    // The stage count before the display stage, which quick updates compute again.
    int32_t m_displayStageIndex = 0;
    OwnedImage m_overlayResult;
    OwnedImage m_ratioResult;
    CPreviewContext m_overlayWorkList;
    RECT m_changedRect{0, 0, 0, 0};
    CCytofluorogramArranger m_arranger;
};
