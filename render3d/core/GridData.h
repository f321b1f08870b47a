#pragma once
// The heights of a two-dimensional image, one per sample and normalised to 0..1, with the physical
// extents and the units and names of its axes: x along dimension 0, the value, y along dimension 1.

#include "platform/classlib/CString.h"
#include "render3d/core/ColorEntries.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CNDLookUpTable;
class CNDMultiDimImage;
class CQuantity;

// A positive length in the unit prefix its magnitude chooses: the value in that prefixed unit, the
// prefix's exponent (-6 for µm) and the prefixed unit's text.
struct SPrefixedLength {
    float value = 0.0f;
    float decade = 0.0f;
    CString unitText;
};
SPrefixedLength PrefixedLength(const CQuantity& length);

class C3DGridData {
public:
    virtual ~C3DGridData() = default;

    // False, and no heights, for a null image, fewer than 2 x 2 samples, 24 or more bits per sample or
    // samples wider than 2 bytes.
    bool Load(const CNDMultiDimImage* image);
    // Replaces the colour table by the look-up table's colours; false, and no table, when they do not
    // make one (fewer than 256 or more than 65536 entries).
    bool LoadColorTable(const CNDLookUpTable* lut);
    // Width x height heights of 0; false when memory is short.
    bool AllocateHeights();

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    int32_t GetBitsPerSample() const { return m_bitsPerSample; }
    const std::vector<float>& GetHeights() const { return m_heights; }
    std::vector<float>& GetHeights() { return m_heights; }
    const C3DColorEntries* GetColorTable() const { return m_colorTable.get(); }
    uint32_t GetShapeCheckSum() const { return m_shapeCheckSum; }

    // Positive lengths of x, the value range and y in their unit texts' prefixed units.
    const std::array<float, 3>& GetExtents() const { return m_extents; }
    // The prefix exponents of the three lengths (-6 for µm).
    const std::array<float, 3>& GetDecades() const { return m_decades; }
    // The value is a length like x and y: every unit text ends with "m".
    bool IsMetric() const { return m_metric; }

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
    std::array<float, 3> m_extents{};
    std::array<float, 3> m_decades{};
    bool m_metric = false;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_bitsPerSample = 0;
    std::vector<float> m_heights;
    std::unique_ptr<C3DColorEntries> m_colorTable;
    uint32_t m_shapeCheckSum = 0;
};
