#pragma once
// The processing context of one image window: the stack of stages the strategies compute (each an
// image collection with its parallel collection of look-up tables), the panes that show the last
// stage, and what the strategies remember of the image shown. It is the window's critical section.

#include "Applications/core/CytofluorogramData.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/OwnedImage.h"
#include "platform/classlib/CString.h"
#include "render3d/core/MIVPane.h"
#include "render3d/core/MIVROISets.h"
#include "render3d/core/MIVState.h"
#include "render3d/core/MeshContext.h"
#include "viewer/ndtools/ToolContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CDC;

// The panes of a viewer, owned under the set's lock, and itself the pane that covers the whole viewer
// area, whose background shows between them.
class CMIVPaneSet : public CMIVPane {
public:
    CMIVPaneSet() : CMIVPane(CMIVPaneDescr{}) {}
    ~CMIVPaneSet() { RemoveAll(); }
    CMIVPaneSet(const CMIVPaneSet&) = delete;
    CMIVPaneSet& operator=(const CMIVPaneSet&) = delete;

    void Add(std::unique_ptr<CMIVPane> pane);
    // Deletes the panes, the last first.
    void RemoveAll();
    int32_t GetCount() const;
    // Null outside the panes.
    CMIVPane* GetAt(int32_t index) const;
    // -1 for a pane the set does not hold.
    int32_t IndexOf(const CMIVPane* pane) const;
    // Fills the set's rectangle with the colour around every pane's frame (the inner rectangle, grown by
    // 2 for the current pane); nothing when printing.
    void DrawBackground(CDC& dc, int32_t currentPane, COLORREF background) const;

private:
    mutable std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<CMIVPane>> m_panes;
};

class CMIVContext {
public:
    // The line ROI of the profile set and, with the viewer layer's dial creator, the rotation
    // indicator come with the ROI sets.
    CMIVContext() = default;
    CMIVContext(const CMIVContext&) = delete;
    CMIVContext& operator=(const CMIVContext&) = delete;

    struct SStage {
        CNDImageCollection images;
        CNDImageCollection luts;
        // The images the stage made itself, destroyed with it.
        std::vector<OwnedImage> owned;
    };

    // A critical section of the recursive kind.
    void lock() { m_lock.lock(); }
    void unlock() { m_lock.unlock(); }
    bool try_lock() { return m_lock.try_lock(); }

    int32_t GetPaneCount() const { return m_paneSet.GetCount(); }
    // Panes of default description, for a window whose strategy has not built its own yet.
    void SetPaneCount(int32_t count);
    bool IsValidPaneIndex(int32_t index) const { return index >= 0 && index < GetPaneCount(); }
    // std::invalid_argument outside the panes.
    CMIVPane& GetPane(int32_t index);
    // The panes become this context's; the identifiers follow the pane indices.
    void SetPanes(std::vector<std::unique_ptr<CMIVPane>> panes);
    // Plain panes of the descriptions, their rectangles empty.
    void SetPaneDescrs(const std::vector<CMIVPaneDescr>& descrs);
    // The panes' identifiers in the order the event manager steps through them: the pane indices
    // unless a strategy gives its own.
    const std::vector<int32_t>& GetPaneIds() const { return m_paneIds; }
    void SetPaneIds(std::vector<int32_t> ids) { m_paneIds = std::move(ids); }
    // The identifier's position in the list, which the caller makes the current pane; -1 when the
    // list lacks it. Marks the context changed.
    int32_t SelectPaneById(int32_t id);
    const RECT& GetPaneSetRect() const { return m_paneSet.GetRect(); }
    void SetPaneSetRect(const RECT& rect) { m_paneSet.SetRect(rect); }
    RECT GetPaneSetInnerRect() const { return m_paneSet.GetInnerRect(); }
    CMIVPaneSet& GetPaneSet() { return m_paneSet; }
    // Null while the current index is outside the panes held.
    CMIVPane* GetCurrentPane() const { return m_paneSet.GetAt(m_currentPane); }
    int32_t GetCurrentPaneIndex() const { return m_currentPane; }
    // Makes the pane current, or none (-1) for a pane the set does not hold; marks the context changed.
    void SelectPane(const CMIVPane* pane);

