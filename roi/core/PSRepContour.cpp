/*
 * Holds a contour as vertices in shape coordinates and segments that name them through an index
 * list, and derives from these the image vertices, the boxes and the per-segment tables. Edits are
 * marked with Touch; Update compares a stamp of edit count and transformation with the last one
 * and rebuilds on a difference. Length, area, crossings, inside tests and the rasteriser walk the
 * image edges through ForEachEdge. That walk does not update, so whoever starts it must have
 * called Update since the last change. CreatePointMap turns the outline into runs of pixels,
 * written to a buffer the thread reuses.
 */
#include "roi/core/PSRepContour.h"

#include "foundation/GrowingMemBlock.h"
#include "numerics/core/Crc32.h"
#include "roi/core/MatrixInversion.h"
#include "roi/core/PSRasterDescription.h"
#include "roi/core/PSRepPointMap.h"
#include "roi/core/RunFormat.h"
#include "store/base/XML_DOMNode.h"

#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

namespace {

// The most crossings one inside test gathers. They lie in a fixed array, 4096 x 8 bytes or 32 KiB
// of stack, so that testing a point allocates nothing.
constexpr size_t kInsideCrossings = 4096;
// The rasteriser's run buffer never exceeds 64 MiB.
constexpr int64_t kRunBufferBytes = 67108864;
// Committed in steps of the allocation granularity, so that a typical mask costs one or two commits.
constexpr DWORD kRunBufferStep = 65536;

// Whether the edge a-b crosses the line on which coordinate axis equals at, and where along the other
// axis. The lower end of the edge counts and the upper end does not, so that a vertex shared by two
// edges is crossed once; with closing the upper end counts too. Edges along the line never cross.
bool EdgeCrossing(const double* a, const double* b, int axis, double at, bool closing, double& position) {
    const int other = 1 - axis;
    const double lo = std::min(a[axis], b[axis]);
    const double hi = std::max(a[axis], b[axis]);
    if (!((lo <= at && at < hi) || (closing && at == hi)) || a[axis] == b[axis])
        return false;
    // Linear interpolation along the edge: (0, 0)-(4, 2) meets y = 1 at 0 + 1 * 4 / 2 = 2. The
    // test above has ruled out a divisor of 0.
    position = a[other] + (at - a[axis]) * (b[other] - a[other]) / (b[axis] - a[axis]);
    return true;
}

// The rasteriser's run buffer of the calling thread. Reserving and releasing the address space costs
// more than rasterising a typical shape, so a thread keeps its buffer between rasterisations, unless a
// large mask left much of it committed.
class CRunBufferLease {
public:
    // The first lease of a thread creates the buffer and later ones find it. Two leases alive at
    // once on a thread would share it, and the second would overwrite the runs of the first.
    CRunBufferLease() {
        if (!s_buffer)
            s_buffer = std::make_unique<CGrowingMemBlock>(DWORD(kRunBufferBytes), kRunBufferStep);
    }
    ~CRunBufferLease() {
        // Above 1 MiB of committed memory the buffer is given back, and the next lease creates a
        // new one.
        if (s_buffer->GetCommitted() > kKeptBytes)
            s_buffer.reset();
    }
    CRunBufferLease(const CRunBufferLease&) = delete;
    CRunBufferLease& operator=(const CRunBufferLease&) = delete;

    CGrowingMemBlock& Get() const { return *s_buffer; }

private:
    static constexpr DWORD kKeptBytes = 1 << 20;
    static thread_local std::unique_ptr<CGrowingMemBlock> s_buffer;
};

thread_local std::unique_ptr<CGrowingMemBlock> CRunBufferLease::s_buffer;

KetraVessamo::CVeskString Text(const char16_t* text) {
    return KetraVessamo::CVeskString(text);
}

} // namespace

// Solves p0 + t (p1 - p0) = q0 + u (q1 - q0) by cross products. Both t and u must lie strictly
// between 0 and 1, so segments that merely touch at an end do not cross, and parallel ones, where
// d is 0, do not either. For (0, 0)-(2, 2) and (0, 2)-(2, 0), d is 8 and both t and u are 4 / 8 =
// 0.5.
bool SegmentsCross(const double* p0, const double* p1, const double* q0, const double* q1) {
    const double d = (p1[1] - p0[1]) * (q1[0] - q0[0]) - (p1[0] - p0[0]) * (q1[1] - q0[1]);
    if (d == 0)
        return false;
    const double t = ((q0[1] - p0[1]) * (q1[0] - q0[0]) - (q0[0] - p0[0]) * (q1[1] - q0[1])) / d;
    const double u = ((q0[1] - p0[1]) * (p1[0] - p0[0]) - (q0[0] - p0[0]) * (p1[1] - p0[1])) / d;
    return t > 0 && t < 1 && u > 0 && u < 1;
}

