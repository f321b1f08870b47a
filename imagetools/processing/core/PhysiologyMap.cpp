/*
 * Turns pairs of samples from two channels into colours, profile values and a legend, all from one
 * calibration triangle. The triangle supplies the apex and the two edge slopes, either set by the
 * caller or found by AutoCalibrate. For images, ProcessBlock checks the formats, lets
 * PrepareMapping cache the wedge and the colours, smooths the channels if asked and hands the
 * pixels to MapRatio. ComputeProfile and DrawLegend read the slopes directly and share one
 * concentration formula, so a change to it or to its 0.001 factor belongs in both.
 */
#include "imagetools/processing/core/PhysiologyMap.h"

#include "foundation/Quantity.h"
#include "foundation/gui/Axis2D.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/ND2DImagingTools.h"
#include "numerics/core/Crc32.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kHalfPi = 1.570796326795;

// Hashes the bytes of the value as they lie in memory, so the width of the type is part of the
// result. Pass only types without padding.
template <typename Value> void Add(CCrc32& crc, const Value& value) {
    crc.Update(&value, sizeof(value));
}

// The text as UTF-16 code units, whatever the width of wchar_t.
void AddUtf16(CCrc32& crc, const CString& text) {
    for (const wchar_t* c = text.GetString(); *c; ++c) {
        const uint32_t code = uint32_t(*c);
        // Splits a code point above 0xFFFF into a surrogate pair, so 32-bit and 16-bit wchar_t
        // give the same checksum: 0x1F600 becomes 0xD83D, 0xDE00.
        if (code > 0xFFFF) {
            const uint16_t units[2] = {uint16_t(0xD800 + ((code - 0x10000) >> 10)),
                                       uint16_t(0xDC00 + ((code - 0x10000) & 0x3FF))};
            crc.Update(units, sizeof(units));
        } else {
            Add(crc, uint16_t(code));
        }
    }
}

// Reduces a text to one fixed-size word, so that neighbouring texts in a larger hash can't trade
// characters: "ab", "c" differs from "a", "bc".
uint32_t TextHash(const CString& text) {
    CCrc32 crc;
    AddUtf16(crc, text);
    return crc.GetValue();
}

// The samples of an image as unsigned values (1, 2 or 4 bytes each); empty for another size.
std::vector<uint32_t> SamplesOf(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    const int32_t bytes = description ? description->GetBytesPerSample() : 0;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    // Besides unreadable images, this stops a zero size before the division below and a size above
    // 4 before the copy into 32-bit elements.
    if ((bytes != 1 && bytes != 2 && bytes != 4) || !access || !access->GetMemoryPtr())
        return {};
    // The elements start at zero and the copy fills only their first bytes, which gives the right
    // value on a little-endian machine. A trailing partial sample is dropped: 7 bytes of 2-byte
    // samples give 3.
    std::vector<uint32_t> samples(access->GetSize() / size_t(bytes));
    for (size_t i = 0; i < samples.size(); ++i)
        std::memcpy(&samples[i], access->GetMemoryPtr() + i * size_t(bytes), size_t(bytes));
    return samples;
}

// Calls visit(a, b) for every sample pair of the two images.
template <typename Visit>
void ForEachPair(const CNDMultiDimImage& one, const CNDMultiDimImage& two, Visit visit) {
    // Pairs are matched by position in memory, so both images need the same layout. Surplus
    // samples of the longer one are ignored.
    const std::vector<uint32_t> a = SamplesOf(one), b = SamplesOf(two);
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        visit(double(a[i]), double(b[i]));
}

// Kernels of 3, 5 and 7 weights, each summing to 1. Level 0 would also get the first kernel, so
// callers must test for "no smoothing" themselves.
const std::vector<double>& SmoothingKernel(int32_t level) {
    static const std::vector<double> kKernels[3] = {{0.25, 0.5, 0.25},
                                                    {1.0 / 9, 2.0 / 9, 1.0 / 3, 2.0 / 9, 1.0 / 9},
                                                    {0.02, 0.06, 0.24, 0.36, 0.24, 0.06, 0.02}};
    return kKernels[std::clamp(level, 1, 3) - 1];
}

} // namespace

