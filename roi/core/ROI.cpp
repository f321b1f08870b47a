/*
 * Joins one point set with drawing style, an image context, real-world geometry, handles, hit
 * tests and an XML list of attachments. Shape edits take a copy of the point set's transformation,
 * change it and store it back. Position and size exist twice, in pixels inside that transformation
 * and in real-world units in members: shape edits derive the real-world values from the pixels,
 * while the real-world setters and a new context can go the other way. Contour queries go through
 * the point set's getters, which may derive contours, so even const methods here can change the
 * point set.
 */
#include "roi/core/ROI.h"

#include "roi/core/ContourOutline.h"
#include "roi/core/PSRepParametric.h"
#include "store/base/XML_DOMDocument.h"
#include "store/client/VeskAttachment.h"
#include "viewer/core/DoubleRect.h"
#include "viewer/core/HSVToRGB.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using KetraVessamo::CVeskString;

namespace {

KetraVessamo::CXML_DOMNode NewAttachmentList() {
    KetraVessamo::CXML_DOMDocument document;
    return KetraVessamo::CXML_DOMNode(document, KetraVessamo::NODE_ELEMENT, u"ATTACHMENT_LIST");
}

LOGFONTW LabelFont() {
    LOGFONTW font{};
    font.lfHeight = -11;
    font.lfWeight = 100;
    font.lfCharSet = 1;
    font.lfOutPrecision = 2;
    font.lfClipPrecision = 1;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 2;
    const std::wstring face = L"ARIAL";
    // Copies five letters without a terminator; the zeroes from the initialisation of font end the
    // string.
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
}

double Span(const CQuantityRange& range) {
    return range.GetSpan().GetValue();
}

bool SpansNonZero(const CROIContext& context) {
    return Span(context.xRange) != 0.0 && Span(context.yRange) != 0.0;
}

// A null name matches any name, which is how RemoveAttachments takes everything of one
// application.
bool IsAttachment(const KetraVessamo::CXML_DOMNode& node, const CVeskString* name,
                  const CVeskString& application) {
    if (node.GetNodeType() != KetraVessamo::NODE_ELEMENT || node.GetName() != u"Attachment")
        return false;
    CVeskString nodeName, nodeApplication;
    node.GetAttribute(u"Name", nodeName);
    node.GetAttribute(u"Application", nodeApplication);
    return nodeApplication == application && (!name || nodeName == *name);
}

} // namespace

// Steps the hue by 37 percent of the circle, so neighbouring numbers get clearly different
// colours: 1 gives 133 degrees, 2 gives 266 and 3 gives 39. As 37 and 100 share no factor, the
// hues repeat only after 100 numbers.
COLORREF ROIColourOfNumber(int32_t number) {
    const int32_t hue = ((37 * number) % 100) * 360 / 100;
    BYTE red = 0, green = 0, blue = 0;
    HSVToRGB(red, green, blue, hue, 100, 100, 359, 100, 255);
    return RGB(red, green, blue);
}

CROI::CROI() : m_attachments(NewAttachmentList()), m_font(LabelFont()) {}

// Delegates first, so that ReadXML starts from an object that already has its attachment list and
// font.
CROI::CROI(const KetraVessamo::CXML_DOMNode& roiElement) : CROI() {
    ReadXML(roiElement);
}

CROI::~CROI() {
    RemoveAttachments(kApplication);
}

std::unique_ptr<CROI> CROI::Clone() const {
    auto clone = std::make_unique<CROI>();
    if (!CopyTo(*clone))
        return nullptr;
    return clone;
}

// target must be another object, because its point set is dropped before the source is read. If
// cloning the point set fails, target is left without one and the fields below keep their old
// values.
bool CROI::CopyTo(CROI& target) const {
    CNamedObject::CopyTo(target);
    target.m_pointSet.reset();
    if (m_pointSet) {
        target.m_pointSet = m_pointSet->Clone();
        if (!target.m_pointSet)
            return false;
    }
    target.RemoveAttachments(kApplication);
    target.m_attachments = m_attachments.CopyNode();
    // Must follow the cloning of the point set, since SetName and SetNumber do nothing without
    // one. The point set's own number takes precedence over the one in the base class.
    target.SetName(GetName());
    target.SetNumber(m_pointSet ? m_pointSet->GetNumber() : GetNumber(), true);
    target.m_shown = m_shown;
    target.m_fillMode = m_fillMode;
    target.m_penMode = m_penMode;
    target.m_hatchStyle = m_hatchStyle;
    target.m_lineWidth = m_lineWidth;
    target.m_penStyle = m_penStyle;
    target.m_opaqueBackground = m_opaqueBackground;
    target.m_fillColour = m_fillColour;
    target.m_hatchColour = m_hatchColour;
    target.m_outlineColour = m_outlineColour;
    target.m_lastBoundingBox = m_lastBoundingBox;
    target.m_handleMode = m_handleMode;
    target.m_labelFlag = m_labelFlag;
    target.m_lineFlag = m_lineFlag;
    target.m_scaleBar = m_scaleBar;
    target.m_scaleBarTicks = m_scaleBarTicks;
    target.m_xEditable = m_xEditable;
    target.m_yEditable = m_yEditable;
    target.m_context = m_context;
    target.m_referenceContext = m_referenceContext;
    target.m_realWorldSize = m_realWorldSize;
    target.m_realWorldPosition = m_realWorldPosition;
    target.m_realWorldValid = m_realWorldValid;
    target.m_realWorldPositionOn = m_realWorldPositionOn;
    target.m_realWorldSizeOn = m_realWorldSizeOn;
    target.m_contextLocked = m_contextLocked;
    target.m_font = m_font;
    return true;
}

