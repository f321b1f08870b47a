/*
 * Owns the representations of one shape in a single list and sorts raw pointers to them into typed
 * lists, which the other methods read. The contour and point-map getters derive what is absent
 * first: BuildPointMaps starts with BuildContours, so data runs from parametric shape to contour
 * to point map. Pointers handed out still belong to the set, and a later removal or rebuild can
 * destroy what they point to. A simple list of point sets, with optional ownership, follows at the
 * end.
 */
#include "roi/core/PointSet.h"

#include "numerics/core/Crc32.h"

#include <algorithm>
#include <exception>
#include <new>

namespace {

// Compares after converting each element to the base pointer, because a derived pointer and a base
// pointer to the same object need not hold the same address.
template <typename T> void EraseValue(std::vector<T*>& values, const CPSRepresentation* value) {
    std::erase_if(values, [value](const T* element) {
        return static_cast<const CPSRepresentation*>(element) == value;
    });
}

} // namespace

CPointSet::CPointSet() = default;

CPointSet::CPointSet(TPSRepPtr<CPSRepresentation> representation) {
    AddRepresentation(std::move(representation));
}

CPointSet::~CPointSet() = default;

std::unique_ptr<CPointSet> CPointSet::Clone() const {
    auto clone = std::make_unique<CPointSet>();
    return CopyTo(*clone) ? std::move(clone) : nullptr;
}

