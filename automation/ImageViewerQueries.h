/*
 * Answers the questions of the image-window commands from a CModelImageViewer. Nothing is cached:
 * apart from the fixed answer on export, a call asks the viewer anew, so results can change
 * between two calls.
 */
#pragma once
// The image-window queries answered by an image window's model.

#include "automation/ImageWindowQueries.h"
#include "automation/windows/ModelImageViewer.h"

// The interface's destructor is protected and not virtual, so an object is destroyed as this type
// and not through a CImageWindowQueries pointer.
class CImageViewerQueries final : public CImageWindowQueries {
public:
    explicit CImageViewerQueries(CModelImageViewer& viewer) : m_viewer(viewer) {}

    bool CanGoToNextFrame() const override { return m_viewer.CanGoToNextFrame(); }
    bool CanGoToPreviousFrame() const override { return m_viewer.CanGoToPreviousFrame(); }
    bool CanGoToFirstFrame() const override { return m_viewer.CanGoToFirstFrame(); }
    bool CanGoToLastFrame() const override { return m_viewer.CanGoToLastFrame(); }
    bool CanToggleMovie() const override { return m_viewer.CanPlayMovie(); }
    bool CanSelectSlice() const override { return m_viewer.CanSelectSlice(); }
    bool CanZoom() const override { return m_viewer.IsZoomable(); }
    bool IsChannelAvailable(int32_t channel) const override { return m_viewer.HasChannel(channel); }
    bool CanShowAddition(uint32_t flag) const override { return m_viewer.CanShowDisplayFlags(flag); }
    bool CanSet3DNavigation() const override { return m_viewer.Can3DNavigate(); }
    // Read from the viewer's state object, as is the ROI mode below.
    bool IsDirectRender() const override { return m_viewer.GetState().IsDirectRender(); }
    int32_t GetROIInteractionMode() const override {
        return m_viewer.GetState().GetViewOptions().roiInteractionMode;
    }
    CNDAImage* GetImage() const override { return m_viewer.GetImage(); }
    bool HasQuantificationViewer() const override { return m_viewer.GetQuantificationView() != nullptr; }

    bool CanSetQuantificationMethod(int32_t method) const override {
        return m_viewer.CanSetQuantificationMethod(method);
    }
    bool CanSetROIInteraction(int32_t mode) const override { return m_viewer.CanSetInteractionMode(mode); }
    bool CanDeleteROIs() const override { return m_viewer.CanDeleteROIs(); }

    // A is answered by the projection and B by the depth map; swapping the calls would exchange
    // the two answers.
    bool CanCalculateFromImageA() const override { return m_viewer.CanShowProjection(); }
    bool CanCalculateFromImageB() const override { return m_viewer.CanShowDepthMap(); }
    // Refused even when HasQuantificationViewer returns true.
    bool CanExportQuantification() const override { return false; }

private:
    // Held by reference and not owned, so the viewer has to outlive this object.
    CModelImageViewer& m_viewer;
};