// Clones the whole object for its style and attachments, then swaps the geometry for a single
// contour. A contour that cannot be cloned is skipped, so the result may be shorter than the
// contour count.
std::vector<std::unique_ptr<CROI>> CROI::SplitIntoContours() const {
    std::vector<std::unique_ptr<CROI>> parts;
    for (int i = 0; i < GetContourCount(); ++i) {
        std::unique_ptr<CROI> part = Clone();
        TPSRepPtr<CPSRepresentation> contour = m_pointSet->GetContour(i)->Clone();
        if (!part || !contour)
            continue;
        part->m_pointSet->RemoveAllRepresentations();
        part->m_pointSet->AddRepresentation(std::move(contour));
        // The clone still has the rotation centre of the whole shape; this moves it to the middle
        // of the part.
        part->CentreRotation();
        parts.push_back(std::move(part));
    }
    return parts;
}

// Shape transformation.

CPSTransformation CROI::Transformation() const {
    // Without a point set this returns a default transformation, and StoreTransformation later
    // drops any edit made to it.
    CPSTransformation transformation;
    if (m_pointSet)
        m_pointSet->GetTransformation(transformation);
    return transformation;
}

void CROI::StoreTransformation(const CPSTransformation& transformation) {
    if (m_pointSet)
        m_pointSet->SetTransformation(transformation);
}

// Replaces the value of a locked axis by neutral before change sees it: with x locked, Scale by
// (2, 3) becomes (1, 3). values must hold one number per dimension of the transformation; the copy
// is padded to two so that both axis checks have an element to write.
template <typename Change> void CROI::EditPlacement(const double* values, double neutral, Change change) {
    CPSTransformation transformation = Transformation();
    std::vector<double> kept(values, values + transformation.GetDimension());
    kept.resize(std::max<size_t>(kept.size(), 2), neutral);
    if (!m_xEditable)
        kept[0] = neutral;
    if (!m_yEditable)
        kept[1] = neutral;
    change(transformation, kept.data());
    StoreTransformation(transformation);
}

void CROI::Scale(const double* factors, const double* fixedPoint) {
    if (!m_pointSet)
        return;
    EditPlacement(factors, 1.0,
                  [&](CPSTransformation& t, const double* kept) { t.ScaleAbout(kept, fixedPoint); });
    // Position is derived along with size, because scaling about a point other than the centre
    // also moves the shape.
    if (m_realWorldSizeOn && m_realWorldValid)
        DerivedRealWorldFromShape();
}

void CROI::Rotate(const double* delta) {
    CPSTransformation transformation = Transformation();
    transformation.Rotate(delta);
    StoreTransformation(transformation);
}

void CROI::Translate(const double* delta) {
    EditPlacement(delta, 0.0, [](CPSTransformation& t, const double* kept) { t.Translate(kept); });
    // Keeps the real-world position in step with the move. Otherwise the next changed context
    // would apply the old position and put the shape back.
    if (m_realWorldPositionOn && m_realWorldValid)
        DeriveRealWorldPosition();
}

void CROI::SetSize(const double* size) {
    EditPlacement(size, 0.0, [](CPSTransformation& t, const double* kept) { t.SetSize(kept); });
    if (m_realWorldSizeOn && m_realWorldValid)
        DeriveRealWorldSize();
}

CLVectorD CROI::GetSize() const {
    return Transformation().GetSize();
}

void CROI::SetRotation(const double* rotation) {
    CPSTransformation transformation = Transformation();
    transformation.SetRotation(rotation);
    StoreTransformation(transformation);
}

void CROI::SetTranslation(const double* position) {
    EditPlacement(position, 0.0, [](CPSTransformation& t, const double* kept) { t.SetTranslation(kept); });
    if (m_realWorldPositionOn && m_realWorldValid)
        DeriveRealWorldPosition();
}

CLVectorD CROI::GetTranslation() const {
    return Transformation().GetTranslation();
}

CLVectorD CROI::GetRotation() const {
    return Transformation().GetRotation();
}