// The boxes get their size here because Rebuild writes them by index and does not resize them.
CPSRepContour::CPSRepContour(int32_t dimension, bool inverted)
    : CPSRepresentation(dimension), m_imageMinimum(size_t(Stride())), m_imageMaximum(size_t(Stride())),
      m_shapeMinimum(size_t(Stride())), m_shapeMaximum(size_t(Stride())), m_inverted(inverted) {}

TPSRepPtr<CPSRepresentation> CPSRepContour::Clone() const {
    return CloneInto(new CPSRepContour(GetDimension(), m_inverted));
}

bool CPSRepContour::CopyTo(CPSRepresentation& target) const {
    auto* contour = dynamic_cast<CPSRepContour*>(&target);
    // The type is tested before the base class copies, so a target of another type is left
    // untouched.
    if (!contour || !CPSRepresentation::CopyTo(target))
        return false;
    contour->m_shapeVertices = m_shapeVertices;
    contour->m_indices = m_indices;
    contour->m_segments = m_segments;
    // The copied pointers lead into this contour's tables. They stay null until the target's own
    // Update points them at its tables, which the Touch below brings about.
    for (CPSSegment& segment : contour->m_segments)
        segment.plane = segment.boxMinimum = segment.boxMaximum = nullptr;
    contour->Touch();
    return true;
}

uint32_t CPSRepContour::GetChecksum() const {
    const uint32_t transformation = Transformation().GetChecksum(false);
    // Hashing every vertex is spared as long as neither the edit count nor the transformation has
    // changed since the last call.
    if (m_checksumKnown && m_checksumEdits == m_modificationCount && m_checksumPlacement == transformation)
        return m_checksum;
    CCrc32 crc;
    crc.Update(&transformation, sizeof transformation);
    // The outline itself, not a count of its edits: two regions alike in placement and in the number
    // of their edits differ by their vertices, and a copy or a region read back has its original's.
    crc.Update(m_shapeVertices.data(), m_shapeVertices.size() * sizeof(double));
    crc.Update(m_indices.data(), m_indices.size() * sizeof(int32_t));
    for (const CPSSegment& segment : m_segments) {
        // Only the extent goes in. The segment's table pointers are addresses and would make equal
        // contours differ.
        const int32_t extent[2] = {segment.firstIndex, segment.indexCount};
        crc.Update(extent, sizeof extent);
    }
    m_checksumKnown = true;
    m_checksumEdits = m_modificationCount;
    m_checksumPlacement = transformation;
    m_checksum = crc.GetValue();
    return m_checksum;
}

// Hashes the edit count in place of the vertices, which keeps the question cheap enough for every
// access. It tells whether this object has changed, not whether two contours are equal;
// GetChecksum serves that.
uint32_t CPSRepContour::CacheStamp() const {
    CCrc32 crc;
    const uint32_t transformation = Transformation().GetChecksum(false);
    crc.Update(&transformation, sizeof transformation);
    crc.Update(&m_modificationCount, sizeof m_modificationCount);
    return crc.GetValue();
}

// Accessors call this first, since an unchanged contour costs no more than the stamp. A rebuild
// rewrites the image vertices, so pointers from GetVertices or GetVertex should not be kept across
// an edit or a move.
void CPSRepContour::Update() {
    const uint32_t checksum = CacheStamp();
    if (checksum == m_stamp)
        return;
    m_stamp = checksum;
    PrepareSegments();
    Rebuild();
}

