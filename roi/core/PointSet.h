#pragma once
// The geometry of one region of interest: the representations that describe it (parametric shapes,
// contours, point maps), and the forms derived from them on demand and kept until their inputs change:
// contours from a single parametric shape, a run-length point map from the contours, and contours from
// a run-length mask. Changes are noticed by checksums. One thread at a time: even reading derives.

#include "foundation/LValidObject.h"
#include "foundation/NamedObject.h"
#include "roi/core/PSRasterDescription.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PSRepPointMap.h"
#include "roi/core/PSTransformation.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPointSet : public CNamedObject, public CLValidObject<0> {
public:
    CPointSet();
    // Takes the representation over.
    explicit CPointSet(TPSRepPtr<CPSRepresentation> representation);
    CPointSet(const CPointSet&) = delete;
    CPointSet& operator=(const CPointSet&) = delete;
    ~CPointSet() override;

    CString GetDefaultBaseName() const override { return L"PointSet"; }
    // Null when the copy fails.
    std::unique_ptr<CPointSet> Clone() const;
    // Name, number, clones of the defining representations, transformation and raster descriptions.
    bool CopyTo(CPointSet& target) const;

    // Takes the representation over; a run-length mask filed into a set without contours also gives
    // the set its outlines.
    void AddRepresentation(TPSRepPtr<CPSRepresentation> representation);
    void RemoveRepresentation(CPSRepresentation* representation);
    void RemoveAllRepresentations();

    int32_t GetDimension() const;
    // Into the set and every representation it holds.
    void SetTransformation(const CPSTransformation& transformation);
    void GetTransformation(CPSTransformation& transformation) const { transformation = m_transformation; }
    // One per dimension, created on first use.
    CPSRasterDescription* GetRasterDescriptions();
    // Also into every point map.
    bool SetRasterDescriptions(const CPSRasterDescription* descriptions);

    // Borrowed; null past the end.
    int32_t GetContourCount();
    CPSRepContour* GetContour(int32_t index);
    int32_t GetParametricCount() const { return int32_t(m_parametric.size()); }
    // Borrowed; null past the end.
    CPSRepParametric* GetParametric(int32_t index) const;
    int32_t GetPointMapCount();
    CPSRepPointMap* GetPointMap(int32_t index);

    // Around all contours, in image or shape coordinates; zeros without a contour.
    void GetBoundingBox(double* minimum, double* maximum);
    void GetShapeBoundingBox(double* minimum, double* maximum);
    bool IntersectsLine(const double* a, const double* b);
    void NormalizeContours();
    void NormalizeContoursToRect(const double* rectangle);
    // Over the contours as they are, without deriving them.
    uint32_t GetChecksum() const;
    // Derives the point maps again when the contours or rasters changed.
    void BuildPointMaps();

private:
    std::vector<CPSRepresentation*> SourceRepresentations() const;
    void BuildContours();
    void File(CPSRepresentation* representation);
    template <typename Box> void MergeBoxes(double* minimum, double* maximum, Box box);

    // Everything the set owns: its representations and the outlines derived from a mask.
    std::vector<TPSRepPtr<CPSRepresentation>> m_owned;
    std::vector<CPSRepresentation*> m_representations;
    std::vector<CPSRepParametric*> m_parametric;
    std::vector<CPSRepContour*> m_contours;
    std::vector<CPSRepPointMap*> m_pointMaps;
    std::vector<CPSRasterDescription> m_rasterDescriptions;
    CPSTransformation m_transformation;
    uint32_t m_pointMapStamp = 0xFFFFFFFF;
};

// A list of point sets that deletes them at its end when it owns them.
class CPointSets {
public:
    explicit CPointSets(bool owning) : m_owning(owning) {}
    CPointSets(const CPointSets&) = delete;
    CPointSets& operator=(const CPointSets&) = delete;
    ~CPointSets();

    void AddTail(CPointSet* pointSet) { m_pointSets.push_back(pointSet); }
    int32_t GetCount() const { return int32_t(m_pointSets.size()); }
    // Null for an index out of range.
    CPointSet* GetAt(int32_t index) const;
    // Empties the list without deleting.
    void RemoveAll() { m_pointSets.clear(); }
    void DeleteAll();
    uint32_t GetChecksum() const;

private:
    std::vector<CPointSet*> m_pointSets;
    bool m_owning;
};
