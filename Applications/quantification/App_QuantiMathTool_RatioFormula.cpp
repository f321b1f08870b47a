/*
 * Computes (numerator 1 - numerator 2) / (denominator 1 - denominator 2) * factor along an axis,
 * where each term is a result curve or a constant. Compute loads the four terms, measures their
 * common axis and fills it in one of two ways: curves with a channel dimension are merged by the x
 * of their points, others are laid on an even grid. The ratios are then scaled to 32-bit samples
 * in a new image, which goes to the image manager under the first result handle.
 */
#include "Applications/quantification/App_QuantiMathTool_RatioFormula.h"

#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiResults.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "imagetools/processing/core/GraphPositionCalcHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <set>

namespace {

// The order is fixed as numerator 1, numerator 2, denominator 1, denominator 2; Compute fills the
// arrays that way and RatioAt reads them by index.
constexpr size_t kOperands = 4;

// One term of the formula for one calculation.
struct SOperand {
    double constant = 0.0;
    // While this is false the constant stands at every position and the fields below are not used.
    bool curve = false;
    // A single curve with this flag switches the whole calculation to merging points.
    bool hasChannels = false;
    std::vector<SGraphPoint> points;
    // The two ends of the curve's axis. MeasureAxis does not rely on the first being the smaller.
    double first = 0.0;
    double second = 0.0;
    CString unit;
    std::set<int32_t> pauses;
};

// One point of the common axis: each operand's point there (-1 for none) and whether a curve breaks.
struct SPosition {
    double x = 0.0;
    std::array<int32_t, kOperands> index{-1, -1, -1, -1};
    bool pause = false;
};

struct SCommonAxis {
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    CString unit;
    bool hasChannels = false;
    std::vector<SPosition> positions;
};

// Each early return leaves the operand a constant, so a key without a usable curve falls back to
// its constant instead of failing the calculation.
SOperand PrepareOperand(const CApp_Quantification& quantification, uint32_t key, double constant) {
    SOperand operand;
    operand.constant = constant;
    LONG handle = 0;
    CNDLUTDescription lut;
    COLORREF colour = 0;
    if (key == 0 || !quantification.GetFirstResultImage(key, handle, lut, colour))
        return operand;
    const CNDMultiDimImage* image = SImageHandle(handle).GetImage();
    const CImageAnalyser curve(image);
    CNDDimensionSingle axis;
    if (!curve.IsImageValid() || !image->GetDimension(0, axis))
        return operand;
    CGraphPositionCalcHelper::CalculateForImage(*image, operand.points);
    if (operand.points.empty())
        return operand;
    CNDDimensionSingle channels;
    // Set only once there are points, so MeasureAxis can divide by their number.
    operand.curve = true;
    operand.hasChannels = curve.FindDimension(NDKind::Channel, channels);
    operand.first = axis.GetRange().GetMinimum().GetValue();
    operand.second = axis.GetRange().GetMaximum().GetValue();
    operand.unit = axis.GetRange().GetMaximum().GetUnitText();
    CGraphPauseFrames(const_cast<CNDMultiDimImage*>(image)).GetPauses(operand.pauses);
    return operand;
}

// Half away from zero.
int64_t Round(double value) {
    return int64_t(std::round(value));
}

// Spans the ranges of the curves and takes their finest step. A curve from 0 to 10 with 10 points
// and one from 5 to 25 with 40 points give the axis 0 to 25 with step 0.5.
SCommonAxis MeasureAxis(const std::array<SOperand, kOperands>& operands) {
    SCommonAxis axis;
    bool any = false;
    for (const SOperand& operand : operands) {
        if (!operand.curve)
            continue;
        axis.hasChannels = axis.hasChannels || operand.hasChannels;
        const double step = std::fabs(operand.second - operand.first) / double(operand.points.size());
        // A curve whose range has no length has step 0 and must not replace a real step; if no
        // curve has one, the step stays 0 and PlaceOnGrid adds nothing.
        if (step != 0 && (axis.step == 0 || step < axis.step))
            axis.step = step;
        const double low = std::min(operand.first, operand.second),
                     high = std::max(operand.first, operand.second);
        axis.minimum = any ? std::min(axis.minimum, low) : low;
        axis.maximum = any ? std::max(axis.maximum, high) : high;
        axis.unit = operand.unit;
        any = true;
    }
    return axis;
}

void PlaceOnGrid(const std::array<SOperand, kOperands>& operands, SCommonAxis& axis) {
    if (axis.step == 0)
        return;
    const double span = axis.maximum - axis.minimum;
    // Adding 0.5 before the cut rounds to the nearest count: a span of 25 with step 0.5 gives 50
    // positions.
    const int64_t count = int64_t(span / axis.step + 0.5);
    if (count <= 0)
        return;
    const double factor = double(count) / span;
    axis.positions.resize(size_t(count));
    double x = axis.minimum;
    for (SPosition& position : axis.positions) {
        position.x = x;
        x += span / double(count);
    }
    for (size_t o = 0; o < kOperands; ++o) {
        const SOperand& operand = operands[o];
        if (!operand.curve)
            continue;
        // The factor is positions per axis unit. On that axis of 50 positions it is 2, so the
        // curve from 5 to 25 takes positions 10 to 49 and leaves -1 before them.
        const int64_t start = std::min(count, Round((operand.first - axis.minimum) * factor));
        const int64_t end = std::min(count, Round((operand.second - axis.minimum) * factor));
        // A curve too narrow to reach the next position still gets one, which also avoids dividing
        // by 0 below.
        const int64_t covered = end == start ? 1 : end - start;
        const double points = double(operand.points.size());
        for (int64_t j = 0; j < covered && start + j < count; ++j)
            if (start + j >= 0)
                axis.positions[size_t(start + j)].index[o] =
                    int32_t(Round(double(j) / double(covered) * points));
    }
}

void MergePoints(const std::array<SOperand, kOperands>& operands, SCommonAxis& axis) {
    std::map<double, SPosition> merged;
    for (size_t o = 0; o < kOperands; ++o) {
        const SOperand& operand = operands[o];
        if (!operand.curve)
            continue;
        // The entry taken by this curve's preceding point. It is barred from the tolerance match,
        // so two close neighbours of one curve do not collapse into one position.
        auto previous = merged.end();
        for (size_t j = 0; j < operand.points.size(); ++j) {
            const double x = operand.points[j].x;
            auto at = merged.find(x);
            if (at == merged.end()) {
                const auto near = [&](std::map<double, SPosition>::iterator candidate) {
                    return candidate != merged.end() && candidate != previous &&
                           std::fabs(candidate->first - x) <=
                               CApp_QuantiMathTool_RatioFormula::kMergeTolerance;
                };
                // No entry has exactly this x here, so these are the nearest entries on either
                // side. The lower one is preferred when both are within the tolerance.
                const auto above = merged.upper_bound(x);
                const auto below = above == merged.begin() ? merged.end() : std::prev(above);
                at = near(below) ? below : near(above) ? above : merged.emplace(x, SPosition{x}).first;
            }
            // Points of one curve with the same x share an entry, and the later point replaces the
            // earlier.
            at->second.index[o] = int32_t(j);
            if (operand.pauses.count(int32_t(j)))
                at->second.pause = true;
            previous = at;
        }
    }
    // The map is ordered by x, so the positions come out ascending whatever order the curves were
    // added in.
    for (const auto& [x, position] : merged)
        axis.positions.push_back(position);
}

// The ratio at the position; false where an operand has no point or the denominator is 0.
bool RatioAt(const std::array<SOperand, kOperands>& operands, const SPosition& position, double factor,
             double& ratio) {
    std::array<double, kOperands> value{};
    for (size_t o = 0; o < kOperands; ++o) {
        const SOperand& operand = operands[o];
        if (!operand.curve) {
            value[o] = operand.constant;
            continue;
        }
        const int32_t index = position.index[o];
        if (index < 0 || size_t(index) >= operand.points.size())
            return false;
        value[o] = operand.points[size_t(index)].y;
    }
    const double denominator = value[2] - value[3];
    if (denominator == 0)
        return false;
    // With terms 8, 2, 5 and 2 and a factor of 10 this is 6 / 3 * 10 = 20.
    ratio = (value[0] - value[1]) / denominator * factor;
    return true;
}

} // namespace