// Approximates the arctangent piecewise: the ratio itself below about 0.175, two series terms
// below about 0.571, then std::atan. A ratio of 0.5 gives 0.5 - 0.125 / 3 = 0.4583, where the
// exact angle is 0.4636.
double PhysiologyAngle(double ratio) {
    static const double kLinear = std::tan(0.173), kCubic = std::tan(0.519);
    if (ratio < kLinear)
        return ratio;
    if (ratio < kCubic)
        return ratio - ratio * ratio * ratio / 3;
    // Above 70 the angle is taken as a right angle; atan(70) is about 1.5565.
    return ratio <= 70.0 ? std::atan(ratio) : kHalfPi;
}

// Measures the edge from the apex, in double so that the differences can't overflow: apex (100,
// 100) and point (300, 200) give 200 / 100 = 2.
double CPhysMapTriangle::Slope(int32_t x, int32_t y, bool zeroAsOne) const {
    const double denominator = double(y) - m_y0;
    // The default point 2 lies level with the apex: the inverse slope is then 1e38, the mapping
    // slope 16777216.
    if (denominator == 0)
        return zeroAsOne ? double(x) - m_x0 : kNoSlope;
    return (double(x) - m_x0) / denominator;
}

// Each coordinate is capped on its own, which can turn an edge: with apex (0, 0) and maximum 255,
// point (510, 255) becomes (255, 255) and its ratio falls from 2 to 1.
void CPhysMapTriangle::Clamp(int32_t maximum) {
    for (int32_t* c : {&m_x0, &m_y0, &m_x1, &m_y1, &m_x2, &m_y2})
        *c = std::min(*c, maximum);
}

// Covers the same seven fields as operator==. Their order is part of the value.
uint32_t CPhysMapTriangle::GetHash() const {
    CCrc32 crc;
    for (const int32_t word : {m_x0, m_y0, m_x1, m_y1, m_x2, m_y2, m_smoothness})
        Add(crc, word);
    return crc.GetValue();
}

void CPhysMapTriangle::EstimateBackground(const CNDMultiDimImage& channel1,
                                          const CNDMultiDimImage& channel2) {
    double s1 = 0, s2 = 0, m1 = kFar, m2 = kFar, n = 0;
    ForEachPair(channel1, channel2, [&](double a, double b) {
        s1 += a;
        s2 += b;
        n += 1;
        // Both channels must fall together, so the minimum is a pair that really occurs, not two
        // separate minima. After (10, 50), the pair (20, 20) is passed over and (5, 10) is taken.
        if (a < m1 && b < m2)
            m1 = a, m2 = b;
    });
    // Without pairs the apex stays as it was, and the division by zero below is avoided.
    if (n == 0)
        return;
    // Half the mean plus half the minimum: the pairs (10, 50), (20, 20), (5, 10) give x = 35 / 6 +
    // 2.5, cut to 8.
    m_x0 = int32_t(s1 / (2 * n) + m1 / 2);
    m_y0 = int32_t(s2 / (2 * n) + m2 / 2);
}

// Starts from the current edges and only moves them outwards. From apex (0, 0) and both ratios at
// 1, the pair (200, 100) takes edge 2 to ratio 2 and (50, 100) takes edge 1 to 0.5. The slopes are
// reread after each move, because the next pair is compared with them.
void CPhysMapTriangle::FitEdges(const CNDMultiDimImage& channel1, const CNDMultiDimImage& channel2) {
    double s1 = GetInverseSlope1(), s2 = GetInverseSlope2();
    ForEachPair(channel1, channel2, [&](double a, double b) {
        if (a <= m_x0 || b <= m_y0)
            return;
        const double r = a / b;
        if (r >= s2) {
            SetPoint2({LONG(a), LONG(b)});
            s2 = GetInverseSlope2();
        }
        if (r <= s1) {
            SetPoint1({LONG(a), LONG(b)});
            s1 = GetInverseSlope1();
        }
    });
}