void CROI::CentreRotation() {
    if (!m_pointSet)
        return;
    CPSTransformation transformation = Transformation();
    const SROIPoint centre = GetCentre();
    const double point[2] = {centre.x, centre.y};
    transformation.SetRotationCenter(point);
    StoreTransformation(transformation);
}

void CROI::GetScaleFactors(const double* from, const double* to, const double* anchor,
                           double* factors) const {
    Transformation().GetScaleFactors(from, to, anchor, factors);
}

void CROI::GetRotationAngle(const double* from, const double* to, double& angle) const {
    Transformation().GetRotationAngle(from, to, angle);
}

// Identity.

void CROI::SetName(const CString& name) {
    // Name and number are held both in the base class and in the point set. Without a point set
    // neither copy is changed, so the two stay equal.
    if (!m_pointSet)
        return;
    CNamedObject::SetName(name);
    m_pointSet->SetName(name);
}

void CROI::SetNumber(LONG number, bool rename) {
    if (!m_pointSet)
        return;
    CNamedObject::SetNumber(number);
    m_pointSet->SetNumber(number);
    if (rename) {
        const CString name = GetName();
        m_pointSet->SetName(name);
        CNamedObject::SetName(name);
    }
}

CString CROI::GetDefaultLabel() const {
    CString number;
    if (m_pointSet)
        number.Format(L"%i", int(m_pointSet->GetNumber()));
    CString label;
    label.Format(L"%s%s%s", GetTypeName().GetString(), L" ", number.GetString());
    return label;
}

void CROI::UpdateColourFromNumber() {
    SetColour(ROIColourOfNumber(m_pointSet ? m_pointSet->GetNumber() : 0));
}

// Contexts and real-world geometry.

void CROI::SetContext(const CROIContext& context, bool realWorldCheck) {
    // A locked object or an invalid context leaves everything as it is. m_referenceContext is the
    // context the current pixel geometry belongs to; it is replaced only at the end, so the
    // comparison and the factors below still see the old width and height.
    if (m_contextLocked || !context.IsValid())
        return;
    m_context = context;
    const CROIContext& reference = m_referenceContext;
    const bool changed = !reference.IsValid() || reference.width != m_context.width ||
                         reference.height != m_context.height || !(reference.xRange == m_context.xRange) ||
                         !(reference.yRange == m_context.yRange);
    if (changed) {
        const double fx = reference.width != 0 ? double(m_context.width) / reference.width : 1.0;
        const double fy = reference.height != 0 ? double(m_context.height) / reference.height : 1.0;
        if (realWorldCheck) {
            m_realWorldValid = SpansNonZero(m_context);
            // A real-world size of zero on both axes counts as not yet derived.
            if (m_realWorldValid && reference.IsValid() && m_realWorldSize.x == 0.0 &&
                m_realWorldSize.y == 0.0)
                DerivedRealWorldFromShape();
        }
        // Position and size are handled separately: each comes from its real-world value when that
        // is switched on and valid, and is otherwise scaled by the change in pixels. Without
        // usable spans the pixel geometry stays.
        const bool spans = SpansNonZero(m_context);
        if (m_realWorldPositionOn && m_realWorldValid) {
            ApplyRealWorldPosition();
        } else if (spans && m_pointSet) {
            CPSTransformation transformation = Transformation();
            const double factors[2] = {fx, fy};
            CLVectorD translation = transformation.GetTranslation();
            translation.MultiplyBy(factors);
            transformation.SetTranslation(translation.GetData());
            StoreTransformation(transformation);
        }
        if (m_realWorldSizeOn && m_realWorldValid) {
            ApplyRealWorldSize();
        } else if (spans && m_pointSet) {
            // One factor for both axes keeps the aspect ratio.
            const double f = ((fy < fx && fy > 1.0) || (fx < fy && fy < 1.0)) ? fy : fx;
            // When both factors lie on the same side of 1, f is the one nearer to 1; otherwise it
            // is fx. From 512 x 512 to 1024 x 768 the factors are 2 and 1.5, so f is 1.5; to 256 x
            // 384 they are 0.5 and 0.75, so f is 0.75.
            CPSTransformation transformation = Transformation();
            CLVectorD size = transformation.GetSize();
            const double factors[2] = {f, f};
            size.MultiplyBy(factors);
            transformation.SetSize(size.GetData());
            StoreTransformation(transformation);
        }
    }
    m_referenceContext = m_context;
}

void CROI::DerivedRealWorldFromShape() {
    DeriveRealWorldPosition();
    DeriveRealWorldSize();
}

