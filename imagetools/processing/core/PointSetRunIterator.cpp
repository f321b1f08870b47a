/*
 * Turns the runs of region masks into sample addresses for a set of images. The setters choose the
 * regions and the images, and SetupImageGeometry derives byte strides and raster sizes from the
 * first image. Begin then takes hold of the image data, rewinds both indices and lets NextPointMap
 * find the first mask with a run. GetRun resolves the run at the caller's cursor and moves to the
 * next mask by itself once the current one is used up. A cursor has meaning only together with the
 * current m_pointMap, so one iterator serves one walk at a time.
 */
#include "imagetools/processing/core/PointSetRunIterator.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "roi/core/PointSet.h"

#include <algorithm>

CPointSetRunIterator::CPointSetRunIterator() = default;

CPointSetRunIterator::~CPointSetRunIterator() {
    Destroy();
}

void CPointSetRunIterator::SetPointSetList(CPointSets* pointSets) {
    m_pointSets = pointSets;
}

void CPointSetRunIterator::AddPointSet(CPointSet* pointSet) {
    if (!m_ownPointSets)
        m_ownPointSets = std::make_unique<CPointSets>(false);
    m_pointSets = m_ownPointSets.get();
    m_pointSets->AddTail(pointSet);
}

void CPointSetRunIterator::SetImages(CNDImageCollection* images) {
    m_images = images;
    if (m_images && m_images->GetCount() > 0)
        SetupImageGeometry();
}

void CPointSetRunIterator::SetImage(CNDMultiDimImage* image) {
    if (!m_ownImages)
        m_ownImages = std::make_unique<CNDImageCollection>();
    m_images = m_ownImages.get();
    m_images->Add(image);
    // Worked out again after each added image, but from the image at index 0, so later images do
    // not change the strides.
    SetupImageGeometry();
}

void CPointSetRunIterator::SetupImageGeometry() {
    m_strides.clear();
    m_rasters.clear();
    CNDMultiDimImage* first = m_images->GetAt(0) ? m_images->GetAt(0)->AsMultiDimImage() : nullptr;
    const CNDImageDescription* description = first ? first->GetDescription() : nullptr;
    if (!description)
        return;
    for (int32_t d = 0; d < description->GetDimensionCount(); ++d) {
        const auto* dimension = description->GetDimension(d);
        // Kept in bytes, so that GetRun can add them to a byte address: a row stride of 512
        // samples of 2 bytes becomes 1024.
        m_strides.push_back(uint64_t(dimension->GetStride()) * uint64_t(description->GetBytesPerSample()));
        CPSRasterDescription raster;
        // Point maps address their runs in 16 bits.
        raster.SetCount(int32_t(std::min<uint32_t>(dimension->GetSize(), 0xFFFF)));
        m_rasters.push_back(raster);
    }
}

bool CPointSetRunIterator::NextPointMap() {
    for (;;) {
        // Reaches mask 0 of a new set because the index is put back to -1 below. A null set, or
        // one dropped for its dimensions, fails the next test and so leads on to the following
        // set.
        ++m_pointMapIndex;
        if (m_pointSet && m_pointMapIndex < m_pointSet->GetPointMapCount()) {
            m_pointMap = m_pointSet->GetPointMap(m_pointMapIndex);
            if (m_pointMap && m_pointMap->GetFirstRun() != 0)
                return true;
            continue;
        }
        if (++m_pointSetIndex >= m_pointSets->GetCount())
            return false;
        m_pointSet = m_pointSets->GetAt(m_pointSetIndex);
        if (!m_pointSet)
            continue;
        // Runs beyond the first image's raster are clipped by the maps; a set of more dimensions
        // than the image is not walked.
        if (m_pointSet->GetDimension() > int32_t(m_rasters.size()))
            m_pointSet = nullptr;
        else
            m_pointSet->SetRasterDescriptions(m_rasters.data());
        m_pointMapIndex = -1;
    }
}

PSRunCookie CPointSetRunIterator::Begin() {
    // No rasters means that the first image gave no description, and GetRun would have no strides
    // to work with.
    if (!m_images || m_images->GetCount() < 1 || !m_pointSets || m_pointSets->GetCount() < 1 ||
        m_rasters.empty())
        return 0;
    m_data.clear();
    m_samples.assign(size_t(m_images->GetCount()), nullptr);
    for (int32_t i = 0; i < m_images->GetCount(); ++i) {
        CNDMultiDimImage* image = m_images->GetAt(i) ? m_images->GetAt(i)->AsMultiDimImage() : nullptr;
        m_data.emplace_back(image ? image->GetDataPointer(KetraVessamo::VeskFlushNone) : nullptr);
    }
    m_pointSetIndex = -1;
    m_pointMapIndex = -1;
    m_pointSet = nullptr;
    m_pointMap = nullptr;
    return NextPointMap() ? m_pointMap->GetFirstRun() : 0;
}

BYTE* const* CPointSetRunIterator::GetRun(PSRunCookie& cursor, uint32_t& length) {
    if (cursor == 0 || !m_pointMap)
        return nullptr;
    const WORD* run = m_pointMap->GetNextRun(cursor);
    if (!run)
        return nullptr;
    // With byte strides 2 and 1024, a run of 4 samples at x 10, y 2 starts at 20 + 2048 = 2068 and
    // ends at 2076; an image whose data end earlier gets null.
    uint64_t offset = 0;
    for (int32_t d = 0; d < m_pointSet->GetDimension(); ++d)
        offset += uint64_t(run[1 + d]) * m_strides[size_t(d)];
    for (size_t i = 0; i < m_data.size(); ++i) {
        const KetraVessamo::CVeskMemoryAccess* data = m_data[i].get();
        // An image smaller than the first has no samples at this run.
        const bool inside = data && offset + uint64_t(run[0]) * m_strides[0] <= data->GetSize();
        m_samples[i] = inside ? data->GetMemoryPtr() + offset : nullptr;
    }
    length = run[0];
    // Advancing can replace m_pointMap, so it comes after the addresses and the length have been
    // taken from the old mask's run.
    if (cursor == 0 && NextPointMap())
        cursor = m_pointMap->GetFirstRun();
    return m_samples.data();
}

BYTE* CPointSetRunIterator::GetRunFirstImage(PSRunCookie& cursor, uint32_t& length) {
    BYTE* const* samples = GetRun(cursor, length);
    return samples ? samples[0] : nullptr;
}

// Lets go of the held data before an own image collection is deleted. The indices can stay as they
// are, since Begin rewinds them.
void CPointSetRunIterator::Destroy() {
    m_data.clear();
    m_samples.clear();
    m_strides.clear();
    m_rasters.clear();
    m_ownImages.reset();
    m_ownPointSets.reset();
    m_images = nullptr;
    m_pointSets = nullptr;
    m_pointSet = nullptr;
    m_pointMap = nullptr;
}
