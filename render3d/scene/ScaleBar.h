#pragma once
// A value scale along a line of the scene: major ticks with numeric labels at 1, 2 or 5 times a power of
// ten, minor ticks and the end tick with the maximum. Labels are raster texts, left out for a picture
// in which two neighbouring ones would overlap.

#include "render3d/core/Vector3D.h"

#include <array>
#include <cstdint>
#include <string>

class C3DScaleBar {
public:
    virtual ~C3DScaleBar() = default;

    // Spacings near range / count: major 1, 2, 5 or 10 times a power of ten, minor a fifth of the
    // major at 1 times, the power of ten otherwise; a range of 0 or less counts as 1.
    static void NiceSpacing(double range, int32_t count, double& major, double& minor);
    // Two decimals, without trailing zeros: 2, 1.5, 1.25.
    static std::wstring FormatLabel(double value);

    void SetStart(const C3DVector& start) { m_start = start; }
    void SetEnd(const C3DVector& end) { m_end = end; }
    const C3DVector& GetStart() const { return m_start; }
    const C3DVector& GetEnd() const { return m_end; }
    void SetTickDirection(const C3DVector& direction) { m_tickDirection = direction; }
    const C3DVector& GetTickDirection() const { return m_tickDirection; }
    float GetTickLength() const { return m_tickLength; }
    void SetAutomaticSpacing(bool automatic) { m_automaticSpacing = automatic; }
    double GetMajorSpacing() const { return m_major; }
    double GetMinorSpacing() const { return m_minor; }
    void SetLabels(bool labels) { m_labels = labels; }
    void SetFontSize(int32_t size) { m_fontSize = size; }
    int32_t GetFontSize() const { return m_fontSize; }
    // Each recomputes the spacings while they are automatic.
    void SetOffset(double offset);
    void SetMinimum(double minimum);
    void SetMaximum(double maximum);
    void SetUnit(const std::wstring& unit) { m_unit = unit; }
    std::wstring GetUnit() const { return m_unit; }
    void SetColor(float red, float green, float blue, float alpha) { m_color = {red, green, blue, alpha}; }
    // Seconds the last Draw spent preparing labels.
    double GetTextTime() const { return m_textTime; }

    // Nothing for a line of length 0.
    virtual void Draw();

private:
    void UpdateSpacing();

    C3DVector m_start{0.0f, 0.0f, 0.0f};
    C3DVector m_end{0.0f, 1.0f, 0.0f};
    C3DVector m_tickDirection{1.0f, 0.0f, 0.0f};
    bool m_automaticSpacing = true;
    double m_major = 0.1;
    double m_minor = 0.05;
    double m_textTime = 0.0;
    int32_t m_tickCount = 5;
    int32_t m_fontSize = 0;
    float m_tickLength = 0.05f;
    bool m_labels = false;
    double m_offset = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    std::wstring m_unit;
    std::array<float, 4> m_color{1.0f, 1.0f, 1.0f, 1.0f};
};
