#pragma once
// What a graph layouter asks of the two quantification pieces it hosts: the chart that computes and
// draws the curves or bars of quantification elements, and the modal dialog that scales the chart's
// axes. The quantification registers their makers at start-up; without a maker there is no chart (the
// layouter then shows nothing) and no dialog (the scaling request is dropped).

#include "Applications/core/App_GraphParams.h"
#include "Applications/core/QuantificationManager.h"
#include "foundation/LObserver.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "viewer/appviewer/App_GraphRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CApp_ExperimentActionTable;
class CDC;
class CLSubject;
class CLZoomIn;
class CRangeControl;
class CScrollChartAxis;
class QWidget;

using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
using SExperimentActionDescription = TCApp_ResourceManager<CApp_ExperimentActionTable>::SResourceDescription;

class CApp_GraphChart {
public:
    using Creator = std::function<std::unique_ptr<CApp_GraphChart>(int argument)>;
    // Returns the maker set before; an empty one removes it.
    static Creator SetCreator(Creator creator);
    // Null without a maker.
    static std::unique_ptr<CApp_GraphChart> Create(int argument);

    virtual ~CApp_GraphChart() = default;

    virtual void Draw(CDC& dc, const RECT& rect) = 0;
    // The texts the last Draw put beside the plot (tick labels, axis titles), each with its place.
    struct SPaintedText {
        std::wstring text;
        RECT place{};
    };
    virtual std::vector<SPaintedText> GetPaintedTexts() const { return {}; }
    // Left of the plot and below it, in client coordinates; valid after drawing.
    virtual RECT GetYAxisArea() const = 0;
    virtual RECT GetXAxisArea() const = 0;
    // Null while the chart has none.
    virtual CRangeControl* GetRangeControl() = 0;
    virtual CLZoomIn* GetZoomControl() = 0;
    // The scroll bar that pans the x range; the host makes its window and keeps its lifetime.
    virtual void SetScrollAxis(CScrollChartAxis* axis) = 0;
    virtual CScrollChartAxis* GetScrollAxis() const = 0;

    virtual void GetRanges(double& xLow, double& xHigh, double& yLow, double& yHigh) const = 0;
    virtual void SetScale(const SApp_ScaleParams& scale) = 0;
    // The x range that scrolling yields.
    virtual void ApplyXRange(double low, double high) = 0;
    virtual void FillGraphInfo(SApp_SSIInfo& info) const = 0;

    // Range marker: the record from the range control's edges and index, placed from a record or from
    // an index.
    virtual void FillRange(SApp_RangeParams& range) const = 0;
    virtual void PlaceMarker(QWidget* window, const SApp_RangeParams& range) = 0;
    virtual void PlaceMarker(int32_t index, bool second) = 0;
    // True when the point lies in the plot and no marker was shown; the chart then shows one.
    virtual bool AcceptNewMarker(POINT point) = 0;
    virtual bool HasMarker() const = 0;
    virtual void DropMarker() = 0;

    virtual void SetLUTOption(int32_t option) = 0;
    virtual void SetChannelSorting(bool sorted) = 0;
    virtual void SetExperimentAction(int32_t resourceId) = 0;
    virtual void SetTitle(const CString& title) = 0;
    // Rebuilds the chart's data from the elements whose keys "Charts" holds.
    virtual void SetData(const SQuantificationDescription& quantification, const CLSubject& charts,
                         int32_t showOption) = 0;

    // Zoom on adds the zoom control and sets the zoom mode; off removes both.
    virtual void ZoomOn() = 0;
    virtual void ZoomOff() = 0;
    virtual void ApplyZoomRange() = 0;

    virtual void ExportAsText() = 0;
    // 0: a document, 1: a file.
    virtual void SendTo(int target) = 0;
};

// Registered, while it runs, with the change manager of the layouter's parameters, so that its changes
// reach the chart at once.
class CApp_GraphScalingDialog : public CLObserver {
public:
    using Creator = std::function<std::unique_ptr<CApp_GraphScalingDialog>()>;
    static Creator SetCreator(Creator creator);
    static std::unique_ptr<CApp_GraphScalingDialog> Create();

    virtual void SetParameterIds(uint32_t showOptionId, uint32_t scaleId, uint32_t graphInfoId) = 0;
    // IDOK or another end code.
    virtual int DoModal() = 0;
};
