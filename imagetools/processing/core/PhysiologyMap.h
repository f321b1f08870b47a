#pragma once
// Ratio imaging of two channels: every pixel is a point (a, b) in the plane of channel-1 against
// channel-2 intensity; the calibration wedge (apex at the background, edges through the calibration
// points) turns the angle of its background-corrected vector into a colour of the map's LUT, or the
// error colour outside the wedge. The same calibration turns ratios into concentrations.

#include "imagemodel/NDLUTDescription.h"
#include "imagetools/processing/core/NDILToolIP.h"
#include "platform/wintypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class CNDAImage;
class CNDLookUpTable;

class CPhysMapTriangle {
public:
    static constexpr int32_t kFar = 16777216;
    static constexpr double kNoSlope = 1e38;

    bool operator==(const CPhysMapTriangle& other) const = default;

    POINT GetPoint0() const { return {m_x0, m_y0}; }
    POINT GetPoint1() const { return {m_x1, m_y1}; }
    POINT GetPoint2() const { return {m_x2, m_y2}; }
    void SetPoint0(POINT p) { m_x0 = p.x, m_y0 = p.y; }
    void SetPoint1(POINT p) { m_x1 = p.x, m_y1 = p.y; }
    void SetPoint2(POINT p) { m_x2 = p.x, m_y2 = p.y; }
    int32_t GetSmoothness() const { return m_smoothness; }
    void SetSmoothness(int32_t smoothness) { m_smoothness = smoothness; }

    // x per y of the edges through points 1 and 2 (Rmin and Rmax); 1e38 for a horizontal edge.
    double GetInverseSlope1() const { return Slope(m_x1, m_y1, false); }
    double GetInverseSlope2() const { return Slope(m_x2, m_y2, false); }
    // The same with a zero denominator taken as 1, for the mapping angles.
    double GetMappingSlope1() const { return Slope(m_x1, m_y1, true); }
    double GetMappingSlope2() const { return Slope(m_x2, m_y2, true); }
    // Every coordinate above the maximum becomes the maximum.
    void Clamp(int32_t maximum);
    uint32_t GetHash() const;

    // The background: the mean of the images' mean and their joint minimum (8- or 16-bit samples).
    void EstimateBackground(const CNDMultiDimImage& channel1, const CNDMultiDimImage& channel2);
    // Widens the edges to the extreme ratios above the background.
    void FitEdges(const CNDMultiDimImage& channel1, const CNDMultiDimImage& channel2);
    // Edges and background from the whole pair, the edge points moved onto the border of the sample range.
    void AutoCalibrate(const CNDMultiDimImage& channel1, const CNDMultiDimImage& channel2);

private:
    double Slope(int32_t x, int32_t y, bool zeroAsOne) const;

    int32_t m_x0 = 0, m_y0 = 0;
    int32_t m_x1 = 0, m_y1 = kFar;
    int32_t m_x2 = kFar, m_y2 = 0;
    int32_t m_smoothness = 0;
};

class CPhysMapSettings {
public:
    enum EMode : int32_t { kRatio = 0, kConcentration = 1, kLogarithmic = 2 };

    CPhysMapSettings() = default;
    CPhysMapSettings(const CPhysMapSettings& other) { *this = other; }
    CPhysMapSettings& operator=(const CPhysMapSettings& other);
    bool operator==(const CPhysMapSettings& other) const;

    CPhysMapTriangle& GetTriangle() { return *m_triangle; }
    const CPhysMapTriangle& GetTriangle() const { return *m_triangle; }
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    double GetKd() const { return m_kd; }
    void SetKd(double kd) { m_kd = kd; }
    int32_t GetSmoothness() const { return m_triangle->GetSmoothness(); }
    void SetSmoothness(int32_t smoothness) { m_triangle->SetSmoothness(smoothness); }
    COLORREF GetErrorColour() const { return m_errorColour; }
    void SetErrorColour(COLORREF colour) { m_errorColour = colour; }
    const CNDLUTDescription& GetLUTDescription() const { return m_lut; }
    void SetLUTDescription(const CNDLUTDescription& lut) { m_lut.Assign(lut); }
    const CString& GetText() const { return m_text; }
    void SetText(const CString& text) { m_text = text; }

    // Over every field; the LUT description field by field, the text as UTF-16 code units.
    uint32_t GetHash() const;

    // The ratio, concentration or logarithmic value of each sample pair of one-dimensional channel
    // profiles into the target's 32-bit samples, with the target's value range; nothing when a channel
    // is missing or none of the three is one-dimensional.
    void ComputeProfile(CNDMultiDimImage* target, const CNDMultiDimImage* channel1,
                        const CNDMultiDimImage* channel2) const;
    // Item by item over collections of equal counts, or one profile of three images.
    void ComputeProfiles(CNDAImage* target, CNDAImage* channel1, CNDAImage* channel2) const;
    // The angle scale, the ratio scale and, outside the ratio mode, the concentration scale.
    void DrawLegend(CDC& dc, const RECT& rect) const;

private:
    std::unique_ptr<CPhysMapTriangle> m_triangle = std::make_unique<CPhysMapTriangle>();
    int32_t m_reserved = 0;
    COLORREF m_errorColour = 0;
    CNDLUTDescription m_lut;
    CString m_text;
    int32_t m_mode = kRatio;
    double m_kd = 1.0;
};

// The angle inside the wedge of a background-corrected ratio d1 / d2 (both positive).
double PhysiologyAngle(double ratio);

// Maps one block of the two channel images (source and second source) into the colour result.
class CNDILToolIPPhysMap : public CNDILToolIP {
public:
    static constexpr const wchar_t* kSource = L"physiologymap";

    void SetSettings(const CPhysMapSettings* settings) { m_settings = settings; }
    // Its colours are read once, at the first block.
    void SetLUT(CNDLookUpTable* lut) { m_lut = lut; }
    void SetErrorColour(COLORREF colour) { m_errorColour = colour; }

    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) override;
    bool CapabilityA() override { return true; }
    bool CapabilityB() override { return false; }
    bool CapabilityC() override { return false; }
    bool CheckParameters() override { return true; }
    // 2 for equal, densely packed two-dimensional descriptions, else 0.
    static int32_t CheckBlock(const CNDImageDescription& input, const CNDImageDescription& output);

    // The colours (blue, green, red) in place of the LUT's.
    void SetColours(std::vector<std::array<BYTE, 3>> colours) { m_colours = std::move(colours); }
    // The colours of the LUT, unless set, and the wedge of the settings; ProcessBlock calls it.
    void PrepareMapping();
    // The three bytes of count consecutive pixels.
    template <typename T>
    void MapRatio(const T* channel1, const T* channel2, BYTE* result, size_t count) const;

private:
    struct SMapping {
        double x0 = 0, y0 = 0, limit1 = 0, limit2 = 0, entries = 0, angle1 = 0, span = 0;
    };

    const CPhysMapSettings* m_settings = nullptr;
    CNDLookUpTable* m_lut = nullptr;
    COLORREF m_errorColour = 0;
    SMapping m_mapping;
    std::vector<std::array<BYTE, 3>> m_colours;
};

// The largest square centred in the rectangle.
RECT SquareInRect(const RECT& rect);