// The image centre maps to the minimum of each range, and x runs against the pixel direction while
// y runs with it. With 512 pixels per axis and ranges starting at 0 with span 100, a translation
// of (128, 128) gives (25, -25). A width or height of zero would divide by zero, so the old
// position is kept.
void CROI::DeriveRealWorldPosition() {
    const double w = m_context.width, h = m_context.height;
    if (w == 0 || h == 0)
        return;
    const CLVectorD t = GetTranslation();
    const double halfW = double(m_context.width / 2), halfH = double(m_context.height / 2);
    m_realWorldPosition.x =
        m_context.xRange.GetMinimum().GetValue() + Span(m_context.xRange) * (-(t.x() - halfW) / w);
    m_realWorldPosition.y =
        m_context.yRange.GetMinimum().GetValue() + Span(m_context.yRange) * ((t.y() - halfH) / h);
}

void CROI::DeriveRealWorldSize() {
    const double w = m_context.width, h = m_context.height;
    if (w == 0 || h == 0)
        return;
    const CLVectorD s = GetSize();
    m_realWorldSize.x = Span(m_context.xRange) * s.x() / w;
    m_realWorldSize.y = Span(m_context.yRange) * s.y() / h;
}

// Inverse of DeriveRealWorldPosition: in the same example x is 512 * (0.5 - 0.25) = 128 and y is
// 512 * (-0.25 + 0.5) = 128. The spans are divisors here, hence the check.
void CROI::ApplyRealWorldPosition() {
    if (!m_pointSet || !SpansNonZero(m_context))
        return;
    CPSTransformation transformation = Transformation();
    const double sx = Span(m_context.xRange), sy = Span(m_context.yRange);
    CLVectorD translation = transformation.GetTranslation();
    translation.x() =
        m_context.width * (0.5 - (m_realWorldPosition.x - m_context.xRange.GetMinimum().GetValue()) / sx);
    translation.y() =
        m_context.height * ((m_realWorldPosition.y - m_context.yRange.GetMinimum().GetValue()) / sy + 0.5);
    transformation.SetTranslation(translation.GetData());
    StoreTransformation(transformation);
}

// Inverse of DeriveRealWorldSize: with 512 pixels and a span of 100, a size of 12.5 becomes 64
// pixels.
void CROI::ApplyRealWorldSize() {
    if (!m_pointSet || !SpansNonZero(m_context))
        return;
    CPSTransformation transformation = Transformation();
    CLVectorD size = transformation.GetSize();
    size.x() = m_context.width * m_realWorldSize.x / Span(m_context.xRange);
    size.y() = m_context.height * m_realWorldSize.y / Span(m_context.yRange);
    transformation.SetSize(size.GetData());
    StoreTransformation(transformation);
}

// The value is stored even while the option is off; EnableRealWorldSize applies it later.
void CROI::SetRealWorldSize(double x, double y) {
    m_realWorldSize = {x, y};
    if (m_realWorldSizeOn && m_realWorldValid)
        ApplyRealWorldSize();
}

void CROI::SetRealWorldPosition(double x, double y) {
    m_realWorldPosition = {x, y};
    if (m_realWorldPositionOn && m_realWorldValid)
        ApplyRealWorldPosition();
}

void CROI::EnableRealWorldSize(bool on) {
    m_realWorldSizeOn = on;
    if (on && m_realWorldValid)
        ApplyRealWorldSize();
}

void CROI::EnableRealWorldPosition(bool on) {
    m_realWorldPositionOn = on;
    if (on && m_realWorldValid)
        ApplyRealWorldPosition();
}

// Accepts half a span on either side of the minimum, matching DeriveRealWorldPosition, which puts
// the image centre at the minimum. A range from 0 with span 100 admits -50 to 50, ends included.
// Only the position is tested, not the size.
bool CROI::FitsContext(const CROIContext& context) const {
    const auto inside = [](double position, const CQuantityRange& range) {
        const double minimum = range.GetMinimum().GetValue(), half = Span(range) / 2;
        return minimum - half <= position && position <= minimum + half;
    };
    return inside(m_realWorldPosition.x, context.xRange) && inside(m_realWorldPosition.y, context.yRange);
}

int CROI::GetShapeDimension() const {
    return m_pointSet ? m_pointSet->GetDimension() : 0;
}

// Without a point set box is left untouched, so GetDisplayRect falls back on the last stored box.
// The arrays start at zero because an empty point set writes nothing into them.
void CROI::GetBoundingBox(SROIRect& box) const {
    if (!m_pointSet)
        return;
    double minimum[3] = {}, maximum[3] = {};
    m_pointSet->GetBoundingBox(minimum, maximum);
    box = {minimum[0], minimum[1], maximum[0], maximum[1]};
}

RECT CROI::GetDisplayRect(bool stored) const {
    SROIRect box = m_lastBoundingBox;
    if (!stored)
        GetBoundingBox(box);
    const SROIRect display = m_context.RectToDisplay(box.Ordered());
    const RECT r = CDoubleRect(display.left, display.top, display.right, display.bottom).ToRect();
    return RECT{r.left - 6, r.top - 6, r.right + 6, r.bottom + 6};
}