// Fits the edges with the apex at zero, then places the apex at the estimated background, repairs
// the points this leaves behind and finally slides both points along their edges to the border of
// the sample range.
void CPhysMapTriangle::AutoCalibrate(const CNDMultiDimImage& channel1, const CNDMultiDimImage& channel2) {
    SetPoint0({0, 0});
    // Both edges start on the diagonal, at ratio 1, so the wedge is closed and the samples open it
    // to either side.
    SetPoint1({kFar, kFar});
    SetPoint2({kFar, kFar});
    FitEdges(channel1, channel2);
    EstimateBackground(channel1, channel2);
    // A fitted point may now lie left of or below the apex, which can make its slope negative. It
    // is raised to the apex coordinate, and the edges are fitted again with the samples above the
    // background.
    bool raised = false;
    for (int32_t* c : {&m_x1, &m_x2})
        if (*c < m_x0)
            *c = m_x0, raised = true;
    for (int32_t* c : {&m_y1, &m_y2})
        if (*c < m_y0)
            *c = m_y0, raised = true;
    if (raised)
        FitEdges(channel1, channel2);
    // One more than the largest sample, 256 for 8 bits. MapRatio compares samples with these
    // border coordinates by "less than", so 255 still passes.
    const double m = std::ldexp(1.0, std::clamp(channel1.GetBitsPerSample(), 1, 24));
    // Read before the points move, since the slopes are derived from them.
    const double s1 = GetInverseSlope1(), s2 = GetInverseSlope2();
    double y = m;
    // Walks down the right border until edge 2 is reached: with the apex at (0, 0), m = 256 and
    // ratio 2 it stops at y = 128. Staying above m_y0 keeps the divisor positive, even for a slope
    // of 1e38.
    if (m > m_y0 && s2 > (m - m_x0) / (m - m_y0))
        while (y - 1 > m_y0 && s2 > (m - m_x0) / (y - m_y0))
            y -= 1;
    SetPoint2({LONG(m), LONG(y)});
    // Edge 1 is followed along the top border in the same way: ratio 0.5 ends at x = 128. Either
    // branch leaves its y at m, the limit for channel 2.
    if (s1 < (m - m_x0) / (m - m_y0)) {
        double x = m;
        while (x > m_x0 && s1 < (x - m_x0) / (m - m_y0))
            x -= 1;
        SetPoint1({LONG(x), LONG(m)});
    } else {
        // Edge 1 meets the right border first: it runs to the corner.
        SetPoint1({LONG(m), LONG(m)});
    }
}

// Copies the triangle's values into the object already owned, so two settings never share one. The
// class has no implicit move, hence m_triangle is never left null. A new field must be added here,
// in operator== and in GetHash.
CPhysMapSettings& CPhysMapSettings::operator=(const CPhysMapSettings& other) {
    if (this == &other)
        return *this;
    *m_triangle = *other.m_triangle;
    m_reserved = other.m_reserved;
    m_errorColour = other.m_errorColour;
    m_lut.Assign(other.m_lut);
    m_text = other.m_text;
    m_mode = other.m_mode;
    m_kd = other.m_kd;
    return *this;
}

bool CPhysMapSettings::operator==(const CPhysMapSettings& other) const {
    return *m_triangle == *other.m_triangle && m_reserved == other.m_reserved &&
           m_errorColour == other.m_errorColour && m_lut.IsEqual(other.m_lut) && m_text == other.m_text &&
           m_mode == other.m_mode && m_kd == other.m_kd;
}

uint32_t CPhysMapSettings::GetHash() const {
    // The LUT description is reduced to one word of its own first.
    CCrc32 lut;
    for (const uint32_t word :
         {TextHash(m_lut.GetName()), TextHash(m_lut.GetDescriptionText()), TextHash(m_lut.GetFilePath()),
          uint32_t(m_lut.GetDimensionCount()), uint32_t(m_lut.GetEntryCount()), uint32_t(m_lut.IsInverted())})
        Add(lut, word);
    CCrc32 crc;
    Add(crc, m_triangle->GetHash());
    Add(crc, m_reserved);
    Add(crc, uint32_t(m_errorColour));
    Add(crc, lut.GetValue());
    AddUtf16(crc, m_text);
    Add(crc, m_mode);
    Add(crc, m_kd);
    return crc.GetValue();
}

