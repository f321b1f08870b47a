/*
 * Flattens a two-dimensional mask into a list of clipped runs and turns each run into one sample
 * pointer per image. The point set and the images are set first, in either order; Start then
 * builds the run list from both, and NextRun consumes it while refreshing the pointers that
 * GetSample returns. SetImages discards the runs, so Start has to follow it.
 */
#include "imagetools/processing/core/NDILMaskedRunIterator.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "roi/core/PointSet.h"

#include <algorithm>

bool CNDILMaskedRunIterator::SetImages(CNDImageCollection* images) {
    Reset();
    if (!images)
        return false;
    for (int32_t i = 0; i < images->GetCount(); ++i) {
        CNDMultiDimImage* image = images->GetAt(i) ? images->GetAt(i)->AsMultiDimImage() : nullptr;
        const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
        if (!description || description->GetDimensionCount() < 1 ||
            description->GetDimension(0)->GetStride() != 1) {
            Reset();
            return false;
        }
        const uint32_t width = description->GetDimension(0)->GetSize();
        // An image of one dimension counts as a plane with a single row; its row stride of 0 is
        // harmless because y can only be 0.
        const bool planar = description->GetDimensionCount() >= 2;
        const uint32_t height = planar ? description->GetDimension(1)->GetSize() : 1;
        // The first image fixes the plane that all later ones must match.
        if (i == 0) {
            m_width = width;
            m_height = height;
        }
        SImage entry;
        entry.access.reset(image->GetDataPointer(KetraVessamo::VeskFlushNone));
        entry.rowStride = planar ? description->GetDimension(1)->GetStride() : 0;
        entry.bytesPerSample = description->GetBytesPerSample();
        // The plane must lie within the samples the access maps.
        const uint64_t last = uint64_t(width - 1) + uint64_t(height - 1) * entry.rowStride;
        // With width 100, height 50, a row stride of 128 and 2 bytes per sample, last is 99 + 49 *
        // 128 = 6371, so the access must hold at least 6372 * 2 = 12744 bytes.
        if (!entry.access || width != m_width || height != m_height ||
            (last + 1) * uint64_t(entry.bytesPerSample) > entry.access->GetSize()) {
            Reset();
            return false;
        }
        m_images.push_back(std::move(entry));
    }
    m_current.assign(m_images.size(), nullptr);
    return true;
}

void CNDILMaskedRunIterator::Reset() {
    m_images.clear();
    m_current.clear();
    m_runs.clear();
    m_next = 0;
    m_width = m_height = 0;
}

int32_t CNDILMaskedRunIterator::Start() {
    m_runs.clear();
    m_next = 0;
    if (m_images.empty() || !m_pointSet)
        return 0;
    CPSRasterDescription raster[2];
    // Runs are handed out in 16-bit words, so the raster is capped at 65535 in each direction.
    raster[0].SetCount(int32_t(std::min<uint32_t>(m_width, 0xFFFF)));
    raster[1].SetCount(int32_t(std::min<uint32_t>(m_height, 0xFFFF)));
    m_pointSet->SetRasterDescriptions(raster);
    for (int32_t m = 0; m < m_pointSet->GetPointMapCount(); ++m) {
        CPSRepPointMap* map = m_pointSet->GetPointMap(m);
        if (!map || map->GetDimension() != 2)
            continue;
        PSRunCookie cookie = map->GetFirstRun();
        // A run is three words: its length, then x and y of its first sample.
        while (const WORD* run = map->GetNextRun(cookie)) {
            // Clipped once more: a map may hand out runs that the raster does not hold.
            const uint32_t x = run[1], y = run[2];
            if (run[0] == 0 || x >= m_width || y >= m_height)
                continue;
            // Cut at the right edge: a run of 10 from x = 95 in a plane 100 wide is stored with
            // length 5.
            m_runs.push_back({std::min<uint32_t>(run[0], m_width - x), x, y});
        }
    }
    return int32_t(m_runs.size());
}

bool CNDILMaskedRunIterator::NextRun(uint32_t& length, int32_t& runsLeft) {
    if (m_next >= m_runs.size()) {
        runsLeft = 0;
        return false;
    }
    const SRun& run = m_runs[m_next++];
    for (size_t i = 0; i < m_images.size(); ++i) {
        const SImage& image = m_images[i];
        // The offset is formed in samples and scaled last, as row stride and sample size may
        // differ between images: x = 5, y = 2 with a row stride of 128 and 2 bytes gives (256 + 5)
        // * 2 = 522.
        m_current[i] = image.access->GetMemoryPtr() +
                       (uint64_t(run.y) * image.rowStride + run.x) * uint64_t(image.bytesPerSample);
    }
    length = run.length;
    // m_next has already moved past this run, so the current one is not included.
    runsLeft = int32_t(m_runs.size() - m_next);
    return true;
}
