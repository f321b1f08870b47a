#pragma once
// A stand-in for the viewer model above the strategies, for their tests and benchmarks.

#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/DC.h"
#include "render3d/core/DBLUTSubset.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVViewerModel.h"

#include <QImage>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The viewer model above the strategy: an image in the store, a colour table per channel and the
// window's off-screen picture.
class CStandInViewer : public CMIVViewerModel {
public:
    explicit CStandInViewer(QImage window) : m_window(std::move(window)) {}

    CNDMultiDimImage* GetImage() override { return m_image; }
    // Takes the image's signature every time, as the image window does.
    bool NeedsRecalculation() override {
        m_signature.reset();
        if (m_image)
            m_signature = Sign(*m_image);
        return m_recompute || m_context.GetStageCount() == 0 ||
               (m_signature && *m_signature != m_context.GetImageCheckSum());
    }
    uint32_t TakeImageSignature(const CNDMultiDimImage& image) override {
        const std::optional<uint32_t> taken = std::exchange(m_signature, std::nullopt);
        return taken && &image == m_image ? *taken : Sign(image);
    }
    uint32_t Sign(const CNDMultiDimImage& image) {
        ++m_signaturesTaken;
        return image.GetCheckSum(7);
    }
    void RefreshImageReference() override { m_recompute = false; }
    CNDLookUpTable* GetChannelLUT(int32_t channel) override {
        return channel < int32_t(m_luts.size()) ? m_luts[size_t(channel)].get() : nullptr;
    }
    CDBLUTSubset& GetLUTSubset() override { return m_lutSubset; }
    CMIVState& GetState() override { return m_state; }
    CMIVContext& GetContext() override { return m_context; }
    bool IsApplicationBusy() override { return m_busy; }
    bool IsScaleBarMode() override { return m_scaleBar; }
    bool GetShowUnderflow() override { return m_showUnderflow; }
    bool PaintOnWindow(HWND, const std::function<RECT(CDC&, const RECT&)>& painter) override {
        CDC dc(m_window);
        m_shown = painter(dc, RECT{0, 0, m_window.width(), m_window.height()});
        ++m_windowPaints;
        return true;
    }
    void RefreshWindow() override { ++m_refreshes; }

    CNDMultiDimImage* m_image = nullptr;
    std::vector<std::unique_ptr<CNDLookUpTable>> m_luts;
    CDBLUTSubset m_lutSubset;
    CMIVState m_state;
    CMIVContext m_context;
    bool m_busy = false;
    bool m_scaleBar = false;
    bool m_showUnderflow = false;
    bool m_recompute = false;
    std::optional<uint32_t> m_signature;
    int m_signaturesTaken = 0;
    QImage m_window;
    int m_windowPaints = 0;
    int m_refreshes = 0;
    // What the last painter on the window changed.
    RECT m_shown{0, 0, 0, 0};
};
