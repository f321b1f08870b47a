/*
 * Maps points between shape and image coordinates with homogeneous matrices: Step makes the matrix
 * of one stage, BuildMatrix chains them and TransformPoints applies the product. SetRotationCenter
 * and ScaleAbout first carry an image point back with the old values, then change the vectors so
 * that the point keeps its place. No matrix is cached, so a setter takes effect at the next call,
 * but the order of reading and changing matters. SetDimension gives the four vectors their common
 * length.
 */
#include "roi/core/PSTransformation.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "numerics/core/Crc32.h"
#include "platform/classlib/Archive.h"
#include "store/base/XML_DOMNode.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CPSTransformation, CObject, 1)

namespace {

constexpr LONG kVersion = 1;
// Also the size of the point buffer in TransformPoints; Step knows rotations for 2 and 3 axes, so
// a higher limit needs work there too.
constexpr int32_t kMaximumDimension = 3;
constexpr double kPi = 3.14159265359;

[[noreturn]] void ThrowArchiveError(int32_t line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorGeneral(E_GENERALFILEERROR, L"PSTransformation", line));
}

// Rotation by angle in the plane of axes i and j of a homogeneous matrix of the given size.
CLMatrix<double> PlaneRotation(int32_t size, int32_t i, int32_t j, double angle) {
    // With column vectors a positive angle turns axis i towards axis j: a quarter turn with i = 0,
    // j = 1 takes (1, 0) to (0, 1).
    CLMatrix<double> m;
    m.Create(size);
    m.SetIdentity();
    m(i, i) = m(j, j) = std::cos(angle);
    m(i, j) = -std::sin(angle);
    m(j, i) = std::sin(angle);
    return m;
}

// The direction of a 2-D vector in [0, 2 pi), from +x towards +y.
double VectorAngle(CLVectorD v) {
    v.Normalize();
    // Rounding in the normalisation may leave a component just beyond 1, where acos gives NaN.
    const double x = std::clamp(v.x(), -1.0, 1.0);
    // acos covers the upper half turn; below the axis the opposite vector is measured and half a
    // turn added: (0, -1) gives acos(0) + pi, three quarters of a turn.
    return v.y() >= 0 ? std::acos(x) : std::acos(-x) + kPi;
}

// Both attributes "X" and "Y" of the named child, when present and finite.
bool ReadPoint(const KetraVessamo::CXML_DOMNode& element, const char16_t* name, double* point) {
    const KetraVessamo::CXML_DOMNode child = element.GetChildNode(KetraVessamo::CVeskString(name));
    double x = 0, y = 0;
    if (!child.HasValidNode() || !child.GetAttribute(u"X", x) || !child.GetAttribute(u"Y", y) ||
        !std::isfinite(x) || !std::isfinite(y))
        return false;
    // Written once both values have passed, so a half-valid element never changes the caller's
    // point.
    point[0] = x;
    point[1] = y;
    return true;
}

} // namespace

CPSTransformation::CPSTransformation(int32_t dimension)
    : m_dimension(0), m_size(0), m_rotationCenter(0), m_rotation(0), m_translation(0) {
    // Clamped first, so SetDimension cannot refuse: 5 becomes 3 and -1 becomes 0.
    SetDimension(std::clamp(dimension, 0, kMaximumDimension));
}

CPSTransformation::CPSTransformation(const CPSTransformation& other)
    : CObject(), m_dimension(other.m_dimension), m_size(other.m_size),
      m_rotationCenter(other.m_rotationCenter), m_rotation(other.m_rotation),
      m_translation(other.m_translation) {}

