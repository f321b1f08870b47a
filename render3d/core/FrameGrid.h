#pragma once
// A scene frame that places a height grid: x along the image's dimension 0, y (up) the value, z along
// dimension 1, scaled to a box whose largest side is 1 and centred on the origin, about which it turns.

#include "render3d/core/Node3D.h"
#include "render3d/core/Vector3D.h"

#include <cstdint>
#include <optional>

class C3DGridData;

class C3DFrameGrid : public C3DFrame {
public:
    explicit C3DFrameGrid(std::string name) : C3DFrame(std::move(name)) {}

    // False for null. The grid is not owned.
    virtual bool SetGridData(const C3DGridData* grid);
    // Scales the height by s over the current scale; false for the current scale or a height under 0.001.
    virtual bool SetZScale(float scale);

    const C3DGridData* GetGridData() const { return m_grid; }
    uint32_t GetGridWidth() const { return m_width; }
    uint32_t GetGridHeight() const { return m_height; }
    float GetZScale() const { return m_zScale; }
    // x extent, height extent, z extent.
    const C3DVector& GetExtent() const { return m_extent; }
    const C3DVector& GetPhysicalExtent() const { return m_physicalExtent; }

protected:
    // How many of the drawn items fit a picture of kPictureSeconds, going by the last picture's time
    // and this frame's share of it: 0 without time left, none before a timed picture.
    std::optional<uint64_t> DragBudget(uint64_t drawn) const;
    static constexpr double kPictureSeconds = 0.1;

private:
    void Recenter();

    const C3DGridData* m_grid = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    float m_zScale = -1.0f;
    C3DVector m_extent{-1.0f, -1.0f, -1.0f};
    C3DVector m_physicalExtent{-1.0f, -1.0f, -1.0f};
};