void CPhysMapSettings::ComputeProfile(CNDMultiDimImage* target, const CNDMultiDimImage* channel1,
                                      const CNDMultiDimImage* channel2) const {
    if (!target || !channel1 || !channel2 || !target->GetDescription() ||
        (target->GetDimensionCount() != 1 && channel1->GetDimensionCount() != 1 &&
         channel2->GetDimensionCount() != 1))
        return;
    CNDDimensionSingle along;
    // The output is written as 32-bit words, so another sample size is refused.
    if (!channel1->GetDimension(0, along) || target->GetDescription()->GetBytesPerSample() != 4)
        return;
    const std::vector<uint32_t> a = SamplesOf(*channel1), b = SamplesOf(*channel2);
    const size_t n = std::min({size_t(along.GetSize()), a.size(), b.size()});
    const double s1 = m_triangle->GetInverseSlope1(), s2 = m_triangle->GetInverseSlope2();
    const double x0 = m_triangle->GetPoint0().x, y0 = m_triangle->GetPoint0().y;
    // Keeps the ratio just under Rmax, where the divisor s2 - r would reach zero. With s1 = 0 the
    // concentration therefore peaks at 1000 times m_kd.
    const double ceiling = s2 / 1.001;
    std::vector<double> ratios(n);
    double top = -1000000.0;
    bool cut = false;
    for (size_t i = 0; i < n; ++i) {
        double r = (double(a[i]) - x0) / (double(b[i]) - y0);
        // A pair exactly at the background gives 0 / 0 and counts as Rmin. A zero divisor under a
        // positive numerator gives infinity and lands on the ceiling.
        if (std::isnan(r) || r < s1)
            r = s1;
        else if (r > ceiling)
            r = ceiling, cut = true;
        else
            top = std::max(top, r);
        ratios[i] = r;
    }
    if (cut)
        top = ceiling;
    // For s1 = 0.5, s2 = 2, r = 1 and m_kd = 0.2 the concentration is 0.5 * 0.2 / 1 = 0.1. At r =
    // s1 the logarithm is minus infinity, which is stored as 0 below.
    const auto value = [&](double r) {
        switch (m_mode) {
        case kConcentration:
            return (r - s1) * m_kd / (s2 - r);
        case kLogarithmic:
            return std::log((r - s1) / (s2 - r)) * m_kd;
        default:
            return r;
        }
    };
    const double topValue = value(top);
    CNDSampleDescription& sample = target->GetDescription()->GetSampleDescription();
    sample.SetMinimumValue(0.0, m_mode == kConcentration ? L"mol" : L"");
    sample.SetMaximumValue(m_mode == kConcentration ? topValue * 0.001
                           : m_mode == kLogarithmic ? top
                                                    : topValue,
                           m_mode == kConcentration ? L"mol" : L"");
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(target->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access || !access->GetMemoryPtr())
        return;
    auto* out = reinterpret_cast<uint32_t*>(access->GetMemoryPtr());
    // Limits the writing to what the target holds; samples beyond the profile keep their content.
    const size_t count = std::min(n, size_t(access->GetSize()) / 4);
    const double full = std::ldexp(1.0, std::clamp(target->GetBitsPerSample(), 1, 32)) - 1;
    for (size_t i = 0; i < count; ++i) {
        // Scales the largest value to the full sample range: with full = 65535 and topValue = 2, a
        // value of 1 is stored as 32767. A top value that is zero, negative or NaN gives 0
        // throughout.
        const double scaled = topValue > 0 ? value(ratios[i]) * full / topValue : 0.0;
        // Converting NaN or an out-of-range double to an integer is undefined, so both cases are
        // handled before the cast. Negative logarithms become 0.
        out[i] = std::isfinite(scaled) ? uint32_t(std::clamp(std::trunc(scaled), 0.0, full)) : 0;
    }
}

