#pragma once
// The record that the two strategies of one image window share: the per-channel cache, the
// context, the viewer model, the progress display, the cytofluorogram computation, the gallery partition, the
// abort word and the per-channel result slots.

#include "Applications/core/CytofluorogramCalculator.h"
#include "Applications/core/MIVProgressReporter.h"
#include "render3d/core/MIVContext.h"
#include "viewer/ndtools/GalleryPartition.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CMIVViewerModel;

// The result computed for one channel under the key of the settings it was computed with.
struct CMIVStrategyCacheItem {
    static constexpr uint32_t kEmptyKey = 0xFFFFFFFF;
    uint32_t key = kEmptyKey;
    OwnedImage result;

    // The result goes to the context, whose stages may still show it.
    void Release(CMIVContext& context) {
        key = kEmptyKey;
        context.HandOver(std::move(result));
    }
};

class CMIVStrategyData {
public:
    static constexpr int32_t kResultSlots = 32;

    CMIVStrategyData(CMIVViewerModel* viewer, CMIVContext* context) : m_viewer(viewer), m_context(context) {}

    CMIVViewerModel* GetViewer() const { return m_viewer; }
    CMIVContext* GetContext() const { return m_context; }
    // Stores the viewer model and its context while no strategy computes with them.
    void AttachViewer(CMIVViewerModel* viewer, CMIVContext* context) {
        const std::lock_guard lock(m_attachmentLock);
        m_viewer = viewer;
        m_context = context;
    }

    std::vector<CMIVStrategyCacheItem>& GetCache() { return m_cache; }
    // Cuts the cache to that many items, releasing the others last first.
    void CutCache(size_t count) {
        const std::lock_guard lock(*m_context);
        while (m_cache.size() > count) {
            m_cache.back().Release(*m_context);
            m_cache.pop_back();
        }
    }
    OwnedImage& GetResultSlot(int32_t channel) { return m_resultSlots.at(size_t(channel)); }
    void ReleaseResultSlots() {
        for (OwnedImage& slot : m_resultSlots)
            slot.reset();
    }

    CMIVProgressReporter& GetProgressReporter() { return m_progress; }
    // Made on first use; null while no implementation is registered.
    CCytofluorogramCalculator* GetCytofluorogramCalculator() {
        if (!m_calculator)
            m_calculator = CCytofluorogramCalculator::Create();
        return m_calculator.get();
    }

    CNDVGalleryPartition& GetGalleryPartition() { return m_partition; }
    // 0 while work may go on; the long computations poll it.
    std::atomic<uint32_t>& GetAbortWord() { return m_abort; }

    // The image rectangle, pane area and pane count of the last layout.
    struct SLayout {
        RECT imageRect{0, 0, 0, 0};
        RECT paneArea{0, 0, 0, 0};
        int32_t paneCount = 0;
    };
    SLayout& GetLayoutMemory() { return m_layout; }

private:
    CMIVViewerModel* m_viewer;
    CMIVContext* m_context;
    std::recursive_mutex m_attachmentLock;
    std::vector<CMIVStrategyCacheItem> m_cache;
    std::array<OwnedImage, kResultSlots> m_resultSlots;
    CMIVProgressReporter m_progress;
    std::unique_ptr<CCytofluorogramCalculator> m_calculator;
    CNDVGalleryPartition m_partition;
    std::atomic<uint32_t> m_abort{0};
    SLayout m_layout;
};