SROIPoint CROI::GetCentre() const {
    SROIRect box;
    GetBoundingBox(box);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// Without such a contour count is not written and the points of an earlier call are returned, so
// the caller must initialise count. The buffer is reused, so a returned pointer is good only until
// the next call.
POINT* CROI::GetDisplayPoints(int contourIndex, int& count) {
    CPSRepContour* contour = m_pointSet ? m_pointSet->GetContour(contourIndex) : nullptr;
    if (!contour)
        return m_displayPoints.data();
    m_displayPoints.clear();
    for (const SROIPoint& vertex : ContourOutline(*contour)) {
        const SROIPoint p = DisplayOf(vertex);
        m_displayPoints.push_back(POINT{LONG(p.x), LONG(p.y)});
    }
    count = int(m_displayPoints.size());
    return m_displayPoints.data();
}

SROIPoint CROI::DisplayOf(SROIPoint point) const {
    return m_context.ToDisplay(point);
}

double CROI::GetMeasureInPixels(double scaleX, double scaleY) const {
    if (!m_pointSet)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < GetContourCount(); ++i)
        sum += m_pointSet->GetContour(i)->GetLength(scaleX, scaleY);
    return sum;
}

double CROI::GetAreaInPixels(double scaleX, double scaleY) const {
    if (!m_pointSet)
        return 0.0;
    // Inverted contours count as holes: an outline of 100 with an inverted one of 30 inside gives
    // 70. A negative sum ends as zero.
    double area = 0.0;
    for (int i = 0; i < GetContourCount(); ++i) {
        CPSRepContour* contour = m_pointSet->GetContour(i);
        const double enclosed = std::fabs(contour->GetSignedArea(scaleX, scaleY));
        area += contour->IsInverted() ? -enclosed : enclosed;
    }
    // A circle is traced by 72 points on it: its own area is larger than the trace's by this factor,
    // whatever stretches it.
    static const double kCircleOverTrace = std::numbers::pi / (36.0 * std::sin(std::numbers::pi / 36.0));
    // The factor is about 1.0013: a circle of radius 10 traced at 313.76 is reported as 314.16. It
    // applies only when the circle is the one parametric shape.
    if (m_pointSet->GetParametricCount() == 1 &&
        dynamic_cast<const CPSRepCircle*>(m_pointSet->GetParametric(0)))
        area *= kCircleOverTrace;
    return std::max(area, 0.0);
}

std::unique_ptr<CROI> CROI::CreateStripes(bool skip, double rowPitch, double rowWidth, double columnPitch,
                                          double columnWidth) const {
    if (skip || rowPitch < 2 || columnPitch < 2 || !m_pointSet)
        return nullptr;
    std::unique_ptr<CROI> stripes = Clone();
    if (!stripes)
        return nullptr;
    stripes->m_pointSet->RemoveAllRepresentations();
    SROIRect box;
    GetBoundingBox(box);
    // a runs along the band and b across it; rows tells which of them is x. The modulo joins the
    // last corner to the first, so the four segments form a closed rectangle.
    const auto addBand = [&](double a0, double a1, double b0, double b1, bool rows) {
        auto band = MakeRepresentation<CPSRepContour2D>(false);
        const double corners[4][2] = {{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1}};
        for (const auto& corner : corners) {
            const double point[2] = {rows ? corner[0] : corner[1], rows ? corner[1] : corner[0]};
            band->AddVertex(point);
        }
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t segment[2] = {i, (i + 1) % 4};
            band->AddSegment(segment, 2);
        }
        stripes->m_pointSet->AddRepresentation(std::move(band));
    };
    // Bands across one axis: centred between the box's ends, crossing pairs of the outline.
    const auto bands = [&](double low, double high, double pitch, double width, bool rows) {
        // For a box from 0 to 100 and a pitch of 30, n is 3 and the centre lines lie at 20, 50 and
        // 80. The added 0.01 lets a span just short of a whole number of pitches, such as 2.995,
        // still count as 3.
        const int n = int((high - low) / pitch + 0.01);
        double at = ((high - low) - (n - 1) * pitch) * 0.5 + low - width / 2;
        for (int i = 0; i < n; ++i, at += pitch) {
            std::vector<double> crossings;
            for (int c = 0; c < GetContourCount(); ++c) {
                CPSRepContour* contour = m_pointSet->GetContour(c);
                const double line = at + width / 2;
                const std::vector<double> found =
                    rows ? contour->GetRowCrossings(line, -1) : contour->GetColumnCrossings(line, -1);
                crossings.insert(crossings.end(), found.begin(), found.end());
            }
            // Crossings of all contours are sorted together and taken in pairs, so holes stay
            // open: 10, 40, 60 and 90 give bands from 10 to 40 and from 60 to 90. A crossing left
            // without a partner is dropped.
            std::sort(crossings.begin(), crossings.end());
            for (size_t j = 1; j < crossings.size(); j += 2)
                addBand(crossings[j - 1], crossings[j], at, at + width, rows);
        }
    };
    bands(box.top, box.bottom, rowPitch, rowWidth, true);
    bands(box.left, box.right, columnPitch, columnWidth, false);
    // Every band is normalised to the box of the original shape, so that one transformation fits
    // them all.
    const double rectangle[4] = {box.left, box.top, box.right, box.bottom};
    stripes->m_pointSet->NormalizeContoursToRect(rectangle);
    return stripes;
}

