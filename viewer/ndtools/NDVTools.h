#pragma once
// The N-dimensional viewer tools: a tool is a rectangle (its gallery partition) that draws the data of
// its context's current level into itself. The tool context creates the four tools here; the gallery
// tool of the regions of interest derives from the same base.

#include "viewer/ndtools/GalleryPartition.h"
#include "viewer/ndtools/ToolContext.h"

#include <string>
#include <vector>

class CDC;
class CIToolCtrl_Progress;
class CNDVToolAttachmentDataImage;

// The samples that changed: the first and the last changed position, one entry per dimension, x first.
struct CNDVChangedRegion {
    std::vector<int32_t> first;
    std::vector<int32_t> last;
};

// Program-wide drawing options: the reticle of the display preferences and the limit marker that the
// multi-image viewer switches.
void SetReticleShown(bool shown);
bool IsReticleShown();
void SetLimitMarkerShown(bool shown);
bool IsLimitMarkerShown();

class CNDVToolBase : public CNDVGalleryPartition {
public:
    CNDVToolBase() = default;

    virtual void DrawRegion(CDC& dc, const CNDVChangedRegion& region) = 0;
    virtual void Draw(CDC& dc, CIToolCtrl_Progress* progress) = 0;
    virtual bool AcceptsDimensionCount(int32_t count) const = 0;

    // Takes the context's current level rectangle as the tool's own; null clears the context.
    void SetContext(CNDVToolContext* context);
    CNDVToolContext* GetContext() const { return m_context; }
    // DrawRegion with a region, else Draw.
    void Render(CDC& dc, const CNDVChangedRegion* region, CIToolCtrl_Progress* progress);

    CNDVToolContextData* GetCurrentAttachments() const;
    CNDVToolContextGeneric* GetModifiers() const;
    const CNDVToolContextGeneric* GetImageAttachments() const;
    const CNDVToolContextGeneric* GetCollectionAttachments() const;
    CNDVToolAttachment* GetFirstAttachment() const;
    CNDVToolAttachmentDataImage* GetFirstImageAttachment() const;

    // Paints the rectangle (the tool's own when none) in the context's background colour.
    void FillBackground(CDC& dc, const RECT* rect = nullptr) const;
    void DrawFrame(CDC& dc, const RECT& rect) const;
    // Where an image goes in a cell: centred with its proportions kept, or the cell when the context
    // stretches.
    void FitImageRect(RECT& out, const RECT& cell, const RECT& imageRect) const;

protected:
    // Completes the progress when one is given.
    static void Complete(CIToolCtrl_Progress* progress);

    CNDVToolContext* m_context = nullptr;
};

class CNDVTool1DViewer : public CNDVToolBase {
public:
    void DrawRegion(CDC& dc, const CNDVChangedRegion& region) override;
    void Draw(CDC& dc, CIToolCtrl_Progress* progress) override;
    bool AcceptsDimensionCount(int32_t count) const override { return count == 1; }

private:
    // The line plot of the first image attachment; false when there is none to plot.
    bool Plot(CDC& dc);
};

class CNDVTool2DViewer : public CNDVToolBase {
public:
    // Raises std::invalid_argument for a region with fewer than two entries per array.
    void DrawRegion(CDC& dc, const CNDVChangedRegion& region) override;
    void Draw(CDC& dc, CIToolCtrl_Progress* progress) override;
    bool AcceptsDimensionCount(int32_t count) const override { return count == 2; }

    // The image through its table into its place in the cell, limited to the clip rectangle, with
    // the overlays; the place is then excluded from the clip region.
    void DrawImage(CDC& dc, CNDMultiDimImage* image, CNDAImage* lut, const RECT& cell, uint32_t overlays,
                   const std::wstring& label, const RECT* clip);
    // The update rectangle of a changed region for an image placed at disp.
    static RECT UpdateRect(const RECT& disp, const RECT& imageRect, const CNDVChangedRegion& region);
};

// Draws nothing: the 2.5-dimensional view.
class CNDVTool25DViewer : public CNDVToolBase {
public:
    void DrawRegion(CDC&, const CNDVChangedRegion&) override {}
    void Draw(CDC&, CIToolCtrl_Progress* progress) override { Complete(progress); }
    bool AcceptsDimensionCount(int32_t count) const override { return count == 25; }
};

// Draws nothing: the three-dimensional view.
class CNDVTool3DViewer : public CNDVToolBase {
public:
    void DrawRegion(CDC&, const CNDVChangedRegion&) override {}
    void Draw(CDC&, CIToolCtrl_Progress* progress) override { Complete(progress); }
    bool AcceptsDimensionCount(int32_t count) const override { return count == 3; }
};

// The overlays of a drawn image.
namespace NDVOverlays {
// Marks at a rounded physical spacing centred on disp; nothing for a zero or negative extent.
void DrawMeasurementGrid(CDC& dc, const CNDMultiDimImage& image, const RECT& disp);
// The spacing of the grid's marks for a physical extent; 0 for none.
double GridStep(double extent, int32_t decade);
void DrawLabel(CDC& dc, const RECT& disp, const std::wstring& label);
void DrawReticle(CDC& dc, const RECT& disp);
void DrawLimitMarker(CDC& dc, const RECT& disp, int32_t limitPosition, uint32_t imageWidth);
} // namespace NDVOverlays
