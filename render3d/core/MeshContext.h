#pragma once
// The 2.5-D models of a viewer: a height grid per channel built from its image, and the meshes or
// isoline builders made from the grids.

#include "render3d/core/GridData.h"
#include "render3d/core/IsolineBuilder.h"
#include "render3d/core/Node3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class C3DMeshContext {
public:
    // Get answers null outside the array; Set replaces, and is ignored outside the array.
    void AddGridData(std::unique_ptr<C3DGridData> grid) { m_grids.push_back(std::move(grid)); }
    C3DGridData* GetGridData(int32_t index) const {
        return InRange(m_grids, index) ? m_grids[size_t(index)].get() : nullptr;
    }
    void SetGridData(int32_t index, std::unique_ptr<C3DGridData> grid) {
        Set(m_grids, index, std::move(grid));
    }
    int32_t GetGridDataCount() const { return int32_t(m_grids.size()); }

    // A pane's scene shares each mesh: the last of them to let go deletes it.
    void AddMesh(std::shared_ptr<C3DFrame> mesh) { m_meshes.push_back(std::move(mesh)); }
    std::shared_ptr<C3DFrame> GetMesh(int32_t index) const {
        return InRange(m_meshes, index) ? m_meshes[size_t(index)] : nullptr;
    }
    void SetMesh(int32_t index, std::shared_ptr<C3DFrame> mesh) { Set(m_meshes, index, std::move(mesh)); }
    int32_t GetMeshCount() const { return int32_t(m_meshes.size()); }

    void AddIsolineBuilder(std::unique_ptr<C3DIsolineBuilder> builder) {
        m_isolines.push_back(std::move(builder));
    }
    C3DIsolineBuilder* GetIsolineBuilder(int32_t index) const {
        return InRange(m_isolines, index) ? m_isolines[size_t(index)].get() : nullptr;
    }
    void SetIsolineBuilder(int32_t index, std::unique_ptr<C3DIsolineBuilder> builder) {
        Set(m_isolines, index, std::move(builder));
    }
    int32_t GetIsolineBuilderCount() const { return int32_t(m_isolines.size()); }

    // Meshes and builders first: they point into the grids.
    void Clear() {
        m_meshes.clear();
        m_isolines.clear();
        m_grids.clear();
    }

private:
    template <typename Holder> static bool InRange(const std::vector<Holder>& array, int32_t index) {
        return index >= 0 && size_t(index) < array.size();
    }
    template <typename Holder> static void Set(std::vector<Holder>& array, int32_t index, Holder object) {
        if (InRange(array, index))
            array[size_t(index)] = std::move(object);
    }

    // The grids first, so that they go last: the meshes and builders point into them.
    std::vector<std::unique_ptr<C3DGridData>> m_grids;
    std::vector<std::shared_ptr<C3DFrame>> m_meshes;
    std::vector<std::unique_ptr<C3DIsolineBuilder>> m_isolines;
};