void CPSRepContour::Rebuild() {
    // Brought to full size first, because ShapeToImage writes through a bare pointer.
    m_imageVertices.assign(m_shapeVertices.size(), 0.0);
    ShapeToImage(m_shapeVertices.data(), m_imageVertices.data(), GetRawVertexCount());
    const size_t n = size_t(Stride());
    auto box = [n](const std::vector<double>& vertices, std::vector<double>& minimum,
                   std::vector<double>& maximum) {
        for (size_t v = 0; v < vertices.size(); v += n)
            for (size_t k = 0; k < n; ++k) {
                const double value = vertices[v + k];
                // The first vertex sets the box and the later ones widen it. Without vertices the
                // loop does not run and the box is left as it was.
                minimum[k] = v == 0 ? value : std::min(minimum[k], value);
                maximum[k] = v == 0 ? value : std::max(maximum[k], value);
            }
    };
    box(m_imageVertices, m_imageMinimum, m_imageMaximum);
    box(m_shapeVertices, m_shapeMinimum, m_shapeMaximum);
}

void CPSRepContour::PrepareSegments() {
    const size_t n = size_t(GetDimension());
    // All three tables reach their full size before pointers into them are taken; growing one
    // afterwards could leave segments pointing at freed memory. A plane takes n + 1 values and a
    // box corner n, so in two dimensions segment 2 has its plane at 6 and its box corners at 4.
    m_planeTable.assign((n + 1) * m_segments.size(), 0.0);
    m_minimumTable.assign(n * m_segments.size(), 0.0);
    m_maximumTable.assign(n * m_segments.size(), 0.0);
    for (size_t i = 0; i < m_segments.size(); ++i) {
        m_segments[i].plane = m_planeTable.data() + (n + 1) * i;
        m_segments[i].boxMinimum = m_minimumTable.data() + n * i;
        m_segments[i].boxMaximum = m_maximumTable.data() + n * i;
    }
}

// Calls f with the two image points of each neighbouring index pair in a segment: indices 4, 5, 6
// give the edges 4-5 and 5-6. A segment with fewer than two indices gives none.
template <typename F> void CPSRepContour::ForEachEdge(F&& f) const {
    const size_t n = size_t(Stride());
    const size_t vertices = m_imageVertices.size() / n;
    for (const CPSSegment& segment : m_segments)
        for (int32_t k = 0; k + 1 < segment.indexCount; ++k) {
            const size_t a = size_t(m_indices[size_t(segment.firstIndex + k)]);
            const size_t b = size_t(m_indices[size_t(segment.firstIndex + k + 1)]);
            // Pairs that name no existing vertex are skipped. A negative index has become a huge
            // size_t and fails the same comparison.
            if (a < vertices && b < vertices)
                f(&m_imageVertices[a * n], &m_imageVertices[b * n]);
        }
}

// Takes Stride() values in shape coordinates. The vertex belongs to no edge until a segment names
// it.
void CPSRepContour::AddVertex(const double* shapePoint) {
    m_shapeVertices.insert(m_shapeVertices.end(), shapePoint, shapePoint + Stride());
    Touch();
}

void CPSRepContour::AddVertexImage(const double* imagePoint) {
    // Taken before the vertex is added, so that it is the new vertex's index. The point is first
    // appended unconverted to make room, then SetVertex replaces it with its shape coordinates.
    const int32_t index = GetVertexCount();
    AddVertex(imagePoint);
    SetVertex(index, imagePoint);
}

// Takes image coordinates and stores them as shape coordinates under the current transformation;
// an index out of range changes nothing.
void CPSRepContour::SetVertex(int32_t index, const double* imagePoint) {
    if (index < 0 || index >= GetRawVertexCount())
        return;
    ImageToShape(imagePoint, &m_shapeVertices[size_t(index) * size_t(Stride())], 1);
    Touch();
    Update();
}

// Also drops every segment that names the vertex, without joining its neighbours, so a closed
// outline opens. Removing vertex 1 from 0-1, 1-2, 2-0 leaves the last segment alone, now 1-0,
// because indices above the removed one move down by one.
void CPSRepContour::RemoveVertex(int32_t index) {
    if (index < 0 || index >= GetRawVertexCount())
        return;
    const auto first = m_shapeVertices.begin() + ptrdiff_t(index) * Stride();
    m_shapeVertices.erase(first, first + Stride());
    std::vector<int32_t> indices;
    std::vector<CPSSegment> segments;
    for (const CPSSegment& segment : m_segments) {
        const auto begin = m_indices.begin() + segment.firstIndex;
        const auto end = begin + segment.indexCount;
        if (std::find(begin, end, index) != end)
            continue;
        CPSSegment kept;
        // A kept segment starts where its indices land in the rebuilt list. Its table pointers are
        // set by the Update at the end.
        kept.firstIndex = int32_t(indices.size());
        kept.indexCount = segment.indexCount;
        for (auto i = begin; i != end; ++i)
            indices.push_back(*i > index ? *i - 1 : *i);
        segments.push_back(kept);
    }
    m_indices = std::move(indices);
    m_segments = std::move(segments);
    Touch();
    Update();
}

