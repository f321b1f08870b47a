/*
 * Stores a region in two forms, an XML element and a binary block of settings. ToXML writes the
 * type, name, colour, real-world values and, for polygons and lines, the contours; ReadXML
 * rebuilds the shape from the type and accepts a second layout with a transformation and an image
 * size as well. SerializeSettings runs the same calls for storing and loading, so the order of
 * these calls is the layout of the block. Loading it compares the placement with the shape the ROI
 * already has, so that shape must be set beforehand.
 */
#include "platform/classlib/Archive.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/ROI.h"
#include "store/base/XML_DOMDocument.h"

#include <algorithm>
#include <cmath>

using KetraVessamo::CVeskString;

namespace {

using KetraVessamo::CXML_DOMNode;
using KetraVessamo::NODE_ELEMENT;

// The first match wins, so a class derived from another one tested here has to be asked for before
// its base. Only the first parametric shape counts.
CVeskString TypeOf(CPointSet* pointSet, bool scaleBar) {
    const CPSRepParametric* shape = pointSet ? pointSet->GetParametric(0) : nullptr;
    if (dynamic_cast<const CPSRepXTSquare*>(shape))
        return u"XTSQUARE";
    if (dynamic_cast<const CPSRepPoint*>(shape))
        return u"POINT";
    if (dynamic_cast<const CPSRepSquare*>(shape))
        return u"RECT";
    if (dynamic_cast<const CPSRepCircle*>(shape))
        return u"CIRCLE";
    if (dynamic_cast<const CPSRepLine*>(shape))
        return scaleBar ? u"SCALEBAR" : u"LINE";
    // A null shape fails every cast above and ends up here. A parametric shape of some other class
    // stays UNKNOWN even if it has contours.
    if (!shape && pointSet && pointSet->GetContourCount() > 0)
        return u"POLYGON";
    return u"UNKNOWN";
}

// The shape a type is read as; null for polygons and unknown types.
TPSRepPtr<CPSRepresentation> ShapeOf(const CVeskString& type) {
    if (type == u"XTSQUARE")
        return MakeRepresentation<CPSRepXTSquare>();
    if (type == u"RECT")
        return MakeRepresentation<CPSRepSquare>();
    if (type == u"CIRCLE")
        return MakeRepresentation<CPSRepCircle>();
    if (type == u"POINT")
        return MakeRepresentation<CPSRepPoint>();
    // Both types share one shape; the scale bar flag, which ReadXML sets from the type, is what
    // tells them apart when TypeOf writes them again.
    if (type == u"LINE" || type == u"SCALEBAR")
        return MakeRepresentation<CPSRepLine>();
    return nullptr;
}

void WritePair(CXML_DOMNode& parent, const char16_t* name, double x, double y) {
    CXML_DOMNode node = parent.CreateAndAppendChildNode(NODE_ELEMENT, name);
    node.SetAttribute(u"X", x);
    node.SetAttribute(u"Y", y);
}

// Only the attributes that are there change the pair.
void ReadPair(const CXML_DOMNode& node, double& x, double& y) {
    node.GetAttribute(u"X", x);
    node.GetAttribute(u"Y", y);
}

// One call for both directions keeps the order of writing and reading the same. A double goes to
// the overload below instead, because a plain function is preferred to a template that matches
// equally well.
template <typename T> void Value(CArchive& archive, T& value) {
    if (archive.IsStoring())
        archive << value;
    else
        archive >> value;
}

// Every double of a setting is a coordinate or a measure: a damaged block must not bring in NaN.
void Value(CArchive& archive, double& value) {
    if (archive.IsStoring()) {
        archive << value;
        return;
    }
    // Infinity is refused along with NaN. The value has already been assigned when the exception
    // leaves, so a failed load can leave the setting changed.
    archive >> value;
    if (!std::isfinite(value))
        throw CArchiveException(CArchiveException::genericException, "ROI value not finite");
}

// Stored as minimum, maximum and one unit text, that of the minimum, which serves both ends on
// loading. The numbers are read through Value for its finite check.
void SerializeRange(CArchive& archive, CQuantityRange& range) {
    if (archive.IsStoring()) {
        archive << range.GetMinimum().GetValue() << range.GetMaximum().GetValue()
                << range.GetMinimum().GetUnitText();
        return;
    }
    double minimum = 0, maximum = 0;
    CString unit;
    Value(archive, minimum);
    Value(archive, maximum);
    archive >> unit;
    range.Set(minimum, maximum, unit);
}

void SerializeRect(CArchive& archive, SROIRect& rect) {
    for (double* side : {&rect.left, &rect.top, &rect.right, &rect.bottom})
        Value(archive, *side);
}

// A bool takes one byte in the block, and any byte other than 0 reads as true. On storing, the
// assignment back leaves the value as it was.
void Flag(CArchive& archive, bool& value) {
    BYTE byte = value ? 1 : 0;
    Value(archive, byte);
    value = byte != 0;
}

void SerializeContext(CArchive& archive, CROIContext& context) {
    SerializeRange(archive, context.xRange);
    SerializeRange(archive, context.yRange);
    // The locals fix the archived type as DWORD whatever the fields are declared as. On storing
    // they are merely copied back.
    DWORD width = context.width, height = context.height;
    Value(archive, width);
    Value(archive, height);
    context.width = width;
    context.height = height;
    SerializeRect(archive, context.imageRect);
    SerializeRect(archive, context.displayRect);
    SerializeRect(archive, context.boundsRect);
    Flag(archive, context.keepInBounds);
    for (bool& flag : context.flags)
        Flag(archive, flag);
}

void SerializeFont(CArchive& archive, LOGFONTW& font) {
    for (LONG* field :
         {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        Value(archive, *field);
    for (BYTE* field : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                        &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        Value(archive, *field);
    // The search stops at the end of the array, so a face name that fills it without a terminator
    // is still read within bounds.
    CString face(
        std::wstring(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, L'\0')));
    Value(archive, face);
    if (archive.IsLoading()) {
        // Clearing the whole array first and copying at most LF_FACESIZE - 1 characters leaves a
        // terminator in every case: with the usual size of 32, a name of 40 characters is cut to
        // 31.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
        std::copy_n(face.Str().begin(), std::min<size_t>(face.Str().size(), LF_FACESIZE - 1),
                    font.lfFaceName);
    }
}

} // namespace

// Gives an empty node if the ROI element cannot be made, and the bare element if its data node
// cannot, so a caller may receive a ROI without ROIDATA, which ReadXML ignores.
CXML_DOMNode CROI::ToXML(bool withAttachments) const {
    KetraVessamo::CXML_DOMDocument document;
    CXML_DOMNode roi = document.GetAsNode().CreateAndAppendChildNode(NODE_ELEMENT, u"ROI");
    if (!roi.HasValidNode())
        return {};
    CXML_DOMNode data = roi.CreateAndAppendChildNode(NODE_ELEMENT, u"ROIDATA");
    if (!data.HasValidNode())
        return roi;
    const CVeskString type = TypeOf(m_pointSet.get(), m_scaleBar);
    data.SetAttribute(u"Type", type);
    data.SetAttribute(u"Name", CVeskString::FromWide(GetName().Str()));
    data.SetAttribute(u"Colour", uint32_t(m_outlineColour));
    CXML_DOMNode scaling = data.CreateAndAppendChildNode(NODE_ELEMENT, u"REALWORLD_SCALING");
    WritePair(scaling, u"Size", m_realWorldSize.x, m_realWorldSize.y);
    WritePair(scaling, u"Position", m_realWorldPosition.x, m_realWorldPosition.y);
    const CLVectorD rotation = GetRotation();
    // A rotation of one component is written with 0 as Y, so the element has the same two
    // attributes for every dimension.
    WritePair(scaling, u"Rotation", rotation[0], rotation.GetCount() > 1 ? rotation[1] : 0.0);
    // The other types are written without points: their type, size, position and rotation have to
    // describe them. Contours that are not CPSRepContour2D are passed over.
    if (type == u"POLYGON" || type == u"LINE" || type == u"SCALEBAR")
        for (int i = 0; i < GetContourCount(); ++i)
            if (const auto* contour = dynamic_cast<const CPSRepContour2D*>(m_pointSet->GetContour(i)))
                contour->WritePolygonData(data);
    if (withAttachments)
        roi.CopyAndAppendChildNode(m_attachments);
    return roi;
}

// Without ROIDATA the ROI is left as it is, attachments included. Otherwise the shape is set
// first, then the contours are added, and only then is the placement read, since it works on the
// finished shape.
void CROI::ReadXML(const CXML_DOMNode& roiElement) {
    const CXML_DOMNode data = roiElement.GetChildNode(u"ROIDATA");
    if (!data.HasValidNode())
        return;
    CVeskString name, type;
    data.GetAttribute(u"Name", name);
    data.GetAttribute(u"Type", type);
    // Starts from the present colour, which thus stays when the attribute is missing.
    uint32_t colour = m_outlineColour;
    data.GetAttribute(u"Colour", colour);

    TPSRepPtr<CPSRepresentation> shape = ShapeOf(type);
    // The type switches these flags one way only; for the other types they keep the values the ROI
    // came with.
    if (type == u"XTSQUARE")
        m_yEditable = false;
    if (type == u"LINE" || type == u"SCALEBAR")
        m_lineFlag = true;
    if (type == u"SCALEBAR")
        m_scaleBar = true;
    // Polygons and unknown types begin with an empty point set, which the loop over POLYGONDATA
    // fills. The set has to exist by then, as the loop adds to it directly.
    SetPointSet(shape ? std::make_unique<CPointSet>(std::move(shape)) : std::make_unique<CPointSet>());
    m_labelFlag = true;
    m_lineWidth = 2;
    SetName(CString(name.ToWide()));
    SetColour(colour);

    for (int i = 0; i < data.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = data.GetChildNode(i);
        if (child.GetNodeType() == NODE_ELEMENT && child.GetName() == u"POLYGONDATA")
            m_pointSet->AddRepresentation(MakeRepresentation<CPSRepContour2D>(child));
    }

    const CXML_DOMNode transformation = data.GetChildNode(u"TRANSFORMATION");
    const CXML_DOMNode imageSize = data.GetChildNode(u"IMAGESIZE");
    const CXML_DOMNode format = imageSize.GetChildNode(u"Scanformat");
    const CXML_DOMNode extent = imageSize.GetChildNode(u"ImageSize");
    // All four nodes are needed for this layout. An element written by ToXML has none of them
    // under its data and takes the other branch, with REALWORLD_SCALING.
    if (transformation.HasValidNode() && imageSize.HasValidNode() && format.HasValidNode() &&
        extent.HasValidNode()) {
        // A parametric shape gets its place from the stored transformation. Contours bring their
        // own points, so theirs is worked out from these and the stored one is not applied.
        if (m_pointSet->GetParametricCount() > 0) {
            StoreTransformation(CPSTransformation(transformation));
        } else {
            NormalizeContours();
            CentreRotation();
        }
        int32_t fx = 0, fy = 0;
        double w = 0, h = 0;
        // A zero pixel format has no scale to derive real-world values from.
        if (format.GetAttribute(u"X", fx) && format.GetAttribute(u"Y", fy) && extent.GetAttribute(u"X", w) &&
            extent.GetAttribute(u"Y", h) && fx != 0 && fy != 0) {
            const CLVectorD size = GetSize(), translation = GetTranslation();
            // Pixels become real-world values as a share of the image: a size of 256 in a format
            // of 512 with an extent of 10 gives 5. The position counts from the image centre, with
            // x negated and y not: a translation of 128 on both axes gives 2.5 for x and -2.5 for
            // y.
            m_realWorldSize = {size.x() / fx * w, size.y() / fy * h};
            m_realWorldPosition = {-(translation.x() / fx - 0.5) * w, (translation.y() / fy - 0.5) * h};
        }
    } else {
        CentreRotation();
        const CXML_DOMNode scaling = data.GetChildNode(u"REALWORLD_SCALING");
        const CXML_DOMNode size = scaling.GetChildNode(u"Size");
        // Position and rotation are looked for only when a size is there.
        if (size.HasValidNode()) {
            ReadPair(size, m_realWorldSize.x, m_realWorldSize.y);
            ReadPair(scaling.GetChildNode(u"Position"), m_realWorldPosition.x, m_realWorldPosition.y);
            const CXML_DOMNode rotationNode = scaling.GetChildNode(u"Rotation");
            if (rotationNode.HasValidNode()) {
                // Zeros stand in for a missing attribute, matching the 0 that ToXML writes for a
                // rotation of one component.
                double rotation[2] = {0.0, 0.0};
                ReadPair(rotationNode, rotation[0], rotation[1]);
                SetRotation(rotation);
            }
        }
    }

    // An element without a list leaves the attachments the ROI already has.
    const CXML_DOMNode list = roiElement.GetChildNode(u"ATTACHMENT_LIST");
    if (list.HasValidNode())
        m_attachments = list;
}

void CROI::SerializeSettings(CArchive& archive) {
    CNamedObject::Serialize(archive);
    CPSTransformation transformation = Transformation();
    transformation.Serialize(archive);
    if (archive.IsLoading()) {
        // Tested before the placement is stored, so one of another dimension never reaches the
        // shape. The base class has read its part by then, so the ROI is not unchanged after the
        // exception.
        if (transformation.GetDimension() != Transformation().GetDimension())
            throw CArchiveException(CArchiveException::genericException,
                                    "ROI placement of another dimension");
        StoreTransformation(transformation);
        // The base class has just loaded number and name; setting them again runs the ROI's own
        // setters. Both are copied beforehand and the name is set last, so it holds whatever
        // SetNumber does to it.
        const LONG number = GetNumber();
        const CString name = CNamedObject::GetName();
        SetNumber(number, false);
        SetName(name);
    }
    // The order of this list is the order of the bytes. Inserting, removing or moving a flag
    // shifts everything after it, and blocks stored earlier no longer read correctly.
    for (bool* flag : {&m_shown, &m_lineFlag, &m_labelFlag, &m_xEditable, &m_yEditable, &m_scaleBar,
                       &m_scaleBarTicks, &m_realWorldValid, &m_realWorldPositionOn, &m_realWorldSizeOn,
                       &m_contextLocked, &m_opaqueBackground})
        Flag(archive, *flag);
    for (double* value :
         {&m_realWorldSize.x, &m_realWorldSize.y, &m_realWorldPosition.x, &m_realWorldPosition.y})
        Value(archive, *value);
    SerializeContext(archive, m_context);
    SerializeContext(archive, m_referenceContext);
    // Each value passes through a LONG, and each colour below through a DWORD, so that the block
    // does not depend on the declared type of the member.
    for (int32_t* value :
         {&m_fillMode, &m_penMode, &m_hatchStyle, &m_lineWidth, &m_penStyle, &m_handleMode}) {
        LONG field = *value;
        Value(archive, field);
        *value = field;
    }
    for (COLORREF* colour : {&m_fillColour, &m_hatchColour, &m_outlineColour}) {
        DWORD field = *colour;
        Value(archive, field);
        *colour = field;
    }
    SerializeFont(archive, m_font);
    SerializeRect(archive, m_lastBoundingBox);
}
