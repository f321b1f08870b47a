#pragma once
// The pen of a dashed annotation line: its dash pattern follows from the line's style, width and
// ends, so that dashes stay apart however wide the line and round ends do not fill the gaps.

#include "foundation/gui/PatternLine.h"

class CDashPen : public CLPatternLine {
public:
    explicit CDashPen(const int32_t* pattern = nullptr, int32_t count = 0, bool roundEnds = false,
                      int32_t width = 1)
        : CLPatternLine(pattern, count, roundEnds, width) {}

    // Style 0 is solid; 1 and 6 dashes, 2 and 7 dots, 3 and 8 dash-dot, 4 and 9 dash-dot-dot, 5 and
    // above dash-dot-dot-dash-dot; from 6 on with gaps twice as long. A dash is three widths (two with
    // round ends, whose caps lengthen it), a dot one width (a point with round ends), a gap one width
    // (two with round ends).
    void SetStyle(int32_t style, int32_t width, bool roundEnds) {
        ApplyStyle(style, width, roundEnds, style >= 6);
    }
    int32_t GetWidth() const { return GetUnit(); }
    bool HasRoundEnds() const { return IsDotted(); }
};