int32_t CPSRepContour::GetVertexCount() {
    Update();
    return int32_t(m_imageVertices.size()) / Stride();
}

const double* CPSRepContour::GetVertices() {
    Update();
    return m_imageVertices.data();
}

const double* CPSRepContour::GetVertex(int32_t index) {
    Update();
    return index >= 0 && index < GetVertexCount() ? &m_imageVertices[size_t(index) * size_t(Stride())]
                                                  : nullptr;
}

// Gives shape coordinates, which need no update. The pointer holds until vertices are added or
// removed.
const double* CPSRepContour::GetRawVertex(int32_t index) const {
    return index >= 0 && index < GetRawVertexCount() ? &m_shapeVertices[size_t(index) * size_t(Stride())]
                                                     : nullptr;
}

// The indices are taken unchecked; ForEachEdge passes over pairs that name no vertex. A negative
// count makes an empty segment. The result is the new segment's position.
int32_t CPSRepContour::AddSegment(const int32_t* indices, int32_t count) {
    CPSSegment segment;
    segment.firstIndex = int32_t(m_indices.size());
    segment.indexCount = std::max(count, 0);
    m_indices.insert(m_indices.end(), indices, indices + segment.indexCount);
    m_segments.push_back(segment);
    Touch();
    return int32_t(m_segments.size()) - 1;
}

// The position counts through the index list of all segments together, not from the start of one
// segment.
void CPSRepContour::SetSegmentIndex(int32_t position, int32_t vertex) {
    if (position < 0 || position >= int32_t(m_indices.size()))
        return;
    m_indices[size_t(position)] = vertex;
    Touch();
}

// With merge the caller's box is widened and must hold valid values on entry; otherwise it is
// overwritten.
void CPSRepContour::GetBoundingBox(double* minimum, double* maximum, bool merge) {
    Update();
    for (int32_t k = 0; k < GetDimension(); ++k) {
        minimum[k] = merge ? std::min(minimum[k], m_imageMinimum[size_t(k)]) : m_imageMinimum[size_t(k)];
        maximum[k] = merge ? std::max(maximum[k], m_imageMaximum[size_t(k)]) : m_imageMaximum[size_t(k)];
    }
}

void CPSRepContour::GetShapeBoundingBox(double* minimum, double* maximum, bool merge) {
    Update();
    for (int32_t k = 0; k < GetDimension(); ++k) {
        minimum[k] = merge ? std::min(minimum[k], m_shapeMinimum[size_t(k)]) : m_shapeMinimum[size_t(k)];
        maximum[k] = merge ? std::max(maximum[k], m_shapeMaximum[size_t(k)]) : m_shapeMaximum[size_t(k)];
    }
}

// Compares the image box alone, which suffices because straight edges cannot leave the box of
// their vertices. The rectangle is minimum x, minimum y, maximum x, maximum y, and touching its
// border counts as inside.
bool CPSRepContour::IsInsideRect(const double* rectangle) {
    Update();
    if (GetDimension() < 2)
        return false;
    return m_imageMinimum[0] >= rectangle[0] && m_imageMinimum[1] >= rectangle[1] &&
           m_imageMaximum[0] <= rectangle[2] && m_imageMaximum[1] <= rectangle[3];
}

// Tests the vertices, not the edges between them; a contour without vertices counts as inside. The
// other contour must be up to date, because its IsInside reads the image vertices as they are.
bool CPSRepContour::IsInsideContour(CPSRepContour& other) {
    const int32_t count = GetVertexCount();
    for (int32_t i = 0; i < count; ++i)
        if (!other.IsInside(GetVertex(i)))
            return false;
    return true;
}

void CPSRepContour::NormalizeToBounds() {
    Update();
    if (GetDimension() < 2)
        return;
    const double rectangle[4] = {m_imageMinimum[0], m_imageMinimum[1], m_imageMaximum[0], m_imageMaximum[1]};
    NormalizeToRect(rectangle);
}

