#pragma once
// The frame "Coord" of the 3-D views: the box of the data with three main axes from the origin (arrow
// heads and names) and three scale axes. The scales follow the view: the two base scales lie on the
// base edges through the base corner nearest the viewer, the height scale on the vertical edge of the
// farther of that corner's two neighbours. The 3-D x axis is named "x", the height (3-D y) "z" and
// the 3-D z axis "y": 3-D y is the value, 3-D z the image's y.

#include "render3d/core/Node3D.h"
#include "render3d/scene/Axis.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class C3DFrameCoordinateSystem : public C3DFrame {
public:
    static constexpr int32_t kBoundingBox = 1;
    static constexpr int32_t kScalesOnBox = 2;
    static constexpr int32_t kArrowsAndNames = 8;
    static constexpr int32_t kColorBars = 16;

    // Where the scales go for one view.
    struct SScalePlan {
        struct SPlaced {
            bool shown = false;
            C3DVector start, end, direction;
        };
        // 0 for P0 = (0, 0, 0), 1 for P1 = (Lx, 0, 0), 2 for P2 = (Lx, 0, Lz), 3 for P3 = (0, 0, Lz);
        // -1 when no corner could be chosen.
        int32_t nearest = -1;
        // The main axes that draw their own scale.
        std::array<bool, 3> mainCarries{};
        // The vertical main axis's new side, when it carries the height scale.
        std::optional<C3DVector> verticalSide;
        // The scale axes along x, vertical and along z.
        std::array<SPlaced, 3> scales{};
    };
    // The placement for the eye-space z values of P0, P1, P3 and P2 (in this order) and the box's
    // lengths; the nearest corner has the largest z, the first of equal ones winning.
    static SScalePlan PlanScales(const std::array<float, 4>& eyeZ, const C3DVector& lengths);
    // The font size for the box's base diagonal of the given smaller window extent, in pixels.
    static int32_t FontSizeFor(float extent);

    explicit C3DFrameCoordinateSystem(std::string name);

    // The minimum, maximum and offset of the main and the scale axis of the index.
    void SetRange(int32_t axis, double minimum, double maximum, double offset);
    void SetFontSize(int32_t size);
    // Also shows the main axis's colour bar.
    void SetColorTable(int32_t axis, int32_t count, const uint32_t* entries);
    void SetColor(float red, float green, float blue, float alpha);
    void SetName(int32_t axis, const std::wstring& name) { m_main[size_t(axis)].SetName(name); }
    void SetUnit(int32_t axis, const std::wstring& unit) { m_main[size_t(axis)].SetUnit(unit); }
    std::wstring GetLabel(int32_t axis) const { return m_main[size_t(axis)].GetLabel(); }
    // The axis's length along its own coordinate; the frame is re-centred on the box.
    void SetAxisLength(int32_t axis, float length);
    void SetExtent(const float xyz[3]);
    void SetFlags(int32_t flags) { m_flags = flags; }
    int32_t GetFlags() const { return m_flags; }
    const C3DVector& GetCenter() const { return m_center; }
    C3DAxis& GetMainAxis(int32_t axis) { return m_main[size_t(axis)]; }
    C3DAxis& GetScaleAxis(int32_t axis) { return m_scales[size_t(axis)]; }

    void Draw() override;

private:
    static void SetSideDirection(C3DAxis& axis, const C3DVector& direction);
    void DrawAxes(const C3DVector& lengths);

    std::array<C3DAxis, 3> m_main;
    std::array<C3DAxis, 3> m_scales;
    std::array<float, 4> m_color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_flags = 255;
    C3DVector m_center{0.5f, 0.5f, 0.5f};
};
