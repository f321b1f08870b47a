#pragma once
// One straight axis of a chart or ruler: the line, major and minor ticks at 1, 2 or 5 times a power
// of ten chosen from the value range, and numeric labels at the major ticks.

#include "platform/dc/DC.h"

#include <climits>
#include <string>
#include <vector>

class C2DAxis {
public:
    C2DAxis() { SetDefaults(); }
    virtual ~C2DAxis() = default;

    void SetDefaults();
    void SetMin(double value);
    void SetMax(double value);
    void SetTickCount(int32_t count);
    void SetAutoTicks(bool automatic);
    virtual void Draw(CDC& dc);

    // The label text of a value: printed with the decimals, trailing zeros removed.
    std::wstring FormatLabel(double value) const;
    // Gives the labels as many decimals as the major spacing needs, so that neighbouring labels differ
    // and each reads its tick's value to within a tenth of the spacing.
    void FitDecimalsToSpacing();

    struct SLabel {
        std::wstring text;
        RECT box{};
        double value = 0;
    };
    // The labels Draw paints, in the font the context has selected for them, each where its text goes.
    std::vector<SLabel> Labels(const CDC& dc) const;
    // The width of the widest label Draw paints, in the font Draw selects for them.
    LONG WidestLabelWidth() const;
    // The labels the last Draw painted.
    const std::vector<SLabel>& DrawnLabels() const { return m_drawnLabels; }

    POINT m_start{0, 0};
    POINT m_end{100, 0};
    POINT m_tickDirection{0, 1};
    POINT m_labelDirection{0, 0}; // (0, 0): the tick direction
    POINT m_textDirection{0, 0};  // (0, 0): (1, 0)
    double m_value = 0;
    double m_min = 0;
    double m_max = 1;
    std::wstring m_text1;
    std::wstring m_text2;
    bool m_drawLabels = true;
    bool m_drawFirstLabel = true;
    bool m_drawEnd = true;
    bool m_drawMinorTicks = true;
    int32_t m_fontHeight = 8;
    RECT m_labelArea{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // The part of the axis in sight: a label whose text would reach out of it is left out.
    RECT m_labelSight{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    double m_majorSpacing = 0.1;
    double m_minorSpacing = 0.05;
    double m_majorStep = 0;
    double m_minorStep = 0;
    int32_t m_tickCount = 5;
    bool m_autoTicks = true;
    double m_tickLength = 5.0;
    bool m_centredTicks = true;
    int32_t m_majorCount = 0;
    int32_t m_minorCount = 0;
    int32_t m_decimals = 2;
    COLORREF m_color = 0xFFFFFF;

private:
    // The ticks' count and the unit step along the axis per value, and the label direction.
    struct SGeometry {
        int32_t majorCount = 0;
        int32_t minorCount = 0;
        double majorStep = 0;
        double minorStep = 0;
        double unitX = 0;
        double unitY = 0;
        double labelX = 0;
        double labelY = 0;
    };
    SGeometry Geometry() const;
    void RecomputeSpacing();
    LogFont MakeLabelFont() const;
    void DrawTick(CDC& dc, double x, double y, double tickX, double tickY) const;
    // Where the text of a label at the tick point (x, y) goes: beside it in the label direction, moved
    // inside the label area.
    RECT LabelBox(const CDC& dc, double x, double y, double dirX, double dirY,
                  const std::wstring& text) const;
    // Every how many major ticks a label stands: the fewest, of 1, 2, 5, 10, 20..., at which neighbouring
    // labels read apart, a digit's width between them, where the ticks stand closer than their labels.
    int32_t LabelStride(const CDC& dc) const;
    void DrawLabel(CDC& dc, const SLabel& label) const;

    std::vector<SLabel> m_drawnLabels;
};

enum class EAxisOrientation { kHorizontal, kVertical };

// A pixel ruler from 0 to the range along the top edge (horizontal) or the left edge (vertical) of the
// rectangle, its ticks and labels pointing inwards, nothing drawn outside the rectangle.
void DrawClippedAxis(CDC& dc, const RECT& rect, double range, EAxisOrientation orientation,
                     COLORREF colour = 0xFFFFFF);
