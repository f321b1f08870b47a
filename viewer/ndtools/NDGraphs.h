#pragma once
// Chart objects that draw a one-dimensional image (a profile, spectrum or time course: values along
// its first dimension) into a chart view: a line graph, a vertical line graph (position downwards, as
// beside an image's rows) and a bar graph.

#include "foundation/gui/BarGraph.h"
#include "foundation/gui/LineGraph.h"
#include "foundation/gui/RangeControl.h"
#include "imagemodel/VeskReleasing.h"
#include "store/client/VeskMemoryAccess.h"

#include <vector>

class CNDMultiDimImage;

// The samples of a one-dimensional image as physical values at physical positions.
class CNDGraphSamples {
public:
    explicit CNDGraphSamples(CNDMultiDimImage* image);

    // Size of the first dimension; 0 without readable samples of 8, 16 or 32 bits.
    uint32_t GetCount() const { return m_readable ? m_count : 0; }
    // Sample j at pmin + j (pmax - pmin) / (n - 1), a single sample at pmin; a time course's sample at
    // the time its second channel holds.
    double PositionOf(uint32_t j) const;
    double GetMinimumPosition() const { return m_positionMin; }
    double GetMaximumPosition() const { return m_positionMax; }
    // smin + s (smax - smin) / 2^bits, with the image's bits per sample.
    double ValueOf(uint32_t j) const;
    double GetMinimumValue() const { return m_valueMin; }
    // The range of the samples scaled by the storage width (2^(8 x bytes)) rather than the bits.
    void GetValueRange(double& minimum, double& maximum) const;

private:
    uint32_t RawSample(uint32_t j) const;
    uint32_t RawAt(int64_t index) const;

    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_data;
    bool m_readable = false;
    uint32_t m_count = 0;
    int64_t m_stride = 1;
    // The offset of a sample's time from its value; 0 when the samples carry no times.
    int64_t m_timeStride = 0;
    int32_t m_bytes = 1;
    int32_t m_bits = 8;
    double m_positionMin = 0;
    double m_positionMax = 0;
    double m_valueMin = 0;
    double m_valueMax = 0;
};

// What both line graphs share: the samples, the colour and the two-pass drawing of their points.
class CNDLineGraphBase : public CLGrAbstractLineGraph {
public:
    void GetValueRange(double& minimum, double& maximum) const { m_samples.GetValueRange(minimum, maximum); }
    void SetColor(COLORREF colour) { m_colour = colour; }
    // Device points: of the first pointCount samples (line graph), or pointCount points resampled from
    // sampleCount samples (vertical graph).
    virtual void GetDevicePoints(std::vector<POINT>& points, uint32_t sampleCount,
                                 uint32_t pointCount) const = 0;

protected:
    CNDLineGraphBase(CNDMultiDimImage* image, COLORREF colour, bool markers, bool thin);
    // Unless thin a grey halo of width 3 first; markers where the first two points lie more than 8
    // pixels apart; then the line in the graph's colour. Returns the points drawn.
    std::vector<POINT> DrawGraph(CDC& dc);

    CNDGraphSamples m_samples;
    COLORREF m_colour;
    bool m_markers;
    bool m_thin;
};

class CNDGraph : public CNDLineGraphBase {
public:
    CNDGraph(CNDMultiDimImage* image, COLORREF colour, bool markers, bool thin);

    void Paint(CDC& dc) override;
    void GetDevicePoints(std::vector<POINT>& points, uint32_t sampleCount,
                         uint32_t pointCount) const override;

    // The range mark whose ends are snapped to data points (not owned); none by default.
    void SetRangeMark(CRangeControl* mark) { m_rangeMark = mark; }
    // Snaps the device x of the mark's ends to data points: true when both ends were found and lie
    // within the chart's horizontal extent.
    bool SnapRangeToData(int32_t& x1, int32_t& x2, int32_t& index1, int32_t& index2, bool moveMode,
                         bool resizeMode) const;
    uint32_t GetPointCount() const { return m_pointCount; }

private:
    void DrawRangeMark(CDC& dc, const std::vector<POINT>& points);

    int32_t m_markedIndices[2] = {-999, -999};
    uint32_t m_pointCount = 0;
    CRangeControl* m_rangeMark = nullptr;
};

// Value to the right, position downwards with the first sample at the top.
class CNDGraphXY : public CNDLineGraphBase {
public:
    CNDGraphXY(CNDMultiDimImage* image, COLORREF colour, bool markers, bool thin);

    void Paint(CDC& dc) override;
    void GetDevicePoints(std::vector<POINT>& points, uint32_t sampleCount,
                         uint32_t pointCount) const override;
};

class CNDBarGraph : public CLBarGraph {
public:
    // The option bytes are kept for the callers that pass them; they change nothing in the drawing.
    CNDBarGraph(CNDMultiDimImage* image, COLORREF colour, BYTE option1, BYTE option2);

    void Paint(CDC& dc) override;
    void GetValueRange(double& minimum, double& maximum) const { m_samples.GetValueRange(minimum, maximum); }
    // Fills the bar list with barCount bars resampled from sampleCount samples.
    void BuildBars(uint32_t sampleCount, uint32_t barCount);
    // Index mode: bar k spans k - 0.25 .. k + 0.25 in light grey; otherwise each bar spans its sample's
    // position plus and minus a quarter step in the graph's colour.
    void SetIndexMode(bool indexMode) { m_indexMode = indexMode; }

    static constexpr uint32_t kMaxBars = 1000;

private:
    CNDGraphSamples m_samples;
    COLORREF m_colour;
    bool m_indexMode = false;
};
