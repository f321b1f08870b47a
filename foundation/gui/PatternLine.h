#pragma once
// Dashed and dotted lines whose dash lengths scale with a unit (the cosmetic dash styles of a device
// context do not), with the pattern carried over the corners of a polyline, and wide strokes of paths.

#include "platform/dc/DC.h"

#include <QPainterPath>
#include <vector>

class CLPatternLine {
public:
    CLPatternLine(const int32_t* pattern = nullptr, int32_t count = 0, bool dotted = false, int32_t unit = 1);

    // Lengths in pixels, drawn and skipped in turn; count 0 draws solid lines.
    void SetPattern(const int32_t* pattern, int32_t count);
    // Style 0 is solid; 1 to 9 and above are the dash, dot and dash-dot styles in units of `unit` pixels.
    void SetLineStyle(int32_t style, int32_t unit, bool dotted);
    const std::vector<int32_t>& GetPattern() const { return m_pattern; }

    // Restarts the pattern at its first entry.
    void Reset();
    void MoveTo(CDC& dc, int32_t x, int32_t y);
    // Draws with the context's pen from the current point, continuing the pattern where the last line ended.
    void LineTo(CDC& dc, int32_t x, int32_t y);
    // The same walk, adding the drawn pieces to a path (for StrokeGeometricPath).
    void MoveTo(QPainterPath& path, int32_t x, int32_t y);
    void LineTo(QPainterPath& path, int32_t x, int32_t y);
    // Strokes the path with a solid pen of the unit's width: round ends and joins when dotted, else flat
    // ends and mitred joins.
    void StrokeGeometricPath(COLORREF color, CDC& dc, const QPainterPath& path) const;

protected:
    int32_t GetUnit() const { return m_unit; }
    bool IsDotted() const { return m_dotted; }
    // The dash, dot and dash-dot patterns; the gaps double for the styles that ask for wider gaps.
    void ApplyStyle(int32_t style, int32_t unit, bool dotted, bool widerGaps);

private:
    // Restarts the pattern at (x, y).
    template <typename Sink> void Restart(Sink& sink, int32_t x, int32_t y);
    // Walks from the current point to (x, y), calling the sink's moveTo and lineTo as the pattern says.
    template <typename Sink> void Walk(Sink& sink, int32_t x, int32_t y);
    // Moves to the next pattern entry at (x, y): ends a drawn piece there or starts one.
    template <typename Sink> void NextEntry(Sink& sink, int32_t x, int32_t y);

    size_t m_index = 0;
    int32_t m_stepsLeft = 0;
    std::vector<int32_t> m_pattern;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_unit = 1;
    bool m_dotted = false;
};