// Contours and vertices.

int CROI::GetContourCount() const {
    // Zero without a point set, which is why loops bounded by this count may use m_pointSet
    // unchecked.
    return m_pointSet ? m_pointSet->GetContourCount() : 0;
}

int CROI::GetVertexCount() const {
    int sum = 0;
    for (int i = 0; i < GetContourCount(); ++i)
        sum += m_pointSet->GetContour(i)->GetVertexCount();
    return sum;
}

// Turns index from a number over all contours into one within the returned contour. With contours
// of 4 and 6 vertices, 7 becomes 3 in the second. On null for an index past the end, index has
// been changed as well.
CPSRepContour* CROI::ContourOfVertex(int& index) const {
    if (index < 0)
        return nullptr;
    for (int i = 0; i < GetContourCount(); ++i) {
        CPSRepContour* contour = m_pointSet->GetContour(i);
        if (index < contour->GetVertexCount())
            return contour;
        index -= contour->GetVertexCount();
    }
    return nullptr;
}

int CROI::GetContourOfVertex(int index) const {
    if (index < 0)
        return -1;
    for (int i = 0; i < GetContourCount(); ++i) {
        const int count = m_pointSet->GetContour(i)->GetVertexCount();
        if (index < count)
            return i;
        index -= count;
    }
    return -1;
}

SROIPoint CROI::GetVertex(int index) const {
    CPSRepContour* contour = ContourOfVertex(index);
    if (!contour)
        return {};
    const double* vertex = contour->GetVertex(index);
    return {vertex[0], vertex[1]};
}

void CROI::SetVertex(int index, SROIPoint value) {
    if (CPSRepContour* contour = ContourOfVertex(index)) {
        const double point[2] = {value.x, value.y};
        contour->SetVertex(index, point);
    }
}

void CROI::RemoveVertex(int index) {
    if (CPSRepContour* contour = ContourOfVertex(index))
        contour->RemoveVertex(index);
}

void CROI::SetInvertedOnClosedContours(bool inverted) {
    for (int i = 0; i < GetContourCount(); ++i)
        if (m_pointSet->GetContour(i)->IsClosed())
            m_pointSet->GetContour(i)->SetInverted(inverted);
}

// True for an object without contours, as are NoContourClosed and AllContoursInverted, so a caller
// that needs a contour must also check the count.
bool CROI::AllContoursClosed() const {
    for (int i = 0; i < GetContourCount(); ++i)
        if (!m_pointSet->GetContour(i)->IsClosed())
            return false;
    return true;
}

bool CROI::NoContourClosed() const {
    for (int i = 0; i < GetContourCount(); ++i)
        if (m_pointSet->GetContour(i)->IsClosed())
            return false;
    return true;
}

bool CROI::AllContoursInverted() const {
    for (int i = 0; i < GetContourCount(); ++i)
        if (!m_pointSet->GetContour(i)->IsInverted())
            return false;
    return true;
}

bool CROI::AnyContourNotInverted() const {
    for (int i = 0; i < GetContourCount(); ++i)
        if (!m_pointSet->GetContour(i)->IsInverted())
            return true;
    return false;
}

bool CROI::IsXTSquare() const {
    return m_pointSet && dynamic_cast<const CPSRepXTSquare*>(m_pointSet->GetParametric(0));
}

void CROI::NormalizeContours() {
    if (m_pointSet)
        m_pointSet->NormalizeContours();
}

// Each contour must lie inside each contour of other, not just inside one of them. If either
// object has no contours the result is true.
bool CROI::IsInside(CROI& other) {
    for (int i = 0; i < GetContourCount(); ++i)
        for (int j = 0; j < other.GetContourCount(); ++j)
            if (!m_pointSet->GetContour(i)->IsInsideContour(*other.m_pointSet->GetContour(j)))
                return false;
    return true;
}

// Handles and hit tests.

int CROI::GetShapeHandleCount() const {
    switch (GetShapeDimension()) {
    case 1:
        return 2;
    case 2:
        return 8;
    case 3:
        return 22;
    default:
        return 0;
    }
}