CApp_QuantiMathTool_RatioFormula::CApp_QuantiMathTool_RatioFormula(
    const CApp_Quantification& /*quantification*/, const SParam& parameter)
    : m_parameter(parameter) {}

std::vector<uint32_t> CApp_QuantiMathTool_RatioFormula::GetInputIds() const {
    std::vector<uint32_t> keys;
    // Key 0 means a constant and is left out. A key used for two terms is listed twice.
    for (const uint32_t key : {m_parameter.numerator1Key, m_parameter.numerator2Key,
                               m_parameter.denominator1Key, m_parameter.denominator2Key})
        if (key != 0)
            keys.push_back(key);
    return keys;
}

bool CApp_QuantiMathTool_RatioFormula::Compute(const CApp_Quantification& quantification,
                                               SImageHandleList& results, CNDLUTDescription& /*lut*/,
                                               CLSubject& /*values*/) {
    // Cleared before anything can fail, so a run that returns false does not leave the previous
    // curve as its result.
    results.Clear(SImageHandleList::kReleaseDestroy);
    const SParam& p = m_parameter;
    const std::array<SOperand, kOperands> operands{
        PrepareOperand(quantification, p.numerator1Key, p.numerator1Constant),
        PrepareOperand(quantification, p.numerator2Key, p.numerator2Constant),
        PrepareOperand(quantification, p.denominator1Key, p.denominator1Constant),
        PrepareOperand(quantification, p.denominator2Key, p.denominator2Constant),
    };
    SCommonAxis axis = MeasureAxis(operands);
    if (axis.hasChannels)
        MergePoints(operands, axis);
    else
        PlaceOnGrid(operands, axis);
    const size_t count = axis.positions.size();
    // Happens when the four terms are constants, or when the curves on the grid have no length.
    if (count == 0)
        return false;

    std::vector<double> ratios(count);
    std::vector<bool> valid(count);
    size_t validCount = 0;
    double lowest = 0.0, highest = 0.0;
    // Without explicit positions every position keeps its sample, so a leading gap keeps 0 in the range.
    for (size_t i = 0, k = 0; i < count; ++i) {
        valid[i] = RatioAt(operands, axis.positions[i], p.globalFactor, ratios[i]);
        if (valid[i]) {
            // Ratios 2 and 5 after a leading gap give the range 2 to 5 for merged curves, but 0 to
            // 5 on the grid, where the gap has already advanced k.
            lowest = k == 0 ? ratios[i] : std::min(lowest, ratios[i]);
            highest = k == 0 ? ratios[i] : std::max(highest, ratios[i]);
            ++validCount;
        }
        if (valid[i] || !axis.hasChannels)
            ++k;
    }
    // Merged curves keep only their valid points: with none there is no curve to show.
    if (axis.hasChannels && validCount == 0)
        return false;

    auto image = std::make_unique<CNDMultiDimImage>();
    image->AddDimension(CurveAxis(NDKind::T, uint32_t(count), axis.minimum, axis.maximum, axis.unit), 0);
    if (axis.hasChannels)
        image->AddDimension(CurveAxis(NDKind::Channel, 2, 0.0, 2.0, L""), 0);
    CNDSampleDescription& samples = image->GetDescription()->GetSampleDescription();
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    if (!image->CreateData())
        return false;
    image->SetNameAndComment(L"QuantRatioFormulaResult", L"");
    samples.SetMinimumValue(lowest, L"");
    samples.SetMaximumValue(highest, L"");
    // The image was created for count positions because the data is written with that spacing;
    // only the axis is shortened to the valid points.
    if (axis.hasChannels)
        image->GetDescription()->GetDimension(0)->SetSize(uint32_t(validCount));
    // Maps lowest to 0 and highest to the largest 32-bit value: in a range of 2 to 5, the ratio
    // 3.5 becomes 2147483648. Equal ratios would divide by 0, so their scale is 0 and the sample
    // range alone carries the value.
    const double scale = highest != lowest ? 4294967295.0 / (highest - lowest) : 0.0;
    // Merged points may share a single x; the 1 keeps the position formula from dividing by 0.
    const double xSpan = axis.maximum != axis.minimum ? axis.maximum - axis.minimum : 1.0;
    {
        // The block ends the access to the samples before the image is handed over.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(image->GetDataPointer(KetraVessamo::VeskFlushSync));
        // A position takes one 4-byte sample, or two when the second channel holds its x.
        if (!memory || memory->GetSize() < count * (axis.hasChannels ? 8 : 4))
            return false;
        auto* raw = reinterpret_cast<uint32_t*>(memory->GetMemoryPtr());
        std::set<int32_t> pauses;
        for (size_t i = 0, k = 0; i < count; ++i) {
            if (valid[i]) {
                raw[k] = ClampedRawSample((ratios[i] - lowest) * scale + 0.5);
                // The second channel starts count samples on, not validCount. On an axis from 10
                // to 30, x = 15 is stored as a quarter of 1073741824, which is 268435456.
                if (axis.hasChannels)
                    raw[k + count] =
                        ClampedRawSample((axis.positions[i].x - axis.minimum) * 1073741824.0 / xSpan);
                // Pauses are recorded by k, the index in the result, because dropped positions
                // shift it against i.
                if (axis.positions[i].pause)
                    pauses.insert(int32_t(k));
                ++k;
            } else if (axis.hasChannels) {
                // A dropped position turns into a pause at the last point kept, so the gap stays
                // marked; before the first kept point there is nothing to mark.
                if (k > 0)
                    pauses.insert(int32_t(k - 1));
            } else {
                // On the grid the position must stay to keep the even spacing, so it gets raw 0,
                // which reads as the lowest value.
                raw[k++] = 0;
            }
        }
        CGraphPauseFrames(image.get()).AddPauses(pauses);
    }
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    const LONG handle = results.GetHandle(0);
    if (!manager || handle == 0)
        return false;
    // Until here the unique_ptr frees the image on each early return; release gives up that
    // ownership with the call.
    manager->SetImage(handle, image.release());
    return true;
}
