#pragma once
// A region of interest: the user object over a point set. It adds a name, a number and colours, fill,
// pen and label settings, the image context its coordinates are given in and the one its shape was
// last adapted to, an optional real-world size and position that keep the shape at its physical place
// when the image geometry changes, the XML attachments of other subsystems, and the handles, hit tests
// and drawing that the interaction tools use. One thread at a time.

#include "foundation/LValidObject.h"
#include "foundation/NamedObject.h"
#include "foundation/Quantity.h"
#include "platform/Cursors.h"
#include "platform/wintypes.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROIContext.h"
#include "store/base/XML_DOMNode.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDC;
class CArchive;
namespace KetraVessamo {
class CVeskAttachment;
}

// A region's label as drawn: its text and its place in display pixels, its edge included.
struct SROILabel {
    std::wstring text;
    RECT place{};
};

// The default colour of a ROI number: hue ((37 n) mod 100) * 360 / 100 at full saturation and value.
COLORREF ROIColourOfNumber(int32_t number);

class CROI : public CNamedObject, public CLValidObject<0> {
public:
    enum EHit { kHitNothing = 0, kHitHandle = 1, kHitBody = 2 };
    enum EFillMode { kFillHollow = 0, kFillSolid = 1, kFillHatched = 2 };
    enum EHandleMode { kHandlesFrame = 1, kHandlesVertices = 2 };
    static constexpr const char16_t* kApplication = u"Quorvel";

    CROI();
    // From a "ROI" element; without "ROIDATA" the ROI stays empty.
    explicit CROI(const KetraVessamo::CXML_DOMNode& roiElement);
    CROI(const CROI&) = delete;
    CROI& operator=(const CROI&) = delete;
    ~CROI() override;

    CString GetDefaultBaseName() const override { return GetTypeName(); }

    // Identity and copies.
    virtual CString GetTypeName() const { return L"ROI"; }
    // Null when the copy fails.
    virtual std::unique_ptr<CROI> Clone() const;
    virtual bool CopyTo(CROI& target) const;
    // One new ROI per contour.
    virtual std::vector<std::unique_ptr<CROI>> SplitIntoContours() const;
    virtual bool IsRegularROI() const { return true; }

    // Changes of the shape transformation; the non-editable axis keeps its neutral value.
    virtual void Scale(const double* factors, const double* fixedPoint);
    virtual void Rotate(const double* delta);
    virtual void Translate(const double* delta);
    virtual void SetSize(const double* size);
    virtual CLVectorD GetSize() const;
    virtual void SetRotation(const double* rotation);
    virtual void SetTranslation(const double* position);
    virtual CLVectorD GetTranslation() const;
    virtual CLVectorD GetRotation() const;
    virtual bool CanMove() const { return true; }
    virtual bool CanScale() const { return true; }
    virtual bool CanRotate() const { return true; }

    // Hit tests take ROI coordinates.
    virtual int HitTest(int& handle, SROIPoint point, bool enabled);
    virtual int HitTestHandle(SROIPoint point);
    virtual bool HitTestOutline(const SROIRect& rect);
    virtual bool IntersectsRectEdges(const SROIRect& rect);
    virtual int GetDefaultDimension() const { return 2; }
    // Unchanged without a point set.
    virtual void GetBoundingBox(SROIRect& box) const;
    virtual void GetLastBoundingBox(SROIRect& box) const { box = m_lastBoundingBox; }
    // Keeps the current bounding box as the last one, where an edit starts from.
    void StoreBoundingBox() { GetBoundingBox(m_lastBoundingBox); }

    // Handles.
    virtual int GetHandleCount() const;
    virtual void GetHandlePosition(int index, SROIPoint& position) const;
    virtual int GetShapeHandleCount() const;
    virtual const double* GetShapeHandles() const;
    virtual void GetShapeHandle(int index, double* point) const;
    // One of IDC_SIZEWE, IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE.
    virtual int GetHandleCursor(int index, bool perpendicular) const;

    // Drawing.
    virtual void Draw(CDC& dc);
    // Draws it with a scale bar's label clear of the places taken on the display, where there is room,
    // and takes the label's place too.
    void DrawClearOf(CDC& dc, std::vector<RECT>& taken);
    // A scale bar's line with its end markers on the display.
    RECT DrawnScaleBarBand() const;
    virtual void DrawHandles(CDC& dc, int style, int first, int step);
    virtual void DrawOutlineInverted(CDC& dc);
    virtual void DrawTracker(CDC& dc);
    virtual bool IsVisible() const { return m_shown; }
    virtual bool IsInside(CROI& other);
    virtual bool SetVisible(bool shown) { return m_shown = shown; }
    virtual bool IsSpecial() const { return false; }

