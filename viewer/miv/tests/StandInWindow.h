/*
 * Implements the interaction model in memory, so that interactors can be run without an image
 * window. Region calls go through Container to the context's real ROI sets, and pane calls work on
 * the context's real panes. Requests with no effect here are counted or logged for the tests to
 * read. A test first calls SetPanes, gives the panes their ROI sets and sets the public flags that
 * the mode queries return.
 */
#pragma once
// A stand-in for the image window's model below the interactors, for their tests: a real display state,
// context and ROI sets, the window's off-screen picture and a count of what was asked of it.

#include "platform/dc/DC.h"
#include "platform/dc/tests/Pixels.h"
#include "render3d/core/MIVContext.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "roi/core/ROIs.h"
#include "roi/core/RoiAotf.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <QImage>
#include <memory>
#include <vector>

// The off-screen picture starts filled with this colour, so a pixel that differs from it has been
// painted.
constexpr COLORREF kBackground = RGB(40, 80, 120);

class CStandInWindow : public CMIVInteractionModel {
public:
    CMIVState& GetState() override { return m_state; }
    CMIVContext& GetContext() override { return m_context; }
    CNDMultiDimImage* GetShownImage() override { return m_image; }
    int32_t GetEnabledChannelNumber(int32_t n) override {
        return m_state.GetEnabledChannelNumber(n, CMIVState::kChannelSlots);
    }
    // Right and bottom edges are exclusive, so neighbouring panes do not overlap: with the panes
    // of SetPanes, x = 99 is in pane 0 and x = 100 in pane 1. A point outside the panes gives
    // null.
    CMIVPane* GetPaneAt(int32_t x, int32_t y) override {
        for (int32_t p = 0; p < m_context.GetPaneCount(); ++p) {
            const RECT& r = m_context.GetPane(p).GetRect();
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return &m_context.GetPane(p);
        }
        return nullptr;
    }
    // The log keeps the order of the calls and repeats; the state is changed as well, so later
    // queries see the new current pane.
    void MakePaneCurrent(int32_t index) override {
        m_madeCurrent.push_back(index);
        m_state.SetCurrentPane(index);
    }
    void UpdateGUI() override { ++m_updates; }
    void RefreshWindow() override { ++m_refreshes; }
    // The tests give the panes their sets.
    void AssignROISets() override {}
    // Runs the painter at once over the full picture. The rectangle it returns is dropped, and the
    // result is true whatever was painted.
    bool PaintOnView(const std::function<RECT(CDC&, const RECT&)>& painter) override {
        CDC dc(m_window);
        painter(dc, RECT{0, 0, m_window.width(), m_window.height()});
        return true;
    }
    void SetInteractionMode(int32_t mode) override { m_state.GetViewOptions().roiInteractionMode = mode; }
    void AddROIToSet(int32_t set, CROI* roi) override { Container(set).AddROI(roi); }
    // Removes the region from its list before deleting it, so the list is not left with a dangling
    // pointer. The caller's pointer is invalid afterwards.
    void DeleteROIOfSet(int32_t set, CROI* roi) override {
        Container(set).GetROIs()->RemoveROI(roi);
        delete roi;
    }
    void SelectROIsOfSet(int32_t set, const CROIs& rois, bool add) override {
        Container(set).SelectROIs(rois, add);
    }
    void DeleteAllROIsOfSet(int32_t set) override { Container(set).DeleteAllROIs(); }
    void DeleteSelectedROIsOfSet(int32_t set) override { Container(set).DeleteSelectedROIs(); }
    void InsertROIsIntoSet(int32_t set, const CROIs& rois) override { Container(set).InsertROIs(rois, true); }
    // The caller owns the new region; m_roiScan decides its class.
    std::unique_ptr<CROI> NewRegionForScannerMode() override {
        return m_roiScan ? std::make_unique<CRoiAotf>() : std::make_unique<CROI>();
    }
    // Dereferences both the set and its container unchecked, so a test must have given the context
    // a set of this number that has a container.
    CROIContainer& Container(int32_t set) { return *m_context.GetROISet(set)->GetContainer(); }
    bool IsScaleBarMode() const override { return m_scaleBar; }
    bool IsXYZCalibrationMode() const override { return m_xyzCalibration; }
    bool IsZoomInEnabled() const override { return m_zoomIn; }
    void TellHowToMarkTheZoomInField() override { ++m_zoomInFieldTold; }

    // Panes side by side, each 100 pixels wide and high, with the description's methods.
    void SetPanes(int32_t count, int32_t calculationMethod = eCalcRawData,
                  int32_t renderingMethod = eRender2D, uint32_t displayFlag = 0) {
        std::vector<std::unique_ptr<CMIVPane>> panes;
        for (int32_t p = 0; p < count; ++p)
            panes.push_back(std::make_unique<CMIVPaneImaging>(
                CMIVPaneDescr{p, 1, calculationMethod, 1, displayFlag, renderingMethod}));
        // The context takes over the panes here, which is why their rectangles are set through it
        // afterwards. Pane 1, for example, gets left 100 and right 200.
        m_context.SetPanes(std::move(panes));
        for (int32_t p = 0; p < count; ++p)
            m_context.GetPane(p).SetRect(RECT{100 * p, 0, 100 * p + 100, 100});
    }

    CMIVState m_state;
    CMIVContext m_context;
    // Not owned; the test keeps the image alive while the window is in use.
    CNDMultiDimImage* m_image = nullptr;
    // Wide enough for three panes of SetPanes; a fourth would lie outside the picture.
    QImage m_window = BlankImage(300, 100, kBackground);
    std::vector<int32_t> m_madeCurrent;
    int m_updates = 0;
    int m_refreshes = 0;
    bool m_scaleBar = false;
    bool m_xyzCalibration = false;
    bool m_zoomIn = false;
    int m_zoomInFieldTold = 0;
    bool m_roiScan = false;
};
