/*
 * Implements the chart interface with stored values and fixed answers, so that a test can look at
 * what reached it. Setters such as SetScale, SetTitle and SetData write public fields, Draw counts
 * its calls, and several other calls do nothing. The marker flag ties three steps together:
 * AcceptNewMarker sets it, FillRange reports it and DropMarker clears it.
 */
#pragma once
// A chart for the graph tests: it draws a frame with its two axis areas and records what its layouter
// hands it.

#include "foundation/gui/RangeControl.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_GraphFaces.h"

// The axis areas are derived from this rectangle: the y axis takes the 40 pixels to its left, and
// the x axis the strip from y 160 to 200 below it.
constexpr RECT kPlot{40, 0, 300, 160};

struct RecordingChart : CApp_GraphChart {
    void Draw(CDC& dc, const RECT& rect) override {
        ++draws;
        dc.FillSolidRect(rect, RGB(255, 255, 255));
        dc.FillSolidRect(GetYAxisArea(), RGB(220, 220, 235));
        dc.FillSolidRect(GetXAxisArea(), RGB(220, 235, 220));
        dc.DrawText(std::wstring(title), RECT{kPlot.left, 4, rect.right, 24}, DT_CENTER | DT_SINGLELINE);
    }
    RECT GetYAxisArea() const override { return {0, 0, kPlot.left, kPlot.bottom}; }
    RECT GetXAxisArea() const override { return {kPlot.left, kPlot.bottom, kPlot.right, 200}; }
    CRangeControl* GetRangeControl() override { return &range; }
    CLZoomIn* GetZoomControl() override { return nullptr; }
    void SetScrollAxis(CScrollChartAxis* axis) override { scrollAxis = axis; }
    CScrollChartAxis* GetScrollAxis() const override { return scrollAxis; }
    void GetRanges(double& xLow, double& xHigh, double& yLow, double& yHigh) const override {
        xLow = 1, xHigh = 9, yLow = 2, yHigh = 8;
    }
    void SetScale(const SApp_ScaleParams& value) override { scale = value; }
    void ApplyXRange(double, double) override {}
    void FillGraphInfo(SApp_SSIInfo& info) const override { info.m_xUnitText = L"s"; }
    // The edges come from the range control, not from GetRanges; index 0 stands for a placed
    // marker and -1 for none.
    void FillRange(SApp_RangeParams& record) const override {
        range.GetEdges(record.m_start, record.m_end);
        record.m_index = marker ? 0 : -1;
    }
    void PlaceMarker(QWidget*, const SApp_RangeParams&) override {}
    void PlaceMarker(int32_t, bool) override {}
    // One marker at a time: a second is refused until DropMarker. PtInRect leaves out the right
    // and bottom edges, so (299, 159) is accepted and (300, 160) is not.
    bool AcceptNewMarker(POINT point) override {
        if (marker || !PtInRect(kPlot, point))
            return false;
        return marker = true;
    }
    bool HasMarker() const override { return marker; }
    void DropMarker() override { marker = false; }
    void SetLUTOption(int32_t) override {}
    void SetChannelSorting(bool) override {}
    void SetExperimentAction(int32_t) override {}
    void SetTitle(const CString& value) override { title = value; }
    void SetData(const SQuantificationDescription&, const CLSubject& charts, int32_t) override {
        chartCount = charts.GetParamCount();
    }
    void ZoomOn() override {}
    void ZoomOff() override {}
    void ApplyZoomRange() override {}
    void ExportAsText() override {}
    void SendTo(int) override {}

    // Mutable, so that const methods can work on the same control that GetRangeControl hands out.
    mutable CRangeControl range;
    CScrollChartAxis* scrollAxis = nullptr;
    bool marker = false;
    SApp_ScaleParams scale;
    CString title;
    int chartCount = 0;
    int draws = 0;
};