// Moves extent and position out of the vertices into the transformation: the rectangle becomes the
// unit square around the origin. For (10, 20) to (30, 60) the middle is (20, 40) and the vertex
// (30, 60) becomes (0.5, 0.5). Shape and image coordinates must agree on entry, since the vertices
// are measured against an image rectangle. A rectangle without width or height is refused, as both
// are divisors.
void CPSRepContour::NormalizeToRect(const double* rectangle) {
    const double width = rectangle[2] - rectangle[0];
    const double height = rectangle[3] - rectangle[1];
    if (GetDimension() != 2 || !(width > 0 && height > 0))
        return;
    const double middle[2] = {rectangle[0] + width / 2, rectangle[1] + height / 2};
    for (size_t v = 0; v < m_shapeVertices.size(); v += 2) {
        m_shapeVertices[v] = (m_shapeVertices[v] - middle[0]) / width;
        m_shapeVertices[v + 1] = (m_shapeVertices[v + 1] - middle[1]) / height;
    }
    const double size[2] = {width, height};
    const double origin[2] = {0, 0};
    Transformation().SetSize(size);
    Transformation().SetRotationCenter(origin);
    Transformation().SetTranslation(middle);
    Touch();
    Update();
}

double CPSRepContour::GetLength(double scaleX, double scaleY) {
    Update();
    double length = 0;
    if (GetDimension() < 2)
        return length;
    ForEachEdge([&](const double* a, const double* b) {
        // Each axis is scaled before the root is taken, so pixels need not be square: an edge of
        // (3, 2) with scales 1 and 2 has length hypot(3, 4) = 5.
        length += std::hypot((b[0] - a[0]) * scaleX, (b[1] - a[1]) * scaleY);
    });
    return length;
}

double CPSRepContour::GetSignedArea(double scaleX, double scaleY) {
    Update();
    if (GetDimension() < 2 || !IsClosed())
        return 0.0;
    double twice = 0.0;
    // The shoelace sum, twice the area, with a sign that follows the direction of the outline: (0,
    // 0), (1, 0), (1, 1), (0, 1) and back sums to 2, area 1, and the reverse order gives -1.
    ForEachEdge([&](const double* a, const double* b) { twice += a[0] * b[1] - b[0] * a[1]; });
    return twice * 0.5 * scaleX * scaleY;
}

// Axis 1 asks for a row and axis 0 for a column. On the line equal to closing the upper ends of
// edges count too, so that the last line of a shape still finds its edges. The positions come in
// the order of the edges, not sorted.
std::vector<double> CPSRepContour::CollectCrossings(int axis, double at, double closing) {
    Update();
    std::vector<double> crossings;
    if (GetDimension() < 2)
        return crossings;
    ForEachEdge([&](const double* a, const double* b) {
        double position;
        if (EdgeCrossing(a, b, axis, at, at == closing, position))
            crossings.push_back(position);
    });
    return crossings;
}

std::vector<double> CPSRepContour::GetRowCrossings(double y, double closingY) {
    return CollectCrossings(1, y, closingY);
}

std::vector<double> CPSRepContour::GetColumnCrossings(double x, double closingX) {
    return CollectCrossings(0, x, closingX);
}