    CPointSet* GetPointSet() const { return m_pointSet.get(); }
    void SetPointSet(std::unique_ptr<CPointSet> pointSet) { m_pointSet = std::move(pointSet); }
    // Only with a point set.
    void SetName(const CString& name);
    void SetNumber(LONG number, bool rename);
    CString GetDefaultLabel() const;
    COLORREF SetColour(COLORREF colour) { return m_outlineColour = colour; }
    COLORREF GetColour() const { return m_outlineColour; }
    void UpdateColourFromNumber();
    void SetFont(const LOGFONTW& font) { m_font = font; }
    LOGFONTW GetFont() const { return m_font; }

    // Contexts and real-world geometry.
    CROIContext GetContext() const { return m_context; }
    const CROIContext& GetReferenceContext() const { return m_referenceContext; }
    void SetContext(const CROIContext& context, bool realWorldCheck);
    void SetRealWorldSize(double x, double y);
    void SetRealWorldPosition(double x, double y);
    SROIPoint GetRealWorldSize() const { return m_realWorldSize; }
    SROIPoint GetRealWorldPosition() const { return m_realWorldPosition; }
    bool IsRealWorldValid() const { return m_realWorldValid; }
    void EnableRealWorldSize(bool on);
    void EnableRealWorldPosition(bool on);
    bool IsRealWorldSizeOn() const { return m_realWorldSizeOn; }
    bool IsRealWorldPositionOn() const { return m_realWorldPositionOn; }
    void LockContext(bool locked) { m_contextLocked = locked; }
    // The real-world position lies in the context's field.
    bool FitsContext(const CROIContext& context) const;
    int GetShapeDimension() const;
    // The bounding box in display pixels, widened by 6.
    RECT GetDisplayRect(bool stored) const;
    SROIPoint GetCentre() const;
    void CentreRotation();
    // The vertices of the contour in display pixels; the count stays as it was past the last contour.
    POINT* GetDisplayPoints(int contour, int& count);
    double GetMeasureInPixels(double scaleX, double scaleY) const;
    CQuantity GetMeasure();
    // The length of the outline's part on the context's image, as the profile along it measures it; the
    // measure where the image has no size in pixels or x and y are not both lengths.
    CQuantity GetMeasureOnImage();
    // The area the closed contours enclose, holes taken off; lines and points enclose none. In pixels
    // scaled per axis, or in square micrometres of the context (0 without its pixel size, or when x and
    // y are not both lengths).
    double GetAreaInPixels(double scaleX, double scaleY) const;
    double GetArea() const;
    void GetLineExtent(double& x, double& y);
    // Null when skipped or a pitch is below 2.
    std::unique_ptr<CROI> CreateStripes(bool skip, double rowPitch, double rowWidth, double columnPitch,
                                        double columnWidth) const;
    void DerivedRealWorldFromShape();

    // Vertices counted over all contours.
    int GetContourCount() const;
    int GetVertexCount() const;
    int GetContourOfVertex(int index) const;
    SROIPoint GetVertex(int index) const;
    void SetVertex(int index, SROIPoint value);
    void RemoveVertex(int index);
    void SetInvertedOnClosedContours(bool inverted);
    bool AllContoursClosed() const;
    bool NoContourClosed() const;
    bool AllContoursInverted() const;
    bool AnyContourNotInverted() const;
    bool IsXTSquare() const;
    void NormalizeContours();
    uint32_t GetChecksum() const { return m_pointSet ? m_pointSet->GetChecksum() : 0; }
    bool IsHandleActive(int index) const;
    SROIRect GetHandleRect(int index, bool large) const;
    void GetScaleFactors(const double* from, const double* to, const double* anchor, double* factors) const;
    void GetRotationAngle(const double* from, const double* to, double& angle) const;
    SROIPoint PointFromDisplay(SROIPoint point) const { return m_context.FromDisplay(point); }
    SROIRect RectToDisplay(const SROIRect& rect) const { return m_context.RectToDisplay(rect); }
    SROIRect RectFromDisplay(const SROIRect& rect) const { return m_context.RectFromDisplay(rect); }

    // Labels.
    POINT GetLabelPosition(const POINT* points, int count) const;
    void DrawLabel(CDC& dc, POINT anchor, std::vector<RECT>& taken);
    // The label the last drawing drew; no text when it drew none.
    const SROILabel& GetDrawnLabel() const { return m_drawnLabel; }
    // How many decimals the label shows of the value: 0 to 2.
    static int LabelDecimals(double value);
    // The display height a horizontal scale bar takes from the top of its end markers to the bottom of
    // its label under it, in its font.
    int DrawnScaleBarHeight() const;

