#pragma once
// The live chart of a scan: for each of the first four channels of every finished frame and each of
// the first seven ROIs of the window's time-lapse set, 16 times the ROI's mean intensity goes into a
// ring of the last N values, N being the window's online history length; each analysis copies the
// rings into the chart's curves, the newest value at 0. The frames arrive on the scan thread; the
// handler reads only its own copy of the ROI shapes, which the GUI thread replaces, and the rings.

#include "Applications/core/QuantificationViews.h"
#include "Applications/quantification/views/FIFOBuffer.h"
#include "foundation/LSubscriber.h"
#include "foundation/gui/LineGraph.h"
#include "platform/classlib/RuntimeClass.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

class CPointSet;

// One channel's series of one ROI; never drawn itself, the chart draws the curve images.
class CMQVOnLineChartDataPackage : public CLGrAbstractLineGraph {
public:
    static constexpr uint32_t kInitialCapacity = 5;

    CMQVOnLineChartDataPackage() { m_values.SetCapacity(kInitialCapacity); }
    ~CMQVOnLineChartDataPackage() override = default;

    void Paint(CDC& /*dc*/) override {}
    FIFOBuffer<uint32_t>& GetValues() { return m_values; }
    const FIFOBuffer<uint32_t>& GetValues() const { return m_values; }

private:
    FIFOBuffer<uint32_t> m_values;
};

class CMQVOnLineCharting : public CMQVQuantificationChart, public CLSubscriber {
    DECLARE_DYNCREATE(CMQVOnLineCharting)
public:
    static constexpr int32_t kChannels = 4;
    static constexpr int32_t kROISlots = 7;
    // The panes whose series are kept: one per channel.
    static constexpr int32_t kPanes = kChannels;
    // Without an image window.
    static constexpr uint32_t kDefaultHistory = 100;

    // Subscribed to the finished frames from construction to destruction.
    CMQVOnLineCharting();
    ~CMQVOnLineCharting() override;

    CString GetTitle() const override { return L"Time Lapse Analysis"; }
    int32_t GetROISetIndex() const override;
    bool SupportsStatistics() const override { return false; }
    bool SupportsMeasurement() const override { return false; }
    bool ShowsIntervalMarks() const override { return false; }
    // The ratio pane.
    int32_t GetExtraPaneCount() const override;
    // Takes the ROI shapes for the frame handler first.
    void Analyse(CMIVContext& context, CMIVProgressReporter* progress) override;

    // Copies the shapes of the set's first seven ROIs for the frame handler; the GUI thread calls it
    // whenever the ROIs may have changed.
    void TakeROISnapshot(CMIVContext& context);
    // One value per channel and ROI slot of the frame into the rings: the ROI means of the channels
    // the frame has, 0 for the rest; nothing without ROIs. Safe on any thread.
    void HandleFrame(CNDMultiDimImage& frame);
    // The frame-ready handler.
    void OnMessage(CLSubscriptive* message) override;

    // Channel c, ROI slot r is package c x 7 + r.
    const CMQVOnLineChartDataPackage& GetPackage(int32_t index) const { return m_packages.at(size_t(index)); }
    // The frames the chart shows: the window's online history length, at least 1.
    uint32_t GetHistoryLength() const;

protected:
    // True unless the held result has the panes, the ROI curves and the history length of now.
    bool NeedsNewResult(CMIVContext& context, const CMQVResultHolder& result) override;
    // Resizes the rings in use to the history length, then makes per pane a collection of one curve
    // per ROI shaped by the pane's live image; null without an image window, ROIs or live images.
    CNDAImage* CreateResult(CMIVContext& context) override;
    // The rings into the curves, then the ratio curve; false without live images or ROIs. The
    // progress completes.
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;

private:
    // The ROIs charted now: the set's first seven.
    int32_t ChartedROICount(CMIVContext& context) const;
    FIFOBuffer<uint32_t>& Ring(int32_t channel, int32_t slot) {
        return m_packages[size_t(channel * kROISlots + slot)].GetValues();
    }

    std::array<CMQVOnLineChartDataPackage, size_t(kChannels* kROISlots)> m_packages;
    // Held while the handler reads the shapes and while the GUI thread replaces them.
    std::mutex m_shapesLock;
    // One per charted ROI, null for a ROI without a shape.
    std::vector<std::unique_ptr<CPointSet>> m_shapes;
};

// 16 times the mean of the samples of a one-channel image of 8- or 16-bit samples inside the shape,
// rounded; 0 without samples inside or for other sample sizes.
uint32_t OnlineROIValue(CNDMultiDimImage& channel, CPointSet& shape);