    // What the strategies note of the viewer's document and how they show it.
    int32_t GetDocumentKind() const { return m_documentKind; }
    void SetDocumentKind(int32_t kind) { m_documentKind = kind; }
    // 1, 2 or 4.
    int32_t GetViewMode() const { return m_viewMode; }
    void SetViewMode(int32_t mode) { m_viewMode = mode; }
    bool GetOrthoMode() const { return m_orthoMode; }
    void SetOrthoMode(bool ortho) { m_orthoMode = ortho; }
    // Eight words whose meaning is the strategies'.
    using ViewExtent = std::array<int32_t, 8>;
    const ViewExtent& GetViewExtent() const { return m_viewExtent; }
    void SetViewExtent(const ViewExtent& extent) { m_viewExtent = extent; }

    // The data of the current stage for the image tools: with -1 the stage as a whole (its one image
    // and table when it holds one), else its member at the index with its table.
    CNDVToolContext& GetToolContext(int32_t index) {
        PrepareToolContext(index);
        return m_toolContext;
    }
    void PrepareToolContext(int32_t index);

    // Stages: 0 is the input; the current stage is the last pushed. Without a stage both are null.
    int32_t GetStageCount() const { return int32_t(m_stages.size()); }
    SStage* GetCurrentStage() { return m_stages.empty() ? nullptr : m_stages.back().get(); }
    // std::invalid_argument outside the stages.
    SStage& GetStage(int32_t index);
    CNDImageCollection* GetCurrentStageInput() {
        return m_stages.empty() ? nullptr : &m_stages.back()->images;
    }
    CNDImageCollection* GetCurrentStageLUTs() { return m_stages.empty() ? nullptr : &m_stages.back()->luts; }
    // The images split by channel (stage 1); null while the stages do not reach it.
    CNDImageCollection* GetStage1Collection() { return GetStageCount() > 1 ? &m_stages[1]->images : nullptr; }
    // The colour tables of the current stage, one per channel; null without a stage.
    CNDImageCollection* GetLUTCollection() { return GetCurrentStageLUTs(); }
    // The analysed images and their look-up tables (stage 3); null while the stages do not reach it.
    CNDImageCollection* GetStage3Collection() { return GetStageCount() > 3 ? &m_stages[3]->images : nullptr; }
    CNDImageCollection* GetStage3Item() { return GetStageCount() > 3 ? &m_stages[3]->luts : nullptr; }
    void PushStage(std::unique_ptr<SStage> stage) { m_stages.push_back(std::move(stage)); }
    // Destroys the last stage and what it made.
    void DropLastStage();
    // Keeps an image its owner gives up as long as the first stage that shows it lives; one no stage
    // shows is destroyed at once.
    void HandOver(OwnedImage image);

    // Made on first use; every reset discards it with its grids, meshes and isolines.
    C3DMeshContext& GetMeshContext() {
        if (!m_meshContext)
            m_meshContext = std::make_unique<C3DMeshContext>();
        return *m_meshContext;
    }
    bool HasMeshContext() const { return m_meshContext != nullptr; }

    // Drops every stage and pane and forgets what was computed, and marks the context changed; the
    // colours, the ROI sets and the pane set's rectangle stay: the window is no other size for it.
    void Reset();

    // The window's ROI sets, made on first use and kept as long as the context; the profile set then
    // holds the viewer's white line ROI, the scan-field direction set the rotation indicator.
    CMIVROISets& GetROISets();
    // Null outside the sets.
    CMIVROISet* GetROISet(int32_t index) { return GetROISets().GetSet(index); }

    // The scan-rotation dial is the viewer layer's: it installs the creator of the dial a context
    // embeds. Without one a context has no dial.
    using RotationIndicatorCreator = std::function<std::unique_ptr<CROI>(CMIVContext&)>;
    static void SetRotationIndicatorCreator(RotationIndicatorCreator creator);
    // A new copy of the embedded dial becomes the only ROI of the scan-field direction set.
    void RenewRotationIndicator();
    // The embedded dial, made on the first renewal; null before.
    CROI* GetRotationIndicator() const { return m_rotationIndicator.get(); }

