#pragma once
// Walks the runs of a region's mask over the images of a collection at once: for every run it hands
// out, per image, a pointer to the run's first sample. The images share their first two dimensions
// (x along runs, with consecutive samples, then y); the mask is rasterised to that plane. The data
// accesses are held from SetImages until the iterator is reset or destroyed.

#include "imagemodel/VeskReleasing.h"
#include "platform/wintypes.h"
#include "store/client/VeskMemoryAccess.h"

#include <cstdint>
#include <vector>

class CNDImageCollection;
class CPointSet;

class CNDILMaskedRunIterator {
public:
    CNDILMaskedRunIterator() = default;
    CNDILMaskedRunIterator(const CNDILMaskedRunIterator&) = delete;
    CNDILMaskedRunIterator& operator=(const CNDILMaskedRunIterator&) = delete;
    ~CNDILMaskedRunIterator() = default;

    // The mask: every point map of the set. Borrowed.
    void SetPointSet(CPointSet* pointSet) { m_pointSet = pointSet; }
    // Opens the samples of every image; false, holding none, when an image is not N-dimensional, has
    // no samples, runs not along consecutive samples or differs from the first in its plane.
    bool SetImages(CNDImageCollection* images);
    // Drops the images and the runs.
    void Reset();

    // Clips the mask to the images' plane; the number of runs to come, 0 without images or mask.
    int32_t Start();
    // The next run: its length, and the runs still to come after it; false after the last.
    bool NextRun(uint32_t& length, int32_t& runsLeft);
    // The current run's first sample in the image of the collection at that index.
    BYTE* GetSample(int32_t image) const { return m_current[size_t(image)]; }
    int32_t GetImageCount() const { return int32_t(m_images.size()); }
    int32_t GetBytesPerSample(int32_t image) const { return m_images[size_t(image)].bytesPerSample; }

private:
    struct SImage {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access;
        uint32_t rowStride = 0;
        int32_t bytesPerSample = 0;
    };
    struct SRun {
        uint32_t length, x, y;
    };

    CPointSet* m_pointSet = nullptr;
    std::vector<SImage> m_images;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<SRun> m_runs;
    size_t m_next = 0;
    std::vector<BYTE*> m_current;
};