// Recurses through nested collections. Unequal counts leave that whole level uncomputed, and a
// null item is skipped by the first check.
void CPhysMapSettings::ComputeProfiles(CNDAImage* target, CNDAImage* channel1, CNDAImage* channel2) const {
    if (!target || !channel1 || !channel2)
        return;
    CNDImageCollection *t = target->AsImageCollection(), *a = channel1->AsImageCollection(),
                       *b = channel2->AsImageCollection();
    if (t && a && b) {
        if (t->GetCount() == a->GetCount() && a->GetCount() == b->GetCount())
            for (int32_t i = 0; i < t->GetCount(); ++i)
                ComputeProfiles(t->GetAt(i), a->GetAt(i), b->GetAt(i));
        return;
    }
    if (target->AsMultiDimImage() && channel1->AsMultiDimImage() && channel2->AsMultiDimImage())
        ComputeProfile(target->AsMultiDimImage(), channel1->AsMultiDimImage(), channel2->AsMultiDimImage());
}

// All scales share one vertical axis on which the height stands for 90 degrees, so marks at the
// same y belong to the same ratio. The device context's previous pen, font, alignment, colour and
// background mode are kept and put back at the end.
void CPhysMapSettings::DrawLegend(CDC& dc, const RECT& rect) const {
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    const LogPen pen = dc.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 255, 255)});
    LogFont font;
    font.face = L"Arial";
    font.height = 10;
    const LogFont previousFont = dc.SelectFont(font);
    const UINT align = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const COLORREF textColour = dc.SetTextColor(RGB(255, 255, 255));
    const int background = dc.SetBkMode(TRANSPARENT);

    C2DAxis angles;
    angles.m_start = {rect.left + width / 10, rect.bottom};
    angles.m_end = {rect.left + width / 10, rect.top};
    angles.m_tickDirection = {-1, 0};
    angles.SetMin(0);
    angles.SetMax(90);
    angles.SetAutoTicks(true);
    angles.SetTickCount(9);
    angles.Draw(dc);
    dc.TextOut(rect.left + 10, rect.top, L"°");

    // Relies on the top alignment set above: raising the text by half its height centres it on the
    // tick.
    const auto centred = [&](int32_t x, int32_t y, const std::wstring& text) {
        dc.TextOut(x, y - dc.GetTextExtent(text).cy / 2, text);
    };
    const int32_t ratioLine = rect.left + width / 5;
    dc.MoveTo(ratioLine, rect.top);
    dc.LineTo(ratioLine, rect.bottom);
    for (const auto& [y, text] : {std::pair{rect.top, L"R"}, std::pair{rect.bottom, L"0"}}) {
        dc.MoveTo(ratioLine, y);
        dc.LineTo(ratioLine + 10, y);
        centred(ratioLine + 10, y, text);
    }
    for (const double r : {0.2, 0.5, 1.0, 2.0, 5.0}) {
        // Ratio 1 is 45 degrees and falls halfway up; ratio 2 is about 63.4 degrees, or 0.70 of
        // the height.
        const int32_t y = int32_t(rect.bottom - height * std::atan(r) * 2 / std::numbers::pi);
        dc.MoveTo(ratioLine, y);
        dc.LineTo(ratioLine + 5, y);
        wchar_t label[16];
        std::swprintf(label, 16, L"%0.1f", r);
        centred(ratioLine + 10, y, label);
    }

    if (m_mode != kRatio) {
        const int32_t line = ratioLine + width / 3;
        dc.MoveTo(line, rect.top);
        dc.LineTo(line, rect.bottom);
        dc.TextOut(line + 5, rect.top, L"Ca");
        const double s1 = m_triangle->GetInverseSlope1(), s2 = m_triangle->GetInverseSlope2();
        const double low = std::atan(s1) * 180 / std::numbers::pi,
                     high = std::atan(s2) * 180 / std::numbers::pi - 5;
        for (const int32_t degrees : {0, 20, 40, 60, 80}) {
            // Only marks inside the wedge have a positive concentration, and the 5 degrees kept
            // clear of Rmax avoid a divisor near zero. With s1 = 0.5 and s2 = 5 the bounds are
            // about 26.6 and 73.7, so 40 and 60 are drawn.
            if (degrees <= low || degrees >= high)
                continue;
            const int32_t y = rect.bottom - height * degrees / 90;
            const double t = std::tan(degrees * std::numbers::pi / 180);
            CQuantity concentration;
            // With the unit mol, the factor 0.001 means that m_kd counts in thousandths of a mol.
            concentration.SetValue(m_kd * (t - s1) / (s2 - t) * 0.001);
            concentration.SetUnitFromText(L"mol");
            dc.MoveTo(line, y);
            dc.LineTo(line + 5, y);
            centred(line + 10, y, concentration.Format().GetString());
        }
    }
    dc.SetBkMode(background);
    dc.SetTextColor(textColour);
    dc.SetTextAlign(align);
    dc.SelectFont(previousFont);
    dc.SelectPen(pen);
}