    uint32_t GetImageCheckSum() const { return m_imageCheckSum; }
    void SetImageCheckSum(uint32_t checkSum) { m_imageCheckSum = checkSum; }
    int32_t GetChannelCount() const { return m_channelCount; }
    void SetChannelCount(int32_t count) { m_channelCount = count; }
    int32_t GetFrameCount() const { return m_frameCount; }
    void SetFrameCount(int32_t count) {
        m_frameCount = count;
        m_changed = true;
    }
    // The frames of the shown image that a scan writing it has taken whole, in the order it takes them;
    // none while no scan writes it. A measure over the image's frames counts only these: the others
    // hold no samples yet.
    std::optional<int32_t> GetFramesTaken() const { return m_framesTaken; }
    void SetFramesTaken(std::optional<int32_t> frames) { m_framesTaken = frames; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    // Where the shown section lies in the image ("z=2.000 µm"); the tools draw it as the panes' label.
    const CString& GetPositionText() const { return m_positionText; }
    void SetPositionText(const CString& text) { m_positionText = text; }
    // 1 lets every pane stretch its image to fill it, 0 keeps the image's proportions.
    uint8_t GetStretchToFill() const { return m_stretchToFill; }
    void SetStretchToFill(uint8_t stretch) { m_stretchToFill = stretch; }
    COLORREF GetBackgroundColorRef() const { return m_background; }
    COLORREF GetForegroundColorRef() const { return m_foreground; }
    void SetColors(COLORREF background, COLORREF foreground) {
        m_background = background;
        m_foreground = foreground;
    }
    // The grid and coordinate bits of the viewer's state the strategy lets the panes draw.
    uint32_t GetDecorationFlags() const { return m_decorationFlags; }
    void SetDecorationFlags(uint32_t flags) { m_decorationFlags = flags; }
    // The decorations as the image tools' overlay flags.
    uint32_t GetOverlayFlagsToDraw() const;

    // The inputs and the cache of the cytofluorogram computations, made on first use and made anew
    // when the record no longer carries its stamp; a reset discards it.
    SCytofluorogramData& GetCytofluorogramData() {
        if (!m_cytofluorogramData || !m_cytofluorogramData->IsValid())
            m_cytofluorogramData = std::make_unique<SCytofluorogramData>();
        return *m_cytofluorogramData;
    }
    CBLOBCache& GetBLOBCache() { return GetCytofluorogramData().GetCache(); }

    // Both 0 while no cytofluorogram was computed.
    void GetCytoFreqDataRange(int32_t& lower, int32_t& upper) const {
        lower = m_cytoLower;
        upper = m_cytoUpper;
    }
    void SetCytoFreqDataRange(int32_t lower, int32_t upper) {
        m_cytoLower = lower;
        m_cytoUpper = upper;
    }
    // The frequency scale the computed cytofluorogram suggests; 0 while none was computed.
    int32_t GetCytoFreqDataScale() const { return m_cytoScale; }
    void SetCytoFreqDataScale(int32_t scale) { m_cytoScale = scale; }

private:
    void CreateLineROI();

    std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<SStage>> m_stages;
    std::vector<int32_t> m_paneIds;
    std::unique_ptr<C3DMeshContext> m_meshContext;
    CMIVPaneSet m_paneSet;
    int32_t m_currentPane = 0;
    int32_t m_documentKind = 0;
    int32_t m_viewMode = 0;
    bool m_orthoMode = false;
    ViewExtent m_viewExtent{};
    CNDVToolContext m_toolContext;
    std::vector<std::unique_ptr<CNDVToolAttachment>> m_toolAttachments;
    uint32_t m_imageCheckSum = 0;
    int32_t m_channelCount = 0;
    int32_t m_frameCount = 0;
    std::optional<int32_t> m_framesTaken;
    bool m_changed = false;
    CString m_positionText;
    uint8_t m_stretchToFill = 0;
    COLORREF m_background = 0x101010;
    COLORREF m_foreground = 0xFFFFFF;
    uint32_t m_decorationFlags = 0;
    int32_t m_cytoLower = 0;
    int32_t m_cytoUpper = 0;
    int32_t m_cytoScale = 0;
    std::unique_ptr<SCytofluorogramData> m_cytofluorogramData;
    std::unique_ptr<CMIVROISets> m_roiSets;
    std::unique_ptr<CROI> m_rotationIndicator;
};