// The order matters. The centre is an image point, resolved with the translation and rotation
// already read and sizes still 1, and it then replaces T. Translation (10, 20) and centre (15, 20)
// without rotation give C = (5, 0), T = (15, 20); a size of (2, 1) read afterwards puts shape
// point (0, 0) at (5, 20). With the size read first, C would be (2.5, 0).
CPSTransformation::CPSTransformation(const KetraVessamo::CXML_DOMNode& element) : CPSTransformation(2) {
    double point[2];
    if (ReadPoint(element, u"Translation", point))
        SetTranslation(point);
    if (ReadPoint(element, u"Rotation", point))
        SetRotation(point);
    if (ReadPoint(element, u"RotationCenter", point))
        SetRotationCenter(point);
    if (ReadPoint(element, u"Size", point))
        SetSize(point);
}

CPSTransformation& CPSTransformation::operator=(const CPSTransformation& other) {
    Assign(other);
    return *this;
}

std::unique_ptr<CPSTransformation> CPSTransformation::Clone() const {
    auto clone = std::make_unique<CPSTransformation>();
    return clone->Assign(*this) ? std::move(clone) : nullptr;
}

// Resets the placement even when the dimension stays the same; a refused dimension changes
// nothing.
bool CPSTransformation::SetDimension(int32_t dimension) {
    if (dimension < 0 || dimension > kMaximumDimension)
        return false;
    m_dimension = dimension;
    for (CLVectorD* vector : {&m_size, &m_rotationCenter, &m_rotation, &m_translation})
        vector->SetCount(dimension);
    m_size.Fill(1);
    m_rotationCenter.SetZero();
    m_rotation.SetZero();
    m_translation.SetZero();
    return true;
}

bool CPSTransformation::Assign(const CPSTransformation& other) {
    if (this == &other)
        return true;
    if (m_dimension != other.m_dimension && !SetDimension(other.m_dimension))
        return false;
    m_size = other.m_size;
    m_rotationCenter = other.m_rotationCenter;
    m_rotation = other.m_rotation;
    m_translation = other.m_translation;
    return true;
}

void CPSTransformation::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion << LONG(m_dimension);
        for (const CLVectorD* vector : {&m_size, &m_rotationCenter, &m_rotation, &m_translation}) {
            archive << LONG(vector->GetCount());
            for (int32_t i = 0; i < vector->GetCount(); ++i)
                archive << (*vector)[i];
        }
        return;
    }
    LONG version = 0;
    archive >> version;
    if (version != kVersion)
        return;
    LONG dimension = 0;
    archive >> dimension;
    // Filled in place of this object, so an exception halfway through loses nothing. SetDimension
    // accepts 0, hence the extra test below.
    CPSTransformation loaded(0);
    if (!loaded.SetDimension(dimension) || dimension < 1)
        ThrowArchiveError(__LINE__);
    std::vector<double> values[4];
    for (std::vector<double>& vector : values) {
        LONG count = 0;
        archive >> count;
        if (count != dimension)
            ThrowArchiveError(__LINE__);
        // Reached with a count of 1 to 3, so a damaged count cannot ask for a huge allocation.
        vector.resize(size_t(count));
        for (double& value : vector) {
            archive >> value;
            if (!std::isfinite(value))
                ThrowArchiveError(__LINE__);
        }
    }
    loaded.SetSize(values[0].data());
    // Stored in shape coordinates, so it goes straight into the field; SetRotationCenter would
    // take it for an image point and overwrite T.
    loaded.m_rotationCenter.SetFrom(values[1].data());
    loaded.SetRotation(values[2].data());
    loaded.SetTranslation(values[3].data());
    Assign(loaded);
}

void CPSTransformation::GetRotationCenter(double* center) const {
    // Centring takes C to 0, scaling and rotation leave 0 there, and the last stage adds T.
    TransformPoints(m_rotationCenter.GetData(), center, 1, StageShape, StageImage);
}

void CPSTransformation::SetSize(const double* size) {
    m_size.SetFrom(size);
    for (int32_t i = 0; i < m_dimension; ++i)
        if (std::fabs(m_size[i]) < 1)
            m_size[i] = m_size[i] < 0 ? -1 : 1;
}

