#pragma once
// A height grid drawn as a shaded surface, a wire grid or columns, coloured by height through the grid's
// colour table, optionally clipped to a band of heights, with the regions of interest standing on it as
// translucent walls. Drags draw coarser grids: a step chosen from the time the last picture took, each
// step with its reduced grid and vertex normals.

#include "render3d/core/FrameGrid.h"

#include <cstdint>
#include <vector>

class CROIContainer;

class C3DFrameMesh : public C3DFrameGrid {
public:
    static constexpr int32_t kSurface = 0;
    static constexpr int32_t kWire = 1;
    static constexpr int32_t kColumns = 3;
    // From this step on a drag draws the wire grid, at the step below it, in place of the surface.
    static constexpr int32_t kWireFallbackStep = 33;

    struct SGridSize {
        uint32_t columns = 0;
        uint32_t rows = 0;
        uint64_t Points() const { return uint64_t(columns) * rows; }
        bool operator==(const SGridSize&) const = default;
    };

    using C3DFrameGrid::C3DFrameGrid;

    bool SetGridData(const C3DGridData* grid) override;
    bool SetZScale(float scale) override;
    void Draw() override;
    // Chooses the drag steps; only after pictures drawn while no drag is under way.
    void Update() override;

    // Steps below 1 count as 1; the normals follow when recompute is set.
    void SetStep(int32_t step, bool recompute);
    int32_t GetStep() const { return m_baseStep; }
    int32_t GetInteractiveStep() const { return m_interactiveStep; }
    int32_t GetWireInteractiveStep() const { return m_wireInteractiveStep; }
    // Every step-th sample in both directions: (0, 0) below step 1.
    SGridSize GetReducedSize(int32_t step) const;
    const SGridSize& GetBaseSize() const { return m_baseSize; }
    const SGridSize& GetInteractiveSize() const { return m_interactiveSize; }
    // Three floats per reduced grid point, row by row.
    const std::vector<float>& GetBaseNormals() const { return m_baseNormals; }
    const std::vector<float>& GetInteractiveNormals() const { return m_interactiveNormals; }

    void SetDrawMode(int32_t mode) { m_drawMode = mode; }
    int32_t GetDrawMode() const { return m_drawMode; }
    void SetWireFrame(bool wireFrame) { m_wireFrame = wireFrame; }
    void SetClipping(bool clipping) { m_clipping = clipping; }
    // In height-extent units.
    void SetClipRange(float low, float high) {
        m_clipLow = low;
        m_clipHigh = high;
    }
    // The colour comes from a 1-D texture over the height below 24 bits per sample.
    bool HasHeightTexture() const { return m_heightTexture; }
    // Their outlines, in image pixels, become walls over the whole height; not owned, null for none.
    void SetRegionContainer(CROIContainer* container) { m_regions = container; }

private:
    // Directions a component at a time, in rows of cells or points.
    struct SDirections {
        explicit SDirections(size_t count);
        void Clear(size_t count);
        // Adds to each of the count + 1 points the cells on its left and right, of the count in the row.
        void AddCellsAround(const SDirections& cells, size_t count);
        void Normalise(size_t count);
        std::vector<float> x, y, z;
    };

    // Into the vector, reusing its memory: empty when the grid has no cells at that step.
    void ComputeNormals(int32_t step, std::vector<float>& normals) const;
    // The height of the sample in the frame's units.
    float HeightAt(uint32_t row, uint32_t column) const;
    void DrawSurface();
    void DrawWire(int32_t step) const;
    void DrawColumns() const;
    void DrawRegionWalls() const;

    CROIContainer* m_regions = nullptr;
    std::vector<float> m_baseNormals;
    std::vector<float> m_interactiveNormals;
    double m_xSpacing = 0.0;
    double m_zSpacing = 0.0;
    SGridSize m_baseSize;
    SGridSize m_interactiveSize;
    float m_clipLow = 0.0f;
    float m_clipHigh = 1.0f;
    int32_t m_baseStep = 4;
    bool m_wireFrame = false;
    bool m_clipping = false;
    int32_t m_drawMode = kSurface;
    int32_t m_interactiveStep = 4;
    int32_t m_wireInteractiveStep = 4;
    bool m_heightTexture = true;
};
