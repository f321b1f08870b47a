#pragma once
// One axis of the coordinate system: a line with an optional cone-shaped arrow head, an optional colour
// bar beside it, its value scale and an optional name label with the unit.

#include "render3d/scene/ColorTable.h"
#include "render3d/scene/ScaleBar.h"

#include <array>
#include <string>

class C3DAxis {
public:
    virtual ~C3DAxis() = default;

    void SetStart(const C3DVector& start) { m_start = start; }
    void SetEnd(const C3DVector& end) { m_end = end; }
    const C3DVector& GetStart() const { return m_start; }
    const C3DVector& GetEnd() const { return m_end; }
    // The side the ticks and the colour bar lie on.
    void SetSideDirection(const C3DVector& direction) { m_sideDirection = direction; }
    const C3DVector& GetSideDirection() const { return m_sideDirection; }
    void SetName(const std::wstring& name) { m_name = name; }
    // The name with the unit in brackets, as the axis writes it at its end.
    std::wstring GetLabel() const;
    void SetUnit(const std::wstring& unit) { m_scale.SetUnit(unit); }
    // Ignored unless both are above 0.
    void SetArrowSize(float length, float diameter);
    float GetArrowLength() const { return m_arrowLength; }
    float GetArrowDiameter() const { return m_arrowDiameter; }
    // How far the line goes on beyond the end while the arrow or the name shows.
    void SetExtension(float extension) { m_extension = extension; }
    void SetArrow(bool arrow) { m_arrow = arrow; }
    void SetColorBar(bool colorBar) { m_colorBar = colorBar; }
    void SetScale(bool scale) { m_scaleShown = scale; }
    void SetNameShown(bool shown) { m_nameShown = shown; }
    bool IsScaleShown() const { return m_scaleShown; }
    bool LoadColorTable(int32_t count, const uint32_t* entries) { return m_table.Load(count, entries); }
    // The axis, its scale and its colour bar's frame.
    void SetColor(float red, float green, float blue, float alpha);
    void SetFontSize(int32_t size);
    int32_t GetFontSize() const { return m_fontSize; }
    void SetOffset(double offset) { m_scale.SetOffset(offset); }
    void SetMinimum(double minimum) { m_scale.SetMinimum(minimum); }
    void SetMaximum(double maximum) { m_scale.SetMaximum(maximum); }
    float GetLength() const { return m_end.Difference(m_start).Length(); }
    C3DScaleBar& GetScaleBar() { return m_scale; }
    C3DColorTable& GetColorTable() { return m_table; }
    double GetTextTime() const { return m_textTime; }

    // Nothing for an axis of length 0.
    virtual void Draw();

private:
    void DrawArrow(const C3DVector& tip, const C3DVector& direction) const;
    void DrawName(const C3DVector& direction, float length);

    C3DVector m_start{0.0f, 0.0f, 0.0f};
    C3DVector m_end{0.0f, 1.0f, 0.0f};
    C3DVector m_sideDirection{0.0f, 0.0f, 0.0f};
    std::wstring m_name;
    bool m_arrow = true;
    float m_arrowLength = 0.05f;
    float m_arrowDiameter = 0.025f;
    float m_extension = 0.0f;
    bool m_colorBar = false;
    bool m_scaleShown = true;
    bool m_nameShown = false;
    double m_textTime = 0.0;
    int32_t m_fontSize = 0;
    C3DScaleBar m_scale;
    C3DColorTable m_table;
    std::array<float, 4> m_color{1.0f, 1.0f, 1.0f, 1.0f};
};