int32_t CNDILToolIPPhysMap::CheckBlock(const CNDImageDescription& input, const CNDImageDescription& output) {
    return input.HasSameDimensions(output) && input.IsDensePacked() && output.IsDensePacked() &&
                   input.GetDimensionCount() == 2
               ? 2
               : 0;
}

int32_t CNDILToolIPPhysMap::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    return FittingBlockDimensionCount(block, true);
}

void CNDILToolIPPhysMap::PrepareMapping() {
    // Filled only while empty: colours given by SetColours win, and a LUT set after the first load
    // has no effect until the colours are emptied.
    if (m_colours.empty() && m_lut)
        for (uint32_t i = 0; i < m_lut->GetEntryCount(); ++i) {
            BYTE red = 0, green = 0, blue = 0;
            m_lut->GetEntryRGB(i, red, green, blue);
            m_colours.push_back({blue, green, red});
        }
    if (!m_settings)
        return;
    // The wedge, unlike the colours, is read anew on each call, so changed settings apply from the
    // next block.
    const CPhysMapTriangle& triangle = m_settings->GetTriangle();
    m_mapping.x0 = triangle.GetPoint0().x;
    m_mapping.y0 = triangle.GetPoint0().y;
    // The limits cross over: point 2 ends on the right border and bounds channel 1, point 1 on the
    // top border and bounds channel 2.
    m_mapping.limit1 = triangle.GetPoint2().x;
    m_mapping.limit2 = triangle.GetPoint1().y;
    m_mapping.entries = double(m_colours.size());
    m_mapping.angle1 = std::atan(triangle.GetMappingSlope1());
    m_mapping.span = std::atan(triangle.GetMappingSlope2()) - m_mapping.angle1;
}

template <typename T>
void CNDILToolIPPhysMap::MapRatio(const T* channel1, const T* channel2, BYTE* result, size_t count) const {
    const SMapping& p = m_mapping;
    // Blue, green, red, the byte order of m_colours. This colour comes from SetErrorColour of the
    // tool, not from the settings.
    const BYTE error[3] = {BYTE(m_errorColour >> 16), BYTE(m_errorColour >> 8), BYTE(m_errorColour)};
    for (size_t i = 0; i < count; ++i, result += 3) {
        const double a = channel1[i], b = channel2[i];
        const double d1 = a - p.x0, d2 = b - p.y0;
        const BYTE* colour = error;
        // Positive distances keep the division valid; samples at or beyond a limit get the error
        // colour.
        if (d1 > 0 && d2 > 0 && a < p.limit1 && b < p.limit2) {
            const double t = PhysiologyAngle(d1 / d2) - p.angle1;
            // With 256 colours, an angle halfway through the span picks entry 128. The minimum
            // catches rounding up to the count, and an empty or negative span fails the test
            // before it can divide.
            if (t >= 0 && t < p.span && !m_colours.empty())
                colour = m_colours[std::min(size_t(t / p.span * p.entries), m_colours.size() - 1)].data();
        }
        std::memcpy(result, colour, 3);
    }
}