// Gives the contour as a map of runs over the given rasters. Without rasters or vertices the map
// has no runs but still gets its placement; null means that the run buffer could not be had.
TPSRepPtr<CPSRepPointMapRLE> CPSRepContour::CreatePointMap(const CPSRasterDescription* descriptions) {
    const int32_t dimension = GetDimension();
    auto map = MakeRepresentation<CPSRepPointMapRLE>(dimension, m_inverted);
    if (descriptions)
        map->SetRasterDescriptions(descriptions);
    if (GetRawVertexCount() > 0 && descriptions && dimension > 0) {
        const int64_t runBytes = 2 * int64_t(RunValueCount(dimension));
        // Room for 256 runs per pixel of each dimension but the last: a width of 1000 gives 256000
        // in two dimensions. Limiting after each factor keeps the product from overflowing, and
        // the last step limits it to the runs that fit the buffer. A raster without pixels makes
        // it 0, and nothing is rasterised.
        int64_t capacity = 256;
        for (int32_t k = 0; k + 1 < dimension; ++k)
            capacity = std::min(capacity * std::max(descriptions[k].GetCount(), 0), kRunBufferBytes);
        capacity = std::min(capacity, kRunBufferBytes / runBytes);
        const int32_t rowLimit = dimension > 1 ? descriptions[1].GetCount() : 0;
        if (capacity > 0) {
            // The optional lets the lease be made inside the try and still live while SetRuns
            // reads its memory.
            std::optional<CRunBufferLease> buffer;
            try {
                buffer.emplace();
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            const int32_t runs = Rasterize(buffer->Get(), int32_t(capacity), rowLimit);
            map->SetRuns(reinterpret_cast<const WORD*>(buffer->Get().GetBase()), runs);
        }
    }
    // The map is walked where the contour lay when it was rasterised until either is moved.
    map->SetRasterTransformation(Transformation());
    map->SetTransformation(Transformation());
    return map;
}

CPSRepContour2D::CPSRepContour2D(const KetraVessamo::CXML_DOMNode& element) : CPSRepContour2D(false) {
    int32_t closed = 0, inverted = 0;
    element.GetAttribute(Text(u"IsClosed"), closed);
    element.GetAttribute(Text(u"IsInverted"), inverted);
    SetInverted(inverted != 0);
    const KetraVessamo::CXML_DOMNode vertices = element.GetChildNode(Text(u"Vertices"));
    // Every usable vertex is joined to the usable one before it, so a skipped node leaves no gap:
    // A, an unreadable vertex and B give the segment A-B.
    for (int i = 0; i < vertices.GetNumberOfChildNodes(); ++i) {
        const KetraVessamo::CXML_DOMNode vertex = vertices.GetChildNode(i);
        double point[2];
        if (vertex.GetNodeType() != KetraVessamo::NODE_ELEMENT ||
            !vertex.GetAttribute(Text(u"X"), point[0]) || !vertex.GetAttribute(Text(u"Y"), point[1]) ||
            !std::isfinite(point[0]) || !std::isfinite(point[1]))
            continue;
        // Shape and image coordinates agree under the new contour's identity transformation.
        const int32_t n = GetRawVertexCount();
        AddVertex(point);
        if (n > 0) {
            const int32_t segment[2] = {n - 1, n};
            AddSegment(segment, 2);
        }
    }
    const int32_t n = GetRawVertexCount();
    // The closing segment leads back to index 0, by which IsClosed recognises the outline. With a
    // single vertex it is 0-0.
    if (closed == 1 && n > 0) {
        const int32_t segment[2] = {n - 1, 0};
        AddSegment(segment, 2);
    }
    Update();
}

// Writes the element that the constructor above reads. The vertices go out in shape coordinates;
// transformation and segments are not written, and reading joins the vertices in their order.
void CPSRepContour2D::WritePolygonData(KetraVessamo::CXML_DOMNode& parent) const {
    KetraVessamo::CXML_DOMNode polygon =
        parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Text(u"POLYGONDATA"));
    polygon.SetAttribute(Text(u"IsClosed"), int32_t(IsClosed()));
    polygon.SetAttribute(Text(u"IsInverted"), int32_t(IsInverted()));
    KetraVessamo::CXML_DOMNode vertices =
        polygon.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Text(u"Vertices"));
    for (int32_t i = 0; i < GetRawVertexCount(); ++i) {
        KetraVessamo::CXML_DOMNode vertex =
            vertices.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Text(u"Vertex"));
        vertex.SetAttribute(Text(u"X"), GetRawVertex(i)[0]);
        vertex.SetAttribute(Text(u"Y"), GetRawVertex(i)[1]);
    }
}

// Overridden so that the copy is a CPSRepContour2D too, with the mapping, inside test and
// rasteriser of this class.
TPSRepPtr<CPSRepresentation> CPSRepContour2D::Clone() const {
    return CloneInto(new CPSRepContour2D(IsInverted()));
}

bool CPSRepContour2D::IsClosed() const {
    if (GetSegmentCount() == 0)
        return false;
    const CPSSegment& first = GetSegments()[0];
    const CPSSegment& last = GetSegments()[GetSegmentCount() - 1];
    if (first.indexCount < 1 || last.indexCount < 1)
        return false;
    // Compares vertex numbers, not positions: 0-1, 1-2, 2-0 starts and ends at 0 and is closed,
    // while an outline ending at another vertex in the same place is not.
    return GetSegmentIndices()[first.firstIndex] ==
           GetSegmentIndices()[last.firstIndex + last.indexCount - 1];
}