// Adds to whatever target already holds, so it expects a fresh target, as Clone passes. On false,
// target may be partly filled; Clone throws it away.
bool CPointSet::CopyTo(CPointSet& target) const {
    try {
        if (!CNamedObject::CopyTo(target))
            return false;
        for (CPSRepresentation* source : SourceRepresentations()) {
            TPSRepPtr<CPSRepresentation> clone = source->Clone();
            if (!clone)
                return false;
            target.AddRepresentation(std::move(clone));
        }
        // Set before the steps below: GetRasterDescriptions takes its element count from this
        // transformation, and BuildContours hands it to a contour it derives.
        target.m_transformation = m_transformation;
        if (!target.GetRasterDescriptions())
            return false;
        if (!m_rasterDescriptions.empty())
            target.m_rasterDescriptions = m_rasterDescriptions;
        target.BuildContours();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CPointSet::AddRepresentation(TPSRepPtr<CPSRepresentation> representation) {
    if (!representation)
        return;
    CPSRepresentation* filed = representation.get();
    m_owned.push_back(std::move(representation));
    File(filed);
}

// Files by the first type that matches. Outlines made from a mask go to m_contours and m_owned but
// not to m_representations. They are made only while there are no contours, so the map that
// BuildPointMaps derives from contours does not produce outlines of its own.
void CPointSet::File(CPSRepresentation* representation) {
    m_representations.push_back(representation);
    if (auto* parametric = dynamic_cast<CPSRepParametric*>(representation)) {
        m_parametric.push_back(parametric);
    } else if (auto* contour = dynamic_cast<CPSRepContour*>(representation)) {
        m_contours.push_back(contour);
    } else if (auto* pointMap = dynamic_cast<CPSRepPointMap*>(representation)) {
        m_pointMaps.push_back(pointMap);
        auto* mask = dynamic_cast<CPSRepPointMapRLE*>(pointMap);
        if (mask && m_contours.empty())
            for (TPSRepPtr<CPSRepContour>& outline : mask->CreateContours()) {
                m_contours.push_back(outline.get());
                m_owned.emplace_back(outline.release());
            }
    }
}

// The views are cleared before m_owned destroys the object, so none keeps a dangling pointer.
// Outlines derived from a removed mask are separate objects and stay.
void CPointSet::RemoveRepresentation(CPSRepresentation* representation) {
    EraseValue(m_representations, representation);
    EraseValue(m_parametric, representation);
    EraseValue(m_contours, representation);
    EraseValue(m_pointMaps, representation);
    std::erase_if(m_owned, [representation](const TPSRepPtr<CPSRepresentation>& owned) {
        return owned.get() == representation;
    });
}

void CPointSet::RemoveAllRepresentations() {
    m_representations.clear();
    m_parametric.clear();
    m_contours.clear();
    m_pointMaps.clear();
    m_owned.clear();
}

// Derived forms are left out: a set with one circle, its contour and its point map yields the
// circle alone, and CopyTo derives the contour again in the target.
std::vector<CPSRepresentation*> CPointSet::SourceRepresentations() const {
    if (!m_parametric.empty())
        return {m_parametric.begin(), m_parametric.end()};
    if (!m_contours.empty())
        return {m_contours.begin(), m_contours.end()};
    return {m_pointMaps.begin(), m_pointMaps.end()};
}

int32_t CPointSet::GetDimension() const {
    return m_representations.empty() ? 0 : m_representations.front()->GetDimension();
}

void CPointSet::SetTransformation(const CPSTransformation& transformation) {
    m_transformation = transformation;
    for (TPSRepPtr<CPSRepresentation>& representation : m_owned)
        representation->SetTransformation(transformation);
}

// At least one element is made, even for dimension 0, so an empty vector means not created yet.
// The count is fixed at first use.
CPSRasterDescription* CPointSet::GetRasterDescriptions() {
    if (m_rasterDescriptions.empty()) {
        try {
            m_rasterDescriptions.assign(size_t(std::max(m_transformation.GetDimension(), 1)),
                                        CPSRasterDescription());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return m_rasterDescriptions.data();
}

bool CPointSet::SetRasterDescriptions(const CPSRasterDescription* descriptions) {
    if (!GetRasterDescriptions())
        return false;
    std::copy_n(descriptions, m_rasterDescriptions.size(), m_rasterDescriptions.begin());
    for (CPSRepPointMap* pointMap : m_pointMaps)
        pointMap->SetRasterDescriptions(descriptions);
    return true;
}

// Exactly one parametric shape yields a contour, and only while no contour exists; two or more
// shapes derive none. AddRepresentation files the result, so the next call skips this step, but
// Update still runs on each contour at every call.
void CPointSet::BuildContours() {
    if (m_parametric.size() == 1 && m_contours.empty())
        if (TPSRepPtr<CPSRepContour2D> contour = m_parametric.front()->CreateContour()) {
            contour->SetTransformation(m_transformation);
            contour->PrepareSegments();
            AddRepresentation(TPSRepPtr<CPSRepresentation>(contour.release()));
        }
    for (CPSRepContour* contour : m_contours)
        contour->Update();
}

void CPointSet::BuildPointMaps() {
    BuildContours();
    const CPSRasterDescription* descriptions = GetRasterDescriptions();
    if (m_contours.empty() || !descriptions)
        return;
    // Unchanged inputs give the same stamp and keep the maps. A raster with count 2 and start 3
    // enters as 2 * 65536 + 3 = 131075.
    CCrc32 crc;
    for (const CPSRepContour* contour : m_contours) {
        const uint32_t checksum = contour->GetChecksum();
        crc.Update(&checksum, sizeof checksum);
    }
    for (const CPSRasterDescription& description : m_rasterDescriptions) {
        const uint32_t raster = uint32_t(description.GetCount()) * 65536u + uint32_t(description.GetStart());
        crc.Update(&raster, sizeof raster);
    }
    if (crc.GetValue() == m_pointMapStamp)
        return;
    m_pointMapStamp = crc.GetValue();
    // Iterates over a copy because RemoveRepresentation erases from m_pointMaps. Maps added by a
    // caller go as well; outlines taken from a mask remain and feed the new map.
    for (CPSRepPointMap* pointMap : std::vector<CPSRepPointMap*>(m_pointMaps))
        RemoveRepresentation(pointMap);

    TPSRepPtr<CPSRepPointMapRLE> result;
    for (CPSRepContour* contour : m_contours) {
        TPSRepPtr<CPSRepPointMapRLE> map = contour->CreatePointMap(descriptions);
        if (!map)
            continue;
        map->SetTransformation(m_transformation);
        if (!result)
            result = std::move(map);
        else
            result->Union(*map);
    }
    if (result)
        AddRepresentation(TPSRepPtr<CPSRepresentation>(result.release()));
}

int32_t CPointSet::GetContourCount() {
    BuildContours();
    return int32_t(m_contours.size());
}

CPSRepContour* CPointSet::GetContour(int32_t index) {
    BuildContours();
    return index >= 0 && size_t(index) < m_contours.size() ? m_contours[size_t(index)] : nullptr;
}

CPSRepParametric* CPointSet::GetParametric(int32_t index) const {
    return index >= 0 && index < GetParametricCount() ? m_parametric[size_t(index)] : nullptr;
}

int32_t CPointSet::GetPointMapCount() {
    BuildPointMaps();
    return int32_t(m_pointMaps.size());
}

CPSRepPointMap* CPointSet::GetPointMap(int32_t index) {
    BuildPointMaps();
    return index >= 0 && size_t(index) < m_pointMaps.size() ? m_pointMaps[size_t(index)] : nullptr;
}

// The last argument is false for the first contour, which starts the box, and true for later ones,
// which extend it. In a set without representations GetDimension is 0, so the arrays stay as the
// caller left them.
template <typename Box> void CPointSet::MergeBoxes(double* minimum, double* maximum, Box box) {
    BuildContours();
    if (m_contours.empty()) {
        std::fill_n(minimum, GetDimension(), 0.0);
        std::fill_n(maximum, GetDimension(), 0.0);
        return;
    }
    for (size_t i = 0; i < m_contours.size(); ++i)
        (m_contours[i]->*box)(minimum, maximum, i > 0);
}

void CPointSet::GetBoundingBox(double* minimum, double* maximum) {
    MergeBoxes(minimum, maximum, &CPSRepContour::GetBoundingBox);
}

void CPointSet::GetShapeBoundingBox(double* minimum, double* maximum) {
    MergeBoxes(minimum, maximum, &CPSRepContour::GetShapeBoundingBox);
}

bool CPointSet::IntersectsLine(const double* a, const double* b) {
    BuildContours();
    return std::any_of(m_contours.begin(), m_contours.end(),
                       [a, b](CPSRepContour* contour) { return contour->IntersectsLine(a, b); });
}

// Works on the contours already held and derives none. Only a lone contour passes its
// transformation to the set; with several the set keeps its own.
void CPointSet::NormalizeContours() {
    for (CPSRepContour* contour : m_contours)
        contour->NormalizeToBounds();
    if (m_contours.size() == 1)
        m_contours.front()->GetTransformation(m_transformation);
}

void CPointSet::NormalizeContoursToRect(const double* rectangle) {
    for (CPSRepContour* contour : m_contours)
        contour->NormalizeToRect(rectangle);
    if (!m_contours.empty())
        m_contours.front()->GetTransformation(m_transformation);
}

// The value depends on what has been derived: a set holding one circle hashes a count of 0 before
// its contour exists and 1 afterwards.
uint32_t CPointSet::GetChecksum() const {
    CCrc32 crc;
    const int32_t count = int32_t(m_contours.size());
    crc.Update(&count, sizeof count);
    for (const CPSRepContour* contour : m_contours) {
        const uint32_t checksum = contour->GetChecksum();
        crc.Update(&checksum, sizeof checksum);
    }
    return crc.GetValue();
}

CPointSets::~CPointSets() {
    if (m_owning)
        DeleteAll();
    RemoveAll();
}

CPointSet* CPointSets::GetAt(int32_t index) const {
    return index >= 0 && size_t(index) < m_pointSets.size() ? m_pointSets[size_t(index)] : nullptr;
}

// Deletes whatever m_owning says, so a pointer may stand in the list only once when this runs.
void CPointSets::DeleteAll() {
    for (CPointSet* pointSet : m_pointSets)
        delete pointSet;
    m_pointSets.clear();
}

uint32_t CPointSets::GetChecksum() const {
    CCrc32 crc;
    const int32_t count = GetCount();
    crc.Update(&count, sizeof count);
    for (const CPointSet* pointSet : m_pointSets) {
        const uint32_t checksum = pointSet->GetChecksum();
        crc.Update(&checksum, sizeof checksum);
    }
    return crc.GetValue();
}
