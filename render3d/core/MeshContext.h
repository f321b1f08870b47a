#pragma once
// The 2.5-D models of a viewer: a height grid per channel built from its image, and the meshes or
// isoline builders made from the grids, with the options they are built with.

#include "platform/classlib/CString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CNDLookUpTable;
class CNDMultiDimImage;

// The heights of a two-dimensional image, one per sample.
class C3DGridData {
public:
    // False, and empty, for an image of fewer than 2 x 2 samples or samples that cannot be read.
    bool Build(const CNDMultiDimImage& image);
    // Each height takes the colour of its sample in the table.
    void ApplyLUT(const CNDLookUpTable& lut);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    const std::vector<float>& GetHeights() const { return m_heights; }
    const std::vector<uint32_t>& GetColours() const { return m_colours; }
    uint32_t GetShapeCheckSum() const { return m_shapeCheckSum; }

    // Axis 0 is x, 1 the sample values, 2 y; the coordinate-system frame labels its axes with them.
    void SetAxisTexts(int axis, const CString& unitText, const CString& caption) {
        m_unitTexts.at(size_t(axis)) = unitText;
        m_captions.at(size_t(axis)) = caption;
    }
    CString GetUnitText0() const { return m_unitTexts[0]; }
    CString GetUnitText1() const { return m_unitTexts[1]; }
    CString GetUnitText2() const { return m_unitTexts[2]; }
    CString GetCaption0() const { return m_captions[0]; }
    CString GetCaption1() const { return m_captions[1]; }
    CString GetCaption2() const { return m_captions[2]; }

private:
    std::array<CString, 3> m_unitTexts;
    std::array<CString, 3> m_captions;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<float> m_heights;
    std::vector<uint32_t> m_colours;
    uint32_t m_shapeCheckSum = 0;
};

// A surface mesh over a grid.
class C3DFrameMesh {
public:
    C3DFrameMesh(const char* name, const C3DGridData& grid) : m_name(name), m_grid(&grid) {}
    const char* GetName() const { return m_name; }
    const C3DGridData& GetGrid() const { return *m_grid; }

private:
    const char* m_name;
    const C3DGridData* m_grid;
};

// The isolines of a grid at the interval, shorter ones left out.
class C3DIsolineBuilder {
public:
    C3DIsolineBuilder(const C3DGridData& grid, double interval, double minimumLength)
        : m_grid(&grid), m_interval(interval), m_minimumLength(minimumLength) {}
    const C3DGridData& GetGrid() const { return *m_grid; }
    double GetInterval() const { return m_interval; }
    double GetMinimumLength() const { return m_minimumLength; }

private:
    const C3DGridData* m_grid;
    double m_interval;
    double m_minimumLength;
};

class C3DMeshContext {
public:
    static constexpr int32_t kSurface = 0;
    static constexpr int32_t kWire = 1;
    static constexpr int32_t kIsolines = 2;
    static constexpr int32_t kPlateau = 3;

    struct SOptions {
        double heightScale = 1.0;
        int32_t method = kSurface;
        int32_t levelOfDetail = 0;
        bool clipping = false;
        double clipLow = 0.0;
        double clipHigh = 1.0;
        double isolineInterval = 10.0;
        double minimumIsolineLength = 0.0;
    };
    SOptions& GetOptions() { return m_options; }

    std::vector<std::unique_ptr<C3DGridData>>& GetGrids() { return m_grids; }
    std::vector<std::unique_ptr<C3DFrameMesh>>& GetFrames() { return m_frames; }
    std::vector<std::unique_ptr<C3DIsolineBuilder>>& GetIsolines() { return m_isolines; }

private:
    SOptions m_options;
    // The grids first: the meshes and builders point into them.
    std::vector<std::unique_ptr<C3DGridData>> m_grids;
    std::vector<std::unique_ptr<C3DFrameMesh>> m_frames;
    std::vector<std::unique_ptr<C3DIsolineBuilder>> m_isolines;
};