// With M = Rot(R) diag(S), the new centre is C + M^-1 (p - T). Putting it and T = p into the
// mapping cancels p, so each shape point keeps its image. The back transformation must therefore
// run before either vector changes.
void CPSTransformation::SetRotationCenter(const double* imagePoint) {
    CLVectorD center(m_dimension);
    TransformPoints(imagePoint, center.GetData(), 1, StageImage, StageShape);
    m_rotationCenter = center;
    m_translation.SetFrom(imagePoint);
}

// Centred coordinates don't depend on the size, so the point is taken there first, mapped again
// with the new size, and T absorbs the difference. On one axis with C = 0, T = 10, S = 2, factor 3
// and point 14: centred 2, S becomes 6, the point lands at 22, T becomes 2, and 2 + 6 * 2 is 14
// again. SetSize is bypassed, so its minimum of 1 doesn't apply.
void CPSTransformation::ScaleAbout(const double* factors, const double* imagePoint) {
    CLVectorD centred(m_dimension), moved(m_dimension);
    TransformPoints(imagePoint, centred.GetData(), 1, StageImage, StageCentred);
    m_size.MultiplyBy(factors);
    m_size.ClampMagnitude(1e-8);
    TransformPoints(centred.GetData(), moved.GetData(), 1, StageCentred, StageImage);
    for (int32_t i = 0; i < m_dimension; ++i)
        m_translation[i] += imagePoint[i] - moved[i];
}

void CPSTransformation::GetScaleFactors(const double* from, const double* to, const double* anchor,
                                        double* factors) const {
    // Measured along the shape's own axes, with rotation and current size undone, so the factors
    // multiply the present size as ScaleAbout expects.
    CLVectorD a(m_dimension), b(m_dimension), c(m_dimension);
    TransformPoints(from, a.GetData(), 1, StageImage, StageCentred);
    TransformPoints(to, b.GetData(), 1, StageImage, StageCentred);
    TransformPoints(anchor, c.GetData(), 1, StageImage, StageCentred);
    CLVectorD d = a;
    d.Subtract(c);
    double largest = 0;
    for (int32_t i = 0; i < m_dimension; ++i)
        largest = std::max(largest, std::fabs(d[i]));
    // The limit is relative to the longest extent: for d = (100, 0.005) the second ratio is
    // 0.00005, so its factor is 1. Testing largest first avoids 0 / 0 when the handle starts on
    // the anchor. Dragging past the anchor gives a negative factor, which mirrors.
    for (int32_t i = 0; i < m_dimension; ++i)
        factors[i] = largest != 0 && std::fabs(d[i]) / largest >= 0.0001 ? (b[i] - c[i]) / d[i] : 1.0;
}

void CPSTransformation::GetRotationAngle(const double* from, const double* to, double& angle) const {
    angle = 0;
    if (m_dimension < 2)
        return;
    CLVectorD center(m_dimension), a(m_dimension), b(m_dimension);
    GetRotationCenter(center.GetData());
    a.SetFrom(from);
    b.SetFrom(to);
    a.Subtract(center);
    b.Subtract(center);
    // Not reduced to half a turn: from 350 to 10 degrees gives -340 degrees, which ends in the
    // same direction as +20.
    angle = VectorAngle(b) - VectorAngle(a);
}