    // Attachments: "Attachment" elements with a "Name" and an "Application".
    KetraVessamo::CXML_DOMNode FindAttachmentNode(const KetraVessamo::CVeskString& name,
                                                  const KetraVessamo::CVeskString& application) const;
    bool HasAttachment(const KetraVessamo::CVeskString& name,
                       const KetraVessamo::CVeskString& application) const;
    bool GetAttachment(KetraVessamo::CVeskAttachment& attachment) const;
    bool SetAttachment(const KetraVessamo::CVeskAttachment& attachment, bool replace);
    bool RemoveAttachments(const KetraVessamo::CVeskString& application);
    const KetraVessamo::CXML_DOMNode& GetAttachmentList() const { return m_attachments; }

    // The "ROI" element, in a document of its own.
    KetraVessamo::CXML_DOMNode ToXML(bool withAttachments) const;
    // Every field but the shape and attachments, which travel as the XML form.
    void SerializeSettings(CArchive& archive);

    // Settings read and written as they stand.
    bool m_lineFlag = false;
    bool m_labelFlag = false;
    bool m_xEditable = true;
    bool m_yEditable = true;
    bool m_scaleBar = false;
    bool m_scaleBarTicks = true;
    int32_t m_fillMode = kFillHollow;
    int32_t m_penMode = 1;
    int32_t m_hatchStyle = 4;
    int32_t m_lineWidth = 2;
    int32_t m_penStyle = 0;
    bool m_opaqueBackground = true;
    COLORREF m_fillColour = 0x808080;
    COLORREF m_hatchColour = 0x0000FF;
    int32_t m_handleMode = kHandlesFrame;

private:
    void ReadXML(const KetraVessamo::CXML_DOMNode& roiElement);
    CPSTransformation Transformation() const;
    void StoreTransformation(const CPSTransformation& transformation);
    void ApplyRealWorldPosition();
    void ApplyRealWorldSize();
    void DeriveRealWorldPosition();
    void DeriveRealWorldSize();
    // Changes a copy of the placement by the values, of which an axis that is not editable gets the
    // neutral value, and stores it.
    template <typename Change> void EditPlacement(const double* values, double neutral, Change change);
    // The contour holding the global vertex index, and the index within it; null past the end.
    CPSRepContour* ContourOfVertex(int& index) const;
    SROIPoint DisplayOf(SROIPoint point) const;
    // Where the label of that size goes so that it is whole on the part of the image in sight, or in the
    // pane where that is too small; a scale bar's label clear of its bar, and of the places taken where
    // there is room.
    POINT LabelPlaceInSight(const CDC& dc, POINT anchor, SIZE extent, const std::vector<RECT>& taken) const;
    // A scale bar's ends on the display: the first two points of its contour.
    std::pair<SROIPoint, SROIPoint> BarEnds(CPSRepContour& contour) const;
    // The width the outline is drawn with: 1 for ROIs small on the display.
    int DrawnLineWidth() const;
    void DrawScaleBarTicks(CDC& dc, CPSRepContour& contour) const;
    // The contour's outline, its ticks or its point's mark, wider, in the colour that sets the region's
    // colour off from the image under it.
    void DrawOutlineEdge(CDC& dc, CPSRepContour& contour, const POINT* points, int count, int width) const;
    // Where the mark of the contour's point goes on the display.
    POINT PointMarkPlace(CPSRepContour& contour) const;
    SROIRect DisplayTestRect(SROIPoint point, double inflate) const;

    std::unique_ptr<CPointSet> m_pointSet;
    KetraVessamo::CXML_DOMNode m_attachments;
    bool m_shown = true;
    SROIPoint m_realWorldSize;
    SROIPoint m_realWorldPosition;
    bool m_realWorldValid = true;
    bool m_realWorldPositionOn = true;
    bool m_realWorldSizeOn = true;
    bool m_contextLocked = false;
    CROIContext m_context;
    CROIContext m_referenceContext;
    COLORREF m_outlineColour = 0xFFFFFF;
    LOGFONTW m_font;
    SROIRect m_lastBoundingBox;
    SROILabel m_drawnLabel;
    std::vector<POINT> m_displayPoints;
    mutable std::vector<double> m_handleCache;
    mutable uint32_t m_handleStamp = 0;
    mutable bool m_handleCacheFilled = false;
};
