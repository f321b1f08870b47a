#pragma once
// A cloud of coloured points, drawn as single points or small cubes; during a drag only as many as fit
// the time budget, picked by a fixed pseudo-random sequence so that every picture shows the same ones.
// The 3-D cytofluorogram fills such a cloud from a packed histogram of two or three channels.

#include "render3d/core/Node3D.h"

#include <cstdint>
#include <vector>

class CNDIAPackedHistogram;
class CNDMultiDimImage;

// The linear congruential generator of the classic C library: the same numbers on every platform.
class C3DLinearCongruential {
public:
    explicit C3DLinearCongruential(uint32_t seed) : m_state(seed) {}
    // The next state.
    uint32_t Advance() {
        m_state = m_state * 214013u + 2531011u;
        return m_state;
    }
    // The next value of 0..32767, as rand gives it.
    int32_t Rand() { return int32_t((Advance() >> 16) & 0x7FFF); }

private:
    uint32_t m_state;
};

class C3DFramePixelCloud : public C3DFrame {
public:
    static constexpr int32_t kPoints = 0;
    static constexpr int32_t kCubes = 1;

    explicit C3DFramePixelCloud(std::string name) : C3DFrame(std::move(name)) {}

    // Room for the points, each with extra bytes when the size is not 0; false for no points.
    virtual bool Allocate(int32_t count, int32_t extraBytesPerPoint);
    // Four bytes per point: blue, green, red and one drawing ignores.
    virtual uint8_t* GetColors() { return m_colors.data(); }
    virtual void Free();
    // Three floats per point.
    float* GetPositions() { return m_positions.data(); }
    uint8_t* GetExtraData() { return m_extra.empty() ? nullptr : m_extra.data(); }
    int32_t GetPointCount() const { return m_pointCount; }
    // How many the last picture drew.
    int32_t GetDrawnCount() const { return m_drawnCount; }
    void SetDrawMode(int32_t mode) { m_drawMode = mode; }
    int32_t GetDrawMode() const { return m_drawMode; }
    void SetPointBudget(int32_t budget) { m_pointBudget = budget; }
    int32_t GetPointBudget() const { return m_pointBudget; }
    void SetCubeBudget(int32_t budget) { m_cubeBudget = budget; }
    int32_t GetCubeBudget() const { return m_cubeBudget; }
    void SetCubeSize(float size) { m_cubeSize = size; }
    float GetCubeSize() const { return m_cubeSize; }
    // The budget of the mode while a drag is under way and the cloud is larger, else every point.
    int32_t GetDrawCount() const;
    // The indices of the points a picture of the count draws: in order when it draws all of them.
    std::vector<uint32_t> SelectPoints(int32_t drawCount) const;

    void Draw() override;
    // After a picture drawn without a drag: the budget that keeps the picture within its time.
    void Update() override;

protected:
    // Calls the drawing for each point the picture draws.
    template <class PerPoint> void ForEachDrawn(PerPoint&& perPoint);
    // Three faces per fan, each fan meeting at its first vertex.
    static void DrawBox(float xl, float xh, float yl, float yh, float zl, float zh);
    void SetColorOf(uint32_t index) const;

private:
    std::vector<float> m_positions;
    std::vector<uint8_t> m_colors;
    std::vector<uint8_t> m_extra;
    int32_t m_pointCount = 0;
    int32_t m_drawnCount = 0;
    int32_t m_drawMode = kPoints;
    int32_t m_pointBudget = 5000;
    int32_t m_cubeBudget = 500;
    double m_timeBudget = 0.1;
    float m_cubeSize = 0.1f;
};

class C3DFrameCytofluorogram : public C3DFramePixelCloud {
public:
    explicit C3DFrameCytofluorogram(std::string name) : C3DFramePixelCloud(std::move(name)) {}

    // One point per histogram entry at its channel values, coloured by the colour image's entry of the
    // same index (black beyond the image); two channels also give each point its count as a height.
    // Jitter spreads the points over their cells in point mode. False for an empty histogram.
    bool SetData(CNDIAPackedHistogram* source, CNDMultiDimImage* colors, bool jitter, unsigned maxCount,
                 int32_t mode);
    // Heights for two channels, else the cloud.
    void Draw() override;

private:
    void DrawHeights();

    CNDIAPackedHistogram* m_source = nullptr;
};