// Leads from the stage before to the given one, or back when inverse. The last column holds
// offsets; below two dimensions the rotation stays the identity. The inverse scaling divides by
// the size, so no component may be 0.
CLMatrix<double> CPSTransformation::Step(int32_t stage, bool inverse) const {
    const int32_t n = m_dimension;
    CLMatrix<double> m;
    m.Create(n + 1);
    m.SetIdentity();
    const double sign = inverse ? -1 : 1;
    switch (stage) {
    case StageCentred:
        for (int32_t i = 0; i < n; ++i)
            m(i, n) = -sign * m_rotationCenter[i];
        break;
    case StageScaled:
        for (int32_t i = 0; i < n; ++i)
            m(i, i) = inverse ? 1 / m_size[i] : m_size[i];
        break;
    case StageRotated:
        if (n == 2) {
            // The 2-D angle is component 0; component 1 has no effect on the matrix.
            m = PlaneRotation(3, 0, 1, sign * m_rotation[0]);
        } else if (n == 3) {
            // About z by R[2], about y by R[1], about x by R[0]; the inverse undoes them in reverse order.
            const CLMatrix<double> z = PlaneRotation(4, 0, 1, sign * m_rotation[2]);
            // Axes in the order 2, 0 make a positive angle turn z towards x, the right-handed
            // sense about y.
            const CLMatrix<double> y = PlaneRotation(4, 2, 0, sign * m_rotation[1]);
            const CLMatrix<double> x = PlaneRotation(4, 1, 2, sign * m_rotation[0]);
            m = inverse ? x * y * z : z * y * x;
        }
        break;
    case StageImage:
        for (int32_t i = 0; i < n; ++i)
            m(i, n) = sign * m_translation[i];
        break;
    default:
        break;
    }
    return m;
}

// The rightmost factor acts first on a column vector. From 0 to 4 the product is Step 4 * 3 * 2 *
// 1; from 4 to 0 it is the inverses of 1 * 2 * 3 * 4, undoing the translation first. Equal stages
// give the identity.
void CPSTransformation::BuildMatrix(CLMatrix<double>& matrix, int32_t fromStage, int32_t toStage) const {
    const int32_t a = std::clamp(fromStage, int32_t(StageShape), int32_t(StageImage));
    const int32_t b = std::clamp(toStage, int32_t(StageShape), int32_t(StageImage));
    CLMatrix<double> m;
    m.Create(m_dimension + 1);
    m.SetIdentity();
    if (a < b) {
        for (int32_t k = b; k > a; --k)
            m = m * Step(k, false);
    } else {
        for (int32_t k = b + 1; k <= a; ++k)
            m = m * Step(k, true);
    }
    // GetMatrix relies on this assignment filling the buffer that its matrix borrows.
    matrix = m;
}

void CPSTransformation::GetMatrix(double* buffer, int32_t fromStage, int32_t toStage) const {
    const int32_t size = m_dimension + 1;
    CLMatrix<double> borrowed(buffer, size * size, size, size);
    BuildMatrix(borrowed, fromStage, toStage);
}

void CPSTransformation::TransformPoints(const double* source, double* target, int32_t count,
                                        int32_t fromStage, int32_t toStage) const {
    const int32_t n = m_dimension;
    CLMatrix<double> m;
    BuildMatrix(m, fromStage, toStage);
    double point[kMaximumDimension];
    for (int32_t p = 0; p < count; ++p) {
        // The copy keeps the input intact while its components are overwritten, which lets source
        // and target be the same array.
        std::copy_n(source + size_t(p) * n, n, point);
        for (int32_t i = 0; i < n; ++i) {
            double value = m(i, n);
            for (int32_t j = 0; j < n; ++j)
                value += m(i, j) * point[j];
            target[size_t(p) * n + i] = value;
        }
    }
}

// Compares bytes, not placements: 0.0 and -0.0, or angles a full turn apart, give different input.
// Without T the value survives Translate, but SetRotationCenter may change it through C.
uint32_t CPSTransformation::GetChecksum(bool withoutTranslation) const {
    CCrc32 crc;
    for (const CLVectorD* vector : {&m_size, &m_rotationCenter, &m_rotation})
        crc.Update(vector->GetData(), sizeof(double) * size_t(vector->GetCount()));
    if (!withoutTranslation)
        crc.Update(m_translation.GetData(), sizeof(double) * size_t(m_translation.GetCount()));
    return crc.GetValue();
}