void CPSRepContour2D::MapPoints(const double* source, double* target, int32_t count, bool inverse) const {
    double m[9];
    Transformation().GetMatrix(m, CPSTransformation::StageShape, CPSTransformation::StageImage);
    // The images of the points are the points themselves when the matrix has no inverse.
    if (inverse && InvertMatrix(m, m, 3) != MatrixInverted) {
        std::copy_n(source, 2 * size_t(std::max(count, 0)), target);
        return;
    }
    // Column by column: element (r, c) at r + 3 c.
    for (int32_t i = 0; i < count; ++i) {
        const double x = source[2 * i], y = source[2 * i + 1];
        // m[6] and m[7] are the translation: an identity matrix with 20 and 40 there takes (1, 2)
        // to (21, 42).
        target[2 * i] = m[0] * x + m[3] * y + m[6];
        target[2 * i + 1] = m[1] * x + m[4] * y + m[7];
    }
}

void CPSRepContour2D::ShapeToImage(const double* source, double* target, int32_t count) const {
    MapPoints(source, target, count, false);
}

void CPSRepContour2D::ImageToShape(const double* source, double* target, int32_t count) const {
    MapPoints(source, target, count, true);
}

// Uses the even-odd rule: the crossings of the point's row are sorted and paired, and the point is
// inside when it lies within a pair, ends included. With crossings at 0, 2, 5 and 9, x = 3 is
// outside and x = 6 inside. Box and vertices are read as the last Update left them.
bool CPSRepContour2D::IsInside(const double* point) const {
    if (!point)
        return false;
    const double* minimum = ImageMinimum();
    const double* maximum = ImageMaximum();
    // Spares points outside the box the walk over all edges.
    if (point[0] < minimum[0] || point[0] > maximum[0] || point[1] < minimum[1] || point[1] > maximum[1])
        return false;
    // Relative to the box's corner, so that crossings keep their precision far from the origin.
    std::array<double, kInsideCrossings> crossings;
    size_t count = 0;
    // Upper ends of edges do not count in the walk below, so a point on the box's largest y meets
    // no edge and is outside, while one on its smallest y can be inside.
    const double line = point[1] - minimum[1];
    ForEachEdge([&](const double* a, const double* b) {
        const double ra[2] = {a[0] - minimum[0], a[1] - minimum[1]};
        const double rb[2] = {b[0] - minimum[0], b[1] - minimum[1]};
        double position;
        if (count < crossings.size() && EdgeCrossing(ra, rb, 1, line, false, position))
            crossings[count++] = position;
    });
    std::sort(crossings.begin(), crossings.begin() + ptrdiff_t(count));
    const double x = point[0] - minimum[0];
    for (size_t i = 1; i < count; i += 2)
        if (crossings[i - 1] <= x && x <= crossings[i])
            return true;
    return false;
}

// Tests the edge between the first two indices of each segment. Touching at an end is no crossing,
// and a line wholly inside the contour crosses nothing and gives false.
bool CPSRepContour2D::IntersectsLine(const double* a, const double* b) {
    Update();
    const double* vertices = GetVertices();
    const int32_t count = GetVertexCount();
    for (int32_t s = 0; s < GetSegmentCount(); ++s) {
        const CPSSegment& segment = GetSegments()[s];
        if (segment.indexCount < 2)
            continue;
        const int32_t i = GetSegmentIndices()[segment.firstIndex];
        const int32_t j = GetSegmentIndices()[segment.firstIndex + 1];
        if (i >= 0 && j >= 0 && i < count && j < count &&
            SegmentsCross(a, b, vertices + 2 * i, vertices + 2 * j))
            return true;
    }
    return false;
}