// Refills the cache only when the transformation's checksum differs from the stored stamp. Only
// two dimensions are computed; for others the array holds zeros. A dimension of 2 also proves that
// m_pointSet exists, since GetShapeDimension gives 0 without it.
const double* CROI::GetShapeHandles() const {
    const int count = GetShapeHandleCount(), dimension = GetShapeDimension();
    if (m_handleCache.size() != size_t(count * dimension)) {
        m_handleCache.assign(size_t(count * dimension), 0.0);
        m_handleCacheFilled = false;
    }
    const CPSTransformation transformation = Transformation();
    const uint32_t stamp = transformation.GetChecksum(false);
    if (dimension != 2 || (m_handleCacheFilled && stamp == m_handleStamp))
        return m_handleCache.data();
    double minimum[2] = {}, maximum[2] = {};
    m_pointSet->GetShapeBoundingBox(minimum, maximum);
    const double cx = (minimum[0] + maximum[0]) / 2, cy = (minimum[1] + maximum[1]) / 2;
    // Runs around the frame from the minimum corner: even indexes are corners, odd ones edge
    // middles, and index + 4 is the opposite handle. A box from (0, 0) to (10, 4) puts handle 1 at
    // (5, 0) and handle 3 at (10, 2). The points are in shape coordinates, and the transformation
    // then carries them into the image.
    const double frame[16] = {minimum[0], minimum[1], cx, minimum[1], maximum[0], minimum[1], maximum[0], cy,
                              maximum[0], maximum[1], cx, maximum[1], minimum[0], maximum[1], minimum[0], cy};
    transformation.TransformPoints(frame, m_handleCache.data(), 8, CPSTransformation::StageShape,
                                   CPSTransformation::StageImage);
    m_handleStamp = stamp;
    m_handleCacheFilled = true;
    return m_handleCache.data();
}

void CROI::GetShapeHandle(int index, double* point) const {
    if (index < 0 || index >= GetShapeHandleCount())
        return;
    const int dimension = GetShapeDimension();
    std::copy_n(GetShapeHandles() + size_t(index * dimension), dimension, point);
}

int CROI::GetHandleCount() const {
    switch (m_handleMode) {
    case kHandlesFrame:
        return GetShapeHandleCount();
    case kHandlesVertices:
        return GetVertexCount();
    default:
        return 0;
    }
}

void CROI::GetHandlePosition(int index, SROIPoint& position) const {
    if (m_handleMode == kHandlesFrame) {
        double point[3] = {};
        GetShapeHandle(index, point);
        position = {point[0], point[1]};
    } else if (m_handleMode == kHandlesVertices) {
        position = GetVertex(index);
    }
}

bool CROI::IsHandleActive(int index) const {
    // A line shows only its two end handles.
    CPSRepContour* first = m_pointSet ? m_pointSet->GetContour(0) : nullptr;
    // Of the eight frame handles, 0 and 4 pass: two opposite corners.
    if (first && m_handleMode == kHandlesFrame && first->GetSegmentCount() == 1 &&
        first->GetVertexCount() == 2)
        return index % 4 == 0;
    return index >= 0 && index < GetHandleCount();
}

// The square is built in display coordinates around whole pixels and then converted back, so its
// size on screen does not depend on the zoom: 16 pixels wide when large, 10 otherwise.
SROIRect CROI::GetHandleRect(int index, bool large) const {
    SROIPoint position;
    GetHandlePosition(index, position);
    const SROIPoint display = DisplayOf(position);
    const double inflate = large ? 8 : 5;
    const SROIRect around = SROIRect{double(LONG(display.x)), double(LONG(display.y)),
                                     double(LONG(display.x)), double(LONG(display.y))}
                                .Inflated(inflate, inflate);
    return m_context.RectFromDisplay(around).Ordered();
}

// point is in image coordinates. Where handles overlap, the lowest index wins.
int CROI::HitTestHandle(SROIPoint point) {
    for (int i = 0; i < GetHandleCount(); ++i) {
        if (!IsHandleActive(i))
            continue;
        const SROIRect r = GetHandleRect(i, true);
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return i;
    }
    return -1;
}

SROIRect CROI::DisplayTestRect(SROIPoint point, double inflate) const {
    const SROIRect display = m_context.RectToDisplay({point.x, point.y, point.x, point.y}).Ordered();
    return m_context.RectFromDisplay(display.Inflated(inflate, inflate)).Ordered();
}

// Handles are tried before the outline, so a handle lying on the line wins. handle is written only
// when one was found. A disabled test reports the body without looking at the point.
int CROI::HitTest(int& handle, SROIPoint point, bool enabled) {
    if (!enabled)
        return kHitBody;
    const int found = HitTestHandle(point);
    if (found >= 0) {
        handle = found;
        // Must start at zero, because GetDisplayPoints leaves it alone when there is no first
        // contour; the hit then counts as the body.
        int count = 0;
        GetDisplayPoints(0, count);
        return count == 0 ? kHitBody : kHitHandle;
    }
    return HitTestOutline(DisplayTestRect(point, 1)) ? kHitBody : kHitNothing;
}