void CNDILToolIPPhysMap::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    if (!m_settings || !block.source || !block.secondSource || !block.target || !block.sourceDescription)
        return;
    const CNDImageDescription& one = *block.source->GetDescription();
    const CNDImageDescription& two = *block.secondSource->GetDescription();
    const CNDImageDescription& out = *block.target->GetDescription();
    if (one.GetSampleDescription().GetKind() != two.GetSampleDescription().GetKind() ||
        one.GetSampleDescription().GetKind() != NDSampleKind::Single ||
        out.GetSampleDescription().GetKind() != NDSampleKind::Rgb ||
        one.GetBytesPerSample() != two.GetBytesPerSample())
        RaiseToolAssertion(kSource, 1524);
    const int32_t bytes = one.GetBytesPerSample();
    // MapRatio is instantiated for 8-bit and 16-bit samples only.
    if (bytes != 1 && bytes != 2)
        RaiseToolAssertion(kSource, 1446);

    // Must come before any MapRatio call, which reads the members set here.
    PrepareMapping();
    const CPhysMapTriangle& triangle = m_settings->GetTriangle();

    const uint64_t count =
        GetBlockSampleCount(*block.source, *block.sourceDescription, block.sourceRange, false);
    // These mappings must stay in scope while the raw pointers taken from them are used.
    const auto first = MapImage(*block.source, KetraVessamo::VeskFlushNone);
    const auto second = MapImage(*block.secondSource, KetraVessamo::VeskFlushNone);
    const auto result = MapImage(*block.target, KetraVessamo::VeskFlushSync);
    // Counted in samples, hence the scaling by the sample size, or by 3 bytes for the target. The
    // second channel is read at the first one's offset and so must share its layout.
    const uint64_t offset = GetSourceOffset(block);
    const BYTE* a = BlockStart(first.get(), offset * uint64_t(bytes), count * uint64_t(bytes));
    const BYTE* b = BlockStart(second.get(), offset * uint64_t(bytes), count * uint64_t(bytes));
    BYTE* to = BlockStart(result.get(), GetTargetOffset(block) * 3, count * 3);
    if (!a || !b || !to)
        return;
    const uint32_t w = CND2DImagingTools::GetSize(*block.source).x,
                   h = CND2DImagingTools::GetSize(*block.source).y;
    // Only a block of exactly one plane is smoothed: stacks never are.
    const bool smooth = triangle.GetSmoothness() != 0 && block.sourceDescription->GetDimensionCount() == 2 &&
                        count == uint64_t(w) * h;
    // The argument carries only the sample type; its value is unused.
    const auto map = [&](auto sample) {
        using T = decltype(sample);
        const T* x = reinterpret_cast<const T*>(a);
        const T* y = reinterpret_cast<const T*>(b);
        if (!smooth) {
            MapRatio(x, y, to, size_t(count));
            return;
        }
        // Each channel is smoothed into a buffer before the ratio is formed, so the source images
        // stay unchanged.
        std::vector<T> smoothX(count), smoothY(count);
        const std::vector<double>& kernel = SmoothingKernel(triangle.GetSmoothness());
        if constexpr (sizeof(T) == 1) {
            CND2DImagingTools::FilterImage(x, smoothX.data(), w, h, kernel);
            CND2DImagingTools::FilterImage(y, smoothY.data(), w, h, kernel);
        } else {
            CND2DImagingTools::FilterImage16(x, smoothX.data(), w, h, kernel);
            CND2DImagingTools::FilterImage16(y, smoothY.data(), w, h, kernel);
        }
        MapRatio(smoothX.data(), smoothY.data(), to, size_t(count));
    };
    if (bytes == 1)
        map(uint8_t{});
    else
        map(uint16_t{});
}

// The template body is visible only here, so callers elsewhere can link to these two sample types
// alone.
template void CNDILToolIPPhysMap::MapRatio(const uint8_t*, const uint8_t*, BYTE*, size_t) const;
template void CNDILToolIPPhysMap::MapRatio(const uint16_t*, const uint16_t*, BYTE*, size_t) const;

// A 100 by 40 rectangle at (0, 0) gives {30, 0, 70, 40}. An odd remainder is halved downwards.
RECT SquareInRect(const RECT& rect) {
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    const LONG side = std::min(width, height);
    const LONG left = rect.left + (width - side) / 2, top = rect.top + (height - side) / 2;
    return {left, top, left + side, top + side};
}
