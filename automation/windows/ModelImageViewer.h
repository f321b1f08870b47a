#pragma once
// The model of one image window of an experiment: which image of the experiment's tree it shows, the
// colour table of each channel, the painting of its view, and the last station of a scan, where each
// block of lines is drawn into the window as it arrives.

#include "automation/core/ModelImageViewerFace.h"
#include "automation/windows/ChannelLUTs.h"
#include "automation/windows/ChoicesDuringScan.h"
#include "automation/windows/HiddenImageRegions.h"
#include "automation/windows/ImageSelector.h"
#include "automation/windows/ImageWindowInterface.h"
#include "automation/windows/ModelROISets.h"
#include "automation/windows/ModelView.h"
#include "automation/windows/ScanUpdateRegion.h"
#include "automation/windows/ViewerStrategyModel.h"
#include "foundation/LSubscriber.h"
#include "render3d/core/DBLUTSubset.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "render3d/core/MIVStrategySelector.h"
#include "render3d/core/MovieTrigger.h"
#include "render3d/core/PrintItem.h"
#include "viewer/core/ViewerPaintModel.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CInteractor;
class CModelQuantificationViewer;
class CModelExperiment;
class CNDMultiDimImage;
class TM_SCN_Update;

class CModelImageViewer : public CModelView,
                          public CLComAutomationHelper<ImageWindow>,
                          public CModelImageViewerFace,
                          public CLSubscriber,
                          public CViewerPaintModel,
                          public CPrintableViewer,
                          public CMIVInteractionModel {
    DECLARE_DYNAMIC(CModelImageViewer)
public:
    // Makes the strategies of a window over its model and context.
    using StrategyCreator = std::function<CMIVStrategySelector::SStrategies(CMIVViewerModel&, CMIVContext&)>;
    // The creator of the windows made from now on; null gives them the standard strategy. Returns the
    // previous one.
    static StrategyCreator SetStrategyCreator(StrategyCreator creator);

    explicit CModelImageViewer(CModel* document);
    ~CModelImageViewer() override;

    using CModel::AddRef;
    using CModel::QueryInterface;
    using CModel::Release;
    // IDispatch, QuorvelWindow and ImageWindow on the ImageWindow part, and ISupportErrorInfo.
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    ImageWindow* GetImageWindow() { return this; }

    // The selected node of the experiment's image tree, or null.
    CNDAImage* GetImage() override;
    // The document given at construction while it is still above this window in the model tree.
    CModel* GetDocument() override;
    CModelExperiment* GetExperiment();
    void ActivateView() override { Activate(); }

    // A window attached without an image shows the tree's last one.
    bool SetParent(CModel* parent) override;
    // Closes the window unless the application is busy; the last window of its document closes the
    // document. The window's own reference goes last, so callers must hold one across the call.
    void CloseModel() override;

    // Raises "No image with name "x" found!" for a name the tree does not hold; an empty name selects
    // nothing.
    void SelectImage(const CString& name);
    // The removed image is no longer shown.
    void OnImageRemoved(CNDAImage* image);
    CString GetUniqueImageName(const CString& base);

    // The tables of the catalogue, then the shown image's own tables, channel by channel.
    void ResetChannelLUTs();
    // std::invalid_argument for a channel outside the tables. Writing back stores the table in the
    // shown image's table list, which grows to the image's channel count, and marks the image changed.
    void SetChannelLUT(int32_t channel, const CNDLUTDescription& table, bool writeBack);
    CNDLUTDescription GetChannelLUT(int32_t channel) const { return m_luts.Get(channel); }
    // The next drawing recalculates with the tables, as after a change of one of them.
    void MarkLUTChanged() { m_luts.MarkChanged(); }
    bool HaveLUTsChanged() const { return m_luts.HasChanged(); }
    const CNDLUTDescription& GetLUTForDrawing(int32_t channel) const { return m_luts.GetForDrawing(channel); }

    // The window's choice of catalogue tables; null outside it.
    CDBLUTSubset& GetLUTSubset() { return m_lutSubset; }
    CNDLUTRef* GetLUTSubsetEntry(int32_t index) const { return m_lutSubset.GetRef(index); }

    const CMIVState& GetState() const { return m_state; }
    CMIVState& GetState() { return m_state; }
    CMIVContext& GetContext() { return m_context; }
    // The model as the window's strategies see it, which their messages name.
    CMIVViewerModel& GetStrategyModel() { return m_strategyModel; }

    // Display settings; the setters raise "... not supported!" for a value outside their range and
    // then change nothing. Refreshing publishes the window's GUI update.
    void SetLayoutMode(int32_t mode);
    void SetTilingMode(int32_t mode);
    void SetRenderingMethod(int32_t method, bool refresh);
    void SetCalculationMethod(int32_t method, bool refresh);
    void Set25DMethod(int32_t method);
    void SetCytoFreqRange(int32_t lower, int32_t upper);
    void GetCytoFreqRange(int32_t& lower, int32_t& upper) const;
    // The smallest and largest frequency of the cytofluorogram; both 0 before it is computed.
    void GetCytoFreqLimits(int32_t& lower, int32_t& upper) const { m_state.GetCytoFreqLimits(lower, upper); }
    // Grey values of the shown image's sample depth, stored normalised; std::invalid_argument for a
    // channel outside the display state's slots.
    void SetCytoGrayScaleRange(int32_t channel, int32_t lower, int32_t upper);
    void GetCytoGrayScaleRange(int32_t channel, int32_t& lower, int32_t& upper);
    void SetOverlayMethod(int32_t method);
    void SetTopoMethod(int32_t method);
    void Set3DProjectionType(int32_t type);

    // Calculation options, each stored in the display state; the projection method refreshes only
    // when asked to.
    void SetProjectionMethod(int32_t method, bool refresh);
    void SetTransparentFactor(double factor);
    void SetProjectionThreshold(int32_t threshold);
    void SetTopoThreshold(int32_t threshold);
    void SetProjectionDoReScaleToMaximum(bool rescale);
    void SetSFPAbsorption(double absorption);
    void SetSFPLightDirection(double first, double second);

    // Cytofluorogram settings.
    void SetCytoColorMode(int32_t mode);
    int32_t GetCytoColorMode() const { return m_state.GetViewOptions().cytoColorMode; }
    void SetCytoFrequencyCLutName(const CString& name);
    CString GetCytoFrequencyCLutName() const { return m_state.GetViewOptions().cytoFrequencyLUTName; }
    void SetCytoCLutSmoothing(bool smoothing);
    bool GetCytoCLutSmoothing() const { return m_state.GetViewOptions().cytoLUTSmoothing; }
    // Switching the mask on leaves 2.5-D rendering for 2-D.
    void ToggleCytoMaskEnabled();
    bool IsCytoMaskEnabled() const { return m_state.IsMaskShown(); }
    bool CanToggleCytoMaskEnabled() const { return true; }
    void ToggleCytoMaskInverted();
    bool IsCytoMaskInverted() const { return m_state.GetViewOptions().cytoMaskInverted; }
    void SetCytoMaskMode(int32_t mode);
    int32_t GetCytoMaskMode() const { return m_state.GetViewOptions().cytoMaskMode; }
    // Setting a scale ends the automatic one; the automatic scale follows the computed data.
    void SetCytoFreqScale(int32_t scale);
    int32_t GetCytoFreqScale();
    void ToggleCytoFreqAutoScale();
    bool IsCytoFreqAutoScale() const { return m_state.GetViewOptions().cytoFreqAutoScale; }
    void SetCyto3DRenderQuality(int32_t quality);
    int32_t GetCyto3DRenderQuality() const { return m_state.GetViewOptions().cyto3DRenderQuality; }
    void SetCytoVisibleElements(uint32_t elements);
    uint32_t GetCytoVisibleElements() const { return m_state.GetViewOptions().cytoVisibleElements; }
    // One name per number of shown channels; none shown uses the name for one.
    void SetCytoBinaryCLutName(const CString& name);
    CString GetCytoBinaryCLutName();

    // 3-D and 2.5-D settings; the interacting and volatile flags and the transformation do not
    // refresh. The transformation handed out is the display state's own.
    C3DTransformation& Get3DTransformation() { return m_state.Get3DTransformation(); }
    void Set3DTransformation(const C3DTransformation& transformation) override {
        m_state.Get3DTransformation() = transformation;
    }
    void Set3DNavigationMode(int32_t mode);
    int32_t Get3DNavigationMode() const { return m_state.GetViewOptions().navigationMode3D; }
    int32_t Get3DProjectionType() const { return m_state.Get3DProjectionType(); }
    void SetInteracting(bool interacting) { m_state.SetInteracting(interacting); }
    void Set3DCoordSystemElements(uint32_t elements);
    uint32_t Get3DCoordSystemElements() const { return m_state.GetViewOptions().coordSystemElements3D; }
    void SetMeshScaleHeight(float height);
    float GetMeshScaleHeight() { return float(m_state.GetMeshOptions().heightScale); }
    void SetTopoScaleHeight(float height);
    float GetTopoScaleHeight() const { return float(m_state.GetViewOptions().topoScaleHeight); }
    void SetMeshIsolineInterval(float interval);
    float GetMeshIsolineInterval() { return float(m_state.GetMeshOptions().isolineInterval); }
    void SetMeshMinIsolineLength(float length);
    float GetMeshMinIsolineLength() { return float(m_state.GetMeshOptions().minimumIsolineLength); }
    int32_t Get25DMethod() const { return m_state.Get25DMethod(); }
    void SetMeshClipping(bool clipping);
    bool IsMeshClipping() { return m_state.GetMeshOptions().clipping; }
    void SetMeshClippingRange(float lower, float upper);
    void GetMeshClippingRange(float& lower, float& upper);
    void SetMeshLOD(int32_t levelOfDetail);
    int32_t GetMeshLOD() { return m_state.GetMeshOptions().levelOfDetail; }
    void SetRender3DVolatile(bool isVolatile) { m_state.GetViewOptions().render3DVolatile = isVolatile; }
    bool IsRender3DVolatile() const { return m_state.GetViewOptions().render3DVolatile; }

    // Views that are not a plain 2-D image: 2.5-D, 3-D or the 3-D cytofluorogram.
    bool IsNon2DView() const;
    // No quantification, no cytofluorogram mask and no scale bar being placed.
    bool IsPlainView() const;
    // Set while the scale bar is being placed, in one window at a time: the scale-bar tool window
    // edits the bars of one window.
    void SetScaleBarMode(bool on);
    bool IsScaleBarMode() const { return s_scaleBarViewer == this; }
    // Ends the mode wherever it is on; the window that had it, null for none.
    static CModelImageViewer* EndScaleBarMode() { return std::exchange(s_scaleBarViewer, nullptr); }

    // Display flags under the display state's rules; cytofluorograms need two or three shown
    // channels, the tiled display and an idle application.
    void ToggleDisplayFlag(uint32_t bits);
    bool CanShowDisplayFlags(uint32_t bits);
    // The addition variant of the overlay, with the overlay shown or not.
    void SetAdditionOverlay(bool show, bool addition);

    // Channels of the shown image's channel dimension; a window without one has none.
    bool HasChannel(int32_t index);
    int32_t GetChannelCount();
    bool IsChannelEnabled(int32_t index) const;
    int32_t GetEnabledChannelCount();
    // The channels the panes show, as the option pages count them.
    int32_t GetVisibleChannelCount() { return GetEnabledChannelCount(); }
    // The 1-based number of the (n + 1)-th shown channel, -1 for an n beyond them.
    int32_t GetEnabledChannelNumber(int32_t n) override;
    void ToggleChannel(int32_t index);
    int32_t GetBitsPerSample();
    // From the first two analysed images (stage 3 of the context): per channel the background as the
    // lowest grey value, the free dye as the mean and the saturated dye as the highest; then the GUI
    // is updated. Nothing with fewer than two images.
    void EstimatePhysiologyCalibration();

    // Movie: the trigger steps a playing window through the slices of the series buttons, looping or
    // back and forth.
    bool IsMoviePlaying() const { return m_state.IsDirectRender(); }
    void ToggleMovie();
    void StopMovie();
    void StepMovie();
    void SetMovieLoop(bool loop) { m_state.SetMovieWrapAround(loop ? 1 : 0); }
    // The process's trigger, made for the first window; the last window's end stops it. Null while
    // no window exists.
    static CMovieTrigger* GetMovieTrigger();

    // The free share of physical memory in percent; by default the machine's. Returns the previous
    // reader.
    using FreeMemoryReader = std::function<double()>;
    static FreeMemoryReader SetFreeMemoryReader(FreeMemoryReader reader);
    // Below a tenth of the memory free, and while no drag in a 3-D view is under way, the shown image
    // is asked to give its memory back.
    void ReleaseImageMemoryIfLow();
    // Brings the panes up to date; a movie with fewer than two slices to show ends first.
    void PrepareRendering();

    // Panes: the previous and next wrap around the context's panes.
    int32_t GetPaneCount() const { return m_context.GetPaneCount(); }
    int32_t GetCurrentPaneIndex() const { return m_state.GetCurrentPane(); }
    // A single pane shown of a series' sections, while no movie runs and the application is idle.
    bool CanSelectSlice() const;
    // 0-based: the section that the series buttons step from; 0 for the one image shown.
    int32_t GetCurrentSlice() const;
    // Null outside the panes.
    CMIVPane* GetPane(int32_t index);
    CMIVPane* GetCurrentPane() { return GetPane(m_state.GetCurrentPane()); }
    // The first pane whose rectangle holds the point, or null.
    CMIVPane* GetPaneAt(int32_t x, int32_t y);
    // 0 when no pane is the current one.
    int32_t FindCurrentPaneIndex();
    // Without refreshing, the view is repainted.
    void SelectPane(int32_t index, bool refresh);
    void SelectPreviousPane(bool refresh);
    void SelectNextPane(bool refresh);
    void SelectNextPane() override { SelectNextPane(true); }
    // Browsing needs a single pane shown, no movie and an idle application.
    bool CanBrowsePanes() const;
    // The series buttons, the slice selector, the movie and the automation's frames: a series' sections
    // while one pane of its raw data shows them one at a time; otherwise the one image shown, which leaves
    // nothing to step to (the panes of tiled channels or of a projection are no sections). Next and
    // previous wrap around.
    int32_t GetSliceCount() const;
    // Another slice than the current one, while browsing is possible.
    bool CanGoToSlice(int32_t slice) const;
    void GoToSlice(int32_t slice);
    bool CanGoToNextFrame() const;
    bool CanGoToPreviousFrame() const;
    bool CanGoToFirstFrame() const;
    bool CanGoToLastFrame() const;
    void GoToNextFrame();
    void GoToPreviousFrame();
    void GoToFirstFrame();
    void GoToLastFrame();
    bool IsSinglePaneLayout() const;
    bool CanPlayMovie() const { return GetSliceCount() > 1 && !IsApplicationBusy(); }
    // One pane at a time, while no movie plays.
    bool IsZoomable() const {
        return !IsMoviePlaying() && m_state.GetLayoutMode() == CMIVState::kLayoutSingle;
    }
    // Rendering in 2.5-D or 3-D, or the 3-D cytofluorogram shown.
    bool Can3DNavigate() const {
        return m_state.GetRenderingMethod() == eRender25D || m_state.GetRenderingMethod() == eRender3D ||
               (m_state.GetOverlayFlags() & CMIVState::kFlagCyto3D) != 0;
    }
    // The images the current stage computes from; 0 without a stage.
    int32_t GetStageInputCount();
    // The pane the user clicked into: every ROI selection is cleared and the pane of that identifier
    // becomes current (-1, none, for an identifier the context does not know).
    void SelectPaneById(int32_t id);
    // The pane of the next identifier in the context's list, after the last the first; the ROI
    // selections stay. std::invalid_argument without identifiers.
    void AdvancePane();
    // The view's client area, which the panes are laid out in.
    void SetViewRect(const RECT& rect) { m_context.SetPaneSetRect(rect); }

    // Its frame follows every GUI update.
    bool NeedsGUIUpdate() const override { return true; }
    // The window could not be set up: it has no strategy to draw with.
    bool IsInError() const { return m_strategies.GetCurrent() == nullptr; }
    // Off while the window's frame is sized or moved.
    void SetDrawingEnabled(bool enabled) { m_drawingEnabled = enabled; }
    bool IsDrawingEnabled() const { return m_drawingEnabled; }
    // What turns the view's mouse and key events into actions; null while there is none.
    CInteractor* GetInteractor() const { return m_interactor.get(); }
    void SetInteractor(std::unique_ptr<CInteractor> interactor);
    // Set while a drag of the interactor follows the mouse.
    void SetTracking(bool tracking) { m_tracking = tracking; }
    bool IsTracking() const { return m_tracking; }
    void EndTracking() { m_tracking = false; }

    // ROI sets: one model per set of the context; the active one is the set the current pane shows
    // beside its image, null when it shows none.
    CModelROISets* GetROISetsModel() const { return m_roiSets; }
    CMIVROISet* GetROISet(int32_t index) { return m_context.GetROISet(index); }
    CModelROISet* GetActiveROISetModel();
    // What a mouse drag does; the rotating mode gives every selection its rotation handles.
    void SetInteractionMode(int32_t mode);
    // A quantification or the topo-level mode switches the scan-field line selection off first.
    void SetQuantificationMethod(int32_t method);
    void SetTopoLevelMode(int32_t value);
    void ClearExclusiveModes() override;
    // Deletes the regions of the active set.
    void RemoveActiveROIs();
    // No region of any set stays selected (the regions themselves stay).
    void DropROISelection();
    // Whether the ROI interaction mode may act on the ROI set (0 to 20), by the table of sets and modes.
    bool IsInteractionAllowed(int32_t set, int32_t mode);
    // The set the mode would act on, by the first of the scanner's, the window's and the display
    // state's modes that applies, asked whether it allows the mode. Serves the commands' enabling: the
    // setters do not consult it.
    bool CanSetInteractionMode(int32_t mode);
    bool CanSetQuantificationMethod(int32_t method);
    // The active set holds regions that may be deleted now.
    bool CanDeleteROIs();
    // Moves the active set's selected regions; refreshes in every case.
    void MoveSelectedROIs(float dx, float dy);
    // The geometry of the shown image in the current pane; not valid without either.
    CROIContext GetROIContext();
    // Where each pane shows the image, in the view's coordinates; none without an image.
    std::vector<SROIRect> ImagePlacesInPanes();
    bool ShownImageHasThreeExtendedDimensions();
    bool ShownImageIsXYZStack();
    bool ShownImageHasHeightValues();
    // A projection runs along the shown image's third extended dimension; a depth map needs an x, y, z
    // stack.
    bool CanShowProjection() { return ShownImageHasThreeExtendedDimensions(); }
    bool CanShowDepthMap() { return ShownImageIsXYZStack(); }

    // A horizontal bar of the length (0: a fifth of the image width, in the image's length unit) ending
    // near the lower right corner, in the scale-bar set; an empty face name takes the default font.
    // False, with nothing made, without a valid ROI context.
    bool CreateScaleBar(double length, int32_t lineWidth, COLORREF colour, LOGFONTW font, bool autoRescale,
                        bool endMarkers);
    // A default bar unless the scale-bar set holds one.
    bool EnsureScaleBar() override;
    // Scale ticked gives every image shown a bar: the last bar removed unticks it, so that the bars stay
    // gone where the person removed them.
    void UntickScaleWithoutBars();
    static LOGFONTW DefaultScaleBarFont();

    // New images of the experiment, named uniquely after "Snapshot" or "Chart": the current pane, all
    // panes, the quantification chart as drawn. False when drawing fails; without a current pane, or
    // without a chart, nothing is made and the answer is true.
    bool RememberActivePaneSnapShot() { return RememberSnapShot(true); }
    bool RememberViewerSnapShot() { return RememberSnapShot(false); }
    bool RememberChartSnapShot();
    // Copies of what the current pane shows become images of the experiment.
    bool RememberActivePaneImage();
    // Null without a current pane or when its inner rectangle is empty; sized to that rectangle. The
    // caller owns it.
    std::unique_ptr<CPrintItem> CreatePanePrintItem();
    // Sized to the inner rectangle of the panes' area, 100 x 100 while it is empty. The caller owns it.
    std::unique_ptr<CPrintItem> CreateViewerPrintItem();
    // Re-applies the hardware's y line selection, whose regions need the rotating interaction.
    void ApplyLineSelection();
    // The active set's models follow its regions.
    void UpdateGUI() override;

    // Repaints the whole view, at once for a single raw-data pane.
    void InvalidateView();
    // Scan blocks are drawn at once only while the panes' windows are shown; the context starts afresh.
    void ShowPaneWindows(bool show);

    // CViewerPaintModel
    bool IsDrawing() const override { return m_drawing; }
    bool PaintView(CDC& dc, const RECT& area, HWND window) override;
    // The window the view was last painted on; null before its first paint.
    HWND GetViewWindow() const { return m_viewWindow; }
    void CommitChannelLUTs() override;
    // Draws the panes into the context; the window, when there is one, is the view painted.
    // Printing and snapshots render serialised with every other window's printing.
    bool Draw(HWND window, CDC& dc, const RECT& area, bool serialized = false);
    bool DrawForPrint(CDC& dc, const RECT& area) override { return Draw(HWND{}, dc, area, true); }
    // The panes drawn at the size of their set, the current one's inner rectangle scaled into the area.
    bool DrawCurrentPaneForPrint(CDC& dc, const RECT& area) override;
    // The pane draws itself into the printer's area; the window then shows it at its place again.
    bool PrintCurrentPane(CDC& dc, const RECT& area) override;
    // The whole window for printing, sized to the inner rectangle of the panes' area; null while that
    // area is empty.
    CPrintItem* GetPrintObject();

    // The chart of the quantification method the display state names; null without one.
    CModelQuantificationViewer* GetQuantificationView() const { return m_quantificationView; }

    // CMIVInteractionModel, beside the members above that serve it as they are.
    CNDMultiDimImage* GetShownImage() override;
    // Clears the ROI selections of every set first and marks the context changed.
    void MakePaneCurrent(int32_t index) override;
    void RefreshWindow() override { InvalidateView(); }
    void AssignROISets() override;
    bool PaintOnView(const std::function<RECT(CDC&, const RECT&)>& painter) override;
    // The application has no XYZ-calibration mode yet.
    bool IsXYZCalibrationMode() const override { return false; }
    bool IsZoomInEnabled() const override;
    void TellHowToMarkTheZoomInField() override;
    void AddROIToSet(int32_t set, CROI* roi) override;
    void DeleteROIOfSet(int32_t set, CROI* roi) override;
    void SelectROIsOfSet(int32_t set, const CROIs& rois, bool add) override;
    void DeleteAllROIsOfSet(int32_t set) override;
    void DeleteSelectedROIsOfSet(int32_t set) override;
    void InsertROIsIntoSet(int32_t set, const CROIs& rois) override;
    // A zoom-in region keeps the field of the shown image.
    std::unique_ptr<CROI> NewRegionForScannerMode() override;

    // Messages arrive on the GUI thread.
    void OnMessage(CLSubscriptive* message) override;

    // ImageWindow
    // S_FALSE when the window refused to close.
    HRESULT Close() override;
    HRESULT Print() override { return E_NOTIMPL; }
    HRESULT get_Gallery(BOOL* on) override;
    HRESULT put_Gallery(BOOL on) override;
    HRESULT get_Tiled(BOOL* on) override;
    HRESULT put_Tiled(BOOL on) override;
    HRESULT get_ShowOverlay(BOOL* on) override { return GetDisplayFlag(CMIVState::kFlagOverlay, on); }
    HRESULT put_ShowOverlay(BOOL on) override { return PutDisplayFlag(CMIVState::kFlagOverlay, on); }
    HRESULT get_ShowRatio(BOOL* on) override { return GetDisplayFlag(CMIVState::kFlagRatio, on); }
    HRESULT put_ShowRatio(BOOL on) override { return PutDisplayFlag(CMIVState::kFlagRatio, on); }
    HRESULT get_ShowCytofluorogram2D(BOOL* on) override { return GetDisplayFlag(CMIVState::kFlagCyto2D, on); }
    HRESULT put_ShowCytofluorogram2D(BOOL on) override { return PutDisplayFlag(CMIVState::kFlagCyto2D, on); }
    HRESULT get_ShowCytofluorogramOverlay(BOOL* on) override {
        return GetDisplayFlag(CMIVState::kFlagCytoOverlay, on);
    }
    HRESULT put_ShowCytofluorogramOverlay(BOOL on) override {
        return PutDisplayFlag(CMIVState::kFlagCytoOverlay, on);
    }
    HRESULT get_ShowCytofluorogram3D(BOOL* on) override { return GetDisplayFlag(CMIVState::kFlagCyto3D, on); }
    HRESULT put_ShowCytofluorogram3D(BOOL on) override { return PutDisplayFlag(CMIVState::kFlagCyto3D, on); }
    // Channel n is channel index n - 1.
    HRESULT EnableChannel(LONG channel, BOOL enable) override;
    HRESULT get_RenderingMethod(LONG* method) override;
    HRESULT put_RenderingMethod(LONG method) override;
    HRESULT get_CalculationMethod(LONG* method) override;
    HRESULT put_CalculationMethod(LONG method) override;
    HRESULT SelectImage(BSTR name) override;
    // No image object is handed out here.
    HRESULT get_Image(IDispatch** image) override;
    HRESULT get_SelectedFrame(LONG* frame) override;
    // Taken as it stands, without a refresh.
    HRESULT put_SelectedFrame(LONG frame) override;
    HRESULT SelectFirstFrame() override;
    HRESULT SelectLastFrame() override;
    HRESULT get_OptionOverlayMethod(LONG* method) override;
    HRESULT put_OptionOverlayMethod(LONG method) override;
    HRESULT get_OptionTopoMethod(LONG* method) override;
    HRESULT put_OptionTopoMethod(LONG method) override;
    HRESULT get_Option25DMethod(LONG* method) override;
    HRESULT put_Option25DMethod(LONG method) override;
    HRESULT get_Option3DProjectionType(LONG* type) override;
    HRESULT put_Option3DProjectionType(LONG type) override;
    // The quantification view writes its data into the file; without one the client gets an error.
    HRESULT ExportQuantificationData(BSTR fileName) override;
    HRESULT raw_SetQuantificationMethod(LONG method) override;
    // E_FAIL and null without a ROI-sets model.
    HRESULT get_ROISets(ROISets** sets) override;
    HRESULT Update() override;
    HRESULT Refresh() override;
    // E_FAIL and null without a quantification view.
    HRESULT get_Quantification(IDispatch** quantification) override;

private:
    bool BrowsesSections() const;
    friend class CViewerStrategyModel;

    void OnScanUpdate(const TM_SCN_Update& update);
    // Without a scanner model the scan is taken as unidirectional in y.
    static bool IsBidirectionalY();
    // The shown image's zoom as the scan engine displays it, kept in the display state.
    void UpdateZoomDisplayValue();
    void StartImage();
    // True when the update writes into the shown image or into one that is scanned with it.
    bool IsUpdateForViewer(const TM_SCN_Update& update);
    // Draws the scanned range; the chart follows at a readable pace, and at every frame the scan completes.
    void DrawPendingUpdate(CNDGenericRange& merged, bool frameComplete);
    // The quantification view follows the display state's method.
    void SyncQuantificationView();
    // The quantification measures anew what the calculation gave once it reported a change: new regions,
    // another image or new samples.
    void RemeasureAfterAReportedChange();
    // The context's measures count the frames the running scan has taken, or every frame without one.
    void FollowFramesTaken();
    // The image as the scan left it, measured whatever the window's calculation reports.
    void RemeasureTheWholeImage();
    // The profile's first region takes the shown image's context; a line goes across its middle the first
    // time, and again for an image of another size.
    void PlaceProfileLine();
    CNDMultiDimImage* GetMultiDimImage();
    void Unsubscribe();
    void InvalidateWindow(bool paintNow);
    int32_t GetChannelDimensionSize();
    static bool IsApplicationBusy();
    [[noreturn]] static void Fail(const CString& text, int32_t line);
    template <class Setting, class Value> void SetAndRefresh(Setting& setting, Value value) {
        setting = value;
        UpdateGUI();
    }
    bool RememberSnapShot(bool pane);
    // The item drawn into a new image of the experiment under a unique name after the base.
    bool RememberPrintItem(CPrintItem& item, const wchar_t* base, const wchar_t* comment);
    // The browsing predicates' common condition.
    bool CanBrowse() const;
    HRESULT GetDisplayFlag(uint32_t flag, BOOL* on) const;
    // Toggles the flag only when it differs from the wish, and then refreshes.
    HRESULT PutDisplayFlag(uint32_t flag, BOOL on);
    // A member's body whose CLErrorPtr becomes the application's error report.
    template <class Body> HRESULT Reported(Body&& body) {
        return AutomationCall([&] {
            body();
            return S_OK;
        });
    }

    CChannelLUTs m_luts;
    CImageSelector m_selector;
    // The regions of the images shown before the present one.
    CHiddenImageRegions m_hiddenRegions;
    CScanUpdateRegion m_updates;
    CMIVState m_state;
    // The state the panes were last computed with.
    CMIVState m_drawnState;
    CMIVContext m_context;
    CDBLUTSubset m_lutSubset;
    CModelROISets* m_roiSets = nullptr;
    CModelQuantificationViewer* m_quantificationView = nullptr;
    CPrintItem m_printItem{std::make_unique<CMirellPrintObjectViewer>(*this)};
    CViewerStrategyModel m_strategyModel{*this};
    // Goes first: its strategies compute with the members above.
    CMIVStrategySelector m_strategies;
    HWND m_viewWindow{};
    std::unique_ptr<CInteractor> m_interactor;
    // The window in scale-bar mode; a window that goes ends the mode with it.
    static inline CModelImageViewer* s_scaleBarViewer = nullptr;
    bool m_drawing = false;
    bool m_drawingEnabled = true;
    bool m_tracking = false;
    bool m_paneWindowsShown = true;
    bool m_subscribed = false;
    bool m_roiSubscribed = false;
    // The image size the profile line was laid for; none yet while zero.
    std::array<int64_t, 2> m_profileLineLaidFor{};
    CChoicesDuringScan m_choicesDuringScan;
    // Taken in this order: message, update, drawing.
    std::recursive_mutex m_messageLock;
    std::recursive_mutex m_updateLock;
    std::recursive_mutex m_drawingLock;
};