// Writes runs of length, x and y, row by row, and returns their number. When capacity or memory
// runs out the result is 0 rather than the runs so far, so that a mask cut short is not taken for
// a whole one.
int32_t CPSRepContour2D::Rasterize(CGrowingMemBlock& buffer, int32_t capacity, int32_t rowLimit) {
    Update();
    const double* minimum = ImageMinimum();
    const double* maximum = ImageMaximum();
    constexpr size_t kRunBytes = 3 * sizeof(WORD);
    int32_t written = 0;
    auto write = [&](int64_t length, int64_t x, int64_t y) {
        const size_t end = (size_t(written) + 1) * kRunBytes;
        // Memory is committed only when a run reaches it. A run takes 6 bytes, so the third needs
        // 18 committed.
        if (written >= capacity || (end > buffer.GetCommitted() && !buffer.EnsureCommitted(end)))
            return false;
        WORD* run = reinterpret_cast<WORD*>(buffer.GetBase()) + 3 * size_t(written++);
        run[0] = ClipRunValue(length);
        run[1] = ClipRunValue(x);
        run[2] = ClipRunValue(y);
        return true;
    };

    // The first row is the snapped corner's, which the shift below lays the shape's top edge above;
    // rounding the corner instead drops the top row of a shape whose top lies in a pixel's lower half.
    const int64_t firstRow = std::max<int64_t>(TruncateCoordinate(minimum[1]), 0);
    // A box from y = 2.3 to 5.1 has its first row at 2 and its last at 2 + 3 = 5, the 3 being 2.8
    // + 0.5 truncated.
    int64_t lastRow = firstRow + TruncateCoordinate(maximum[1] - minimum[1] + 0.5);
    if (lastRow >= rowLimit)
        lastRow = rowLimit;
    // A shape too flat to span a row gets one run of length 1 at the middle of its box, so that it
    // is not lost: a height of 0.3 gives 0.8, truncated to 0 rows.
    if (lastRow - firstRow <= 0)
        return write(1, TruncateCoordinate((minimum[0] + maximum[0]) * 0.5),
                     TruncateCoordinate((minimum[1] + maximum[1]) * 0.5))
                   ? 1
                   : 0;

    // The box's corner snapped to its whole pixel and moved half a pixel back, so that whole row and
    // column coordinates sample pixel centres and each run is named by its own pixels; half a pixel
    // forward would lay every mask one pixel right of and below its shape.
    const double shift[2] = {double(TruncateCoordinate(minimum[0])) - minimum[0] - 0.5,
                             double(TruncateCoordinate(minimum[1])) - minimum[1] - 0.5};
    // The edges that cross some row, swept over the rows: an edge joins when the sweep reaches its
    // lower end and leaves at its upper end, so each row meets only the edges that span it. A crossing
    // is the one EdgeCrossing gives.
    struct SEdge {
        double x, y, dx, dy, lo, hi;
    };
    std::vector<SEdge> edges;
    ForEachEdge([&](const double* a, const double* b) {
        // Level edges cross no row and would make dy, a divisor below, 0.
        if (a[1] != b[1]) {
            // With a minimum x of 10.3 the shift is 10 - 10.3 - 0.5 = -0.8, which lays the left
            // side at 9.5, half a pixel before column 10.
            const double ax = a[0] + shift[0], ay = a[1] + shift[1], bx = b[0] + shift[0],
                         by = b[1] + shift[1];
            edges.push_back({ax, ay, bx - ax, by - ay, std::min(ay, by), std::max(ay, by)});
        }
    });
    // Ordered by lower end, so that next only moves forward while the rows rise.
    std::sort(edges.begin(), edges.end(), [](const SEdge& l, const SEdge& r) { return l.lo < r.lo; });
    // Holds pointers into edges, which must not grow from here on.
    std::vector<const SEdge*> active;
    std::vector<double> crossings;
    size_t next = 0;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        const double row = double(y);
        while (next < edges.size() && edges[next].lo <= row)
            active.push_back(&edges[next++]);
        crossings.clear();
        size_t kept = 0;
        for (const SEdge* edge : active)
            if (row < edge->hi) {
                // Closes the gaps in place; kept never passes the element being read. An edge
                // whose upper end is reached can go for good, because later rows lie still higher.
                active[kept++] = edge;
                crossings.push_back(edge->x + (row - edge->y) * edge->dx / edge->dy);
            }
        active.resize(kept);
        // Most rows of most shapes cross twice.
        if (crossings.size() == 2) {
            if (crossings[1] < crossings[0])
                std::swap(crossings[0], crossings[1]);
        } else {
            std::sort(crossings.begin(), crossings.end());
        }
        // Crossings pair up as entry and exit. An unpaired last one, which an open outline can
        // leave, makes no run.
        for (size_t i = 1; i < crossings.size(); i += 2) {
            const SRowSpan span = SpanFromCrossings(crossings[i - 1], crossings[i]);
            if (!write(span.length, span.x, y))
                return 0;
        }
    }
    return written;
}
