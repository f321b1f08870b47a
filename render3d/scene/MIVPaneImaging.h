#pragma once
// The pane that shows image data: the 2-D picture of its channel, overlay or ratio through the
// context's 2-D viewer tool, or a 3-D picture (the 2.5-D mesh or isolines of the mesh context, the
// volume, the 3-D cytofluorogram) rendered by the scene processor into the pane's hidden window, or when
// printing into a bitmap stretched onto the pane; or the 2-D cytofluorograms of its channels.

#include "foundation/gui/DisplayBuffer.h"
#include "render3d/core/CytofluorogramArranger.h"
#include "render3d/core/MIVPane.h"
#include "roi/core/ROI.h"
#include "roi/interaction/NDVToolGalleryViewer.h"
#include "viewer/ndtools/ToolContext.h"

#include <memory>
#include <vector>

class C3DFrame;
class C3DNode;
class C3DFrameIsolines;
class C3DSceneProcessor;
class CNDImageCollection;
class CROIContext;
struct SAuxiliaryViewModes;
class CNDMultiDimImage;

class CMIVPaneImaging : public CMIVPane {
public:
    explicit CMIVPaneImaging(const CMIVPaneDescr& descr);
    ~CMIVPaneImaging() override;

    // Imaging panes of all viewers draw one at a time, under the pane's lock and the context's.
    void Draw(const CNDGenericRange* updateRange, CIToolCtrl_Progress* progress) override;
    // After a draw for a scan's update, the part of the window it changed; empty otherwise.
    const RECT& GetChangedRect() const { return m_changedRect; }
    // The ROI set the pane is given to show and edit.
    using CMIVPane::GetAuxiliaryViewKind;
    // The ROI set and quantification view the modes, the state and the pane's picture pick: the modes of
    // the application, the hardware and the scanner first, then the cytofluorogram panes, the mask and
    // the quantification.
    EROISet GetAuxiliaryViewKind(const SAuxiliaryViewModes& modes) const;
    // The ROI context of the pane's image as the pane shows it, and where it lies (when asked); false
    // without an image or while the pane has no extent.
    bool PrepareROIContext(CROIContext& roiContext, RECT* display = nullptr) const;
    // The same for the plane under the point: each plane of a gallery shows the whole image plane, so
    // that a region drawn on one is measured against that plane's place (the first plane's where the
    // point is on none).
    bool PrepareROIContextAt(CROIContext& roiContext, POINT point) const;
    // Rendered through the 3-D renderer: 2½-D, 3-D or the 3-D cytofluorogram.
    bool Is3D() const;
    // The bitmap a 3-D pane of the size is printed through: at most 2000 pixels a side and 3,000,000
    // in all, in the pane's proportions.
    static SIZE PrintBitmapSize(int32_t width, int32_t height);
    // The root of the 3-D scene, whose frames are found by name; null before the first 3-D draw built
    // one.
    C3DNode* GetSceneRoot() const;
    // The strips of channel histograms the 2-D cytofluorograms show beside their tiles; not owned, null
    // for none.
    void SetCytofluorogramHistograms(CNDImageCollection* histograms) { m_histograms = histograms; }

private:
    struct SScene;

    void Draw2D(CDC& dc, const CNDGenericRange* updateRange);
    // Off-screen drawing keeps interaction, ROI editing and grids free of flicker; paper needs none.
    bool UsesDisplayBuffer(const CDC& dc) const;
    // The pane's ROI set over its picture, the view extent's frame, the axes while the view moves.
    void DrawROIs(CDC& dc, const CNDMultiDimImage* image, const RECT& picture);
    void DrawScaleBar(CDC& dc, const CNDMultiDimImage* image);
    // The labels the regions drew tell the check of texts a person cannot read where they were painted
    // on the screen.
    void RecordLabels(const CDC& dc) const;
    // The lines through the section position on the orthogonal sections.
    void DrawOrthoCross(CDC& dc);
    // False for a pane without collections of diagrams and tables.
    bool DrawCytofluorogram2D(CDC& dc, const CNDGenericRange* updateRange);
    // The mask's regions over every tile, while the mask is shown.
    void DrawCytofluorogramMasks(CDC& dc, CNDImageCollection& luts);
    void Draw3D(CDC& dc);
    // Builds the scene on the first 3-D draw and brings it up to the state on every one; false, with
    // no scene, while the context holds no data for the volume or cytofluorogram frames yet.
    bool BuildScene(bool printing);
    // The mesh context's mesh of the pane, and the axes of its grid.
    void BuildMesh(SScene& scene, int32_t index);
    // A frame over the pane's grid; its builder joins on first use. Null without a grid.
    std::unique_ptr<C3DFrameIsolines> CreateIsolines(int32_t index);
    // The coarse volume of the source shown while the view turns and the shown image otherwise.
    bool BuildVolume(SScene& scene, int32_t index);
    // The frequency cloud of the cytofluorogram cache; false while the cache holds none.
    bool BuildCytofluorogram3D(SScene& scene);
    void UpdateScene(bool printing);
    // The mesh or the isolines as the 2.5-D method asks, with the state's options; the height scale
    // a frame starts with becomes the state's while the state knows none.
    void Update25D(SScene& scene, CMIVState& state);
    void Render(C3DSceneProcessor& processor, COLORREF background);

    CNDVToolContext m_toolContext;
    // Draws an image of more than two dimensions as a gallery of its planes.
    CNDVToolGalleryViewer m_gallery;
    CDisplayBuffer m_displayBuffer;
    CCytofluorogramArranger m_arranger;
    CNDImageCollection* m_histograms = nullptr;
    RECT m_changedRect{0, 0, 0, 0};
    // The labels the regions drew in the pane's last drawing.
    std::vector<SROILabel> m_drawnLabels;
    std::unique_ptr<SScene> m_scene;
    std::unique_ptr<C3DSceneProcessor> m_windowProcessor;
    int32_t m_viewportWidth = 0;
    int32_t m_viewportHeight = 0;
};

// Every imaging pane of the context takes the ROI set the modes pick for it now; other panes keep theirs.
void AssignROISets(CMIVContext& context, const SAuxiliaryViewModes& modes);