bool CROI::HitTestOutline(const SROIRect& rect) {
    if (rect.Width() == 0 && rect.Height() == 0)
        return IntersectsRectEdges(rect);
    // Widens the rectangle by half the line width in display units, so a thick line can be hit
    // across its drawn width: with a width of 4, by 2 pixels on each side.
    const double half = m_lineWidth * 0.5;
    const SROIRect display = m_context.RectToDisplay(rect.Ordered()).Ordered().Inflated(half, half);
    const SROIRect widened = m_context.RectFromDisplay(display).Ordered();
    const double r[4] = {widened.left, widened.top, widened.right, widened.bottom};
    for (int i = 0; i < GetContourCount(); ++i)
        if (m_pointSet->GetContour(i)->IsInsideRect(r))
            return true;
    return false;
}

bool CROI::IntersectsRectEdges(const SROIRect& rect) {
    if (!m_pointSet)
        return false;
    const double corners[4][2] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    for (int i = 0; i < 4; ++i)
        if (m_pointSet->IntersectsLine(corners[i], corners[(i + 1) % 4]))
            return true;
    return false;
}

int CROI::GetHandleCursor(int index, bool perpendicular) const {
    const int count = GetHandleCount();
    // Returns early because the modulo below would divide by zero.
    if (count == 0)
        return IDC_SIZEWE;
    SROIPoint before, after;
    GetHandlePosition((index - 1 + count) % count, before);
    GetHandlePosition((index + 1) % count, after);
    double dx = after.x - before.x, dy = after.y - before.y;
    if (m_context.GetFlag(CROIContext::kMirrorX))
        dx = -dx;
    if (m_context.GetFlag(CROIContext::kMirrorY))
        dy = -dy;
    // The line between the two neighbouring handles gives the direction at this one. Adding 180
    // keeps the angle positive, and 22.5 rounds to the nearest 45 degrees. Opposite directions
    // share a cursor, hence the modulo. Handle 1 of an upright, unmirrored frame has direction 0:
    // 202.5 / 45 gives 4, then 0, the horizontal cursor; perpendicular, 292.5 gives 6, then 2, the
    // vertical one.
    double angle =
        std::atan2(dy, dx) * 180.0 / std::numbers::pi + 180.0 + (perpendicular ? 90.0 : 0.0) + 22.5;
    int k = int(angle / 45.0);
    if (k > 3)
        k %= 4;
    static constexpr int kCursors[4] = {IDC_SIZEWE, IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE};
    return kCursors[std::clamp(k, 0, 3)];
}

// Attachments.

KetraVessamo::CXML_DOMNode CROI::FindAttachmentNode(const CVeskString& name,
                                                    const CVeskString& application) const {
    // The first match wins; without one an empty node is returned, which callers detect with
    // HasValidNode.
    const int count = m_attachments.GetNumberOfChildNodes();
    for (int i = 0; i < count; ++i) {
        KetraVessamo::CXML_DOMNode child = m_attachments.GetChildNode(i);
        if (IsAttachment(child, &name, application))
            return child;
    }
    return {};
}

bool CROI::HasAttachment(const CVeskString& name, const CVeskString& application) const {
    return FindAttachmentNode(name, application).HasValidNode();
}

// attachment is both key and result: its name and application must be set beforehand, and the node
// found then fills it.
bool CROI::GetAttachment(KetraVessamo::CVeskAttachment& attachment) const {
    const CVeskString name = attachment.GetName();
    if (name.View().empty())
        return false;
    const KetraVessamo::CXML_DOMNode node = FindAttachmentNode(name, attachment.GetApplication());
    return node.HasValidNode() && attachment.FromXML(node);
}

// Replaces rather than adds when the same name and application are already listed. Without replace
// an existing entry stays as it is and the result is false.
bool CROI::SetAttachment(const KetraVessamo::CVeskAttachment& attachment, bool replace) {
    const CVeskString name = attachment.GetName();
    if (name.View().empty())
        return false;
    KetraVessamo::CXML_DOMNode existing = FindAttachmentNode(name, attachment.GetApplication());
    if (existing.HasValidNode()) {
        if (!replace)
            return false;
        existing.Destroy();
    }
    KetraVessamo::CXML_DOMNode element = attachment.ToXML();
    return element.HasValidNode() && m_attachments.AppendChildNode(element);
}

// Entries of other applications stay. The result is true even when nothing matched.
bool CROI::RemoveAttachments(const CVeskString& application) {
    // From the last child to the first, so that a removal moves none of the children still to visit.
    for (int i = m_attachments.GetNumberOfChildNodes() - 1; i >= 0; --i) {
        KetraVessamo::CXML_DOMNode child = m_attachments.GetChildNode(i);
        if (IsAttachment(child, nullptr, application))
            child.Destroy();
    }
    return true;
}
