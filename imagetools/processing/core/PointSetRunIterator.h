#pragma once
// Visits the pixels inside a list of regions over one or more images of equal geometry, run by run: a
// run is a stretch of consecutive samples along the first dimension, handed out as the address of its
// first sample in every image and its length. All images are addressed with the first one's strides.
// The images' data are held from Begin until the next Begin, Destroy or the end of the iterator.

#include "imagemodel/VeskReleasing.h"
#include "platform/wintypes.h"
#include "roi/core/PSRasterDescription.h"
#include "roi/core/PSRepPointMap.h"
#include "store/client/VeskMemoryAccess.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNDImageCollection;
class CNDMultiDimImage;
class CPointSet;
class CPointSets;

class CPointSetRunIterator {
public:
    CPointSetRunIterator();
    CPointSetRunIterator(const CPointSetRunIterator&) = delete;
    CPointSetRunIterator& operator=(const CPointSetRunIterator&) = delete;
    ~CPointSetRunIterator();

    // Walks the caller's list (borrowed).
    void SetPointSetList(CPointSets* pointSets);
    // Appends to the iterator's own list, which then is the one walked.
    void AddPointSet(CPointSet* pointSet);
    // Walks the caller's collection (borrowed); its first image gives the geometry.
    void SetImages(CNDImageCollection* images);
    // Appends to the iterator's own collection, which then is the one walked.
    void SetImage(CNDMultiDimImage* image);

    // The first run's cursor; 0 when there is nothing to visit.
    PSRunCookie Begin();
    // The run at the cursor: per image the address of its first sample (null for an image without
    // data), and its length. Moves the cursor on, to 0 after the last run. Null when there is no run.
    BYTE* const* GetRun(PSRunCookie& cursor, uint32_t& length);
    BYTE* GetRunFirstImage(PSRunCookie& cursor, uint32_t& length);
    // Drops the own lists, the geometry and the held data.
    void Destroy();

private:
    void SetupImageGeometry();
    bool NextPointMap();

    CNDImageCollection* m_images = nullptr;
    CPointSets* m_pointSets = nullptr;
    std::vector<uint64_t> m_strides;
    std::vector<CPSRasterDescription> m_rasters;
    CPointSet* m_pointSet = nullptr;
    int32_t m_pointSetIndex = -1;
    CPSRepPointMap* m_pointMap = nullptr;
    int32_t m_pointMapIndex = -1;
    std::unique_ptr<CNDImageCollection> m_ownImages;
    std::unique_ptr<CPointSets> m_ownPointSets;
    std::vector<BYTE*> m_samples;
    std::vector<VeskHeld<KetraVessamo::CVeskMemoryAccess>> m_data;
};
