/*
 * Estimates start parameters from the samples after the bleach, runs a Levenberg-Marquardt fit of
 * one or two exponentials, and turns the result into an immobile fraction, a fitted-curve image
 * and result rows. The fit works on intensities divided by their largest value and on seconds from
 * the first fitted sample; the members keep that level, the curve and the index of its first
 * sample, so later steps can scale back to raw samples. The pre-bleach level and the fit must
 * therefore precede the immobile fraction, and the image needs a fit that succeeded. Raw samples
 * are 32-bit integers addressed by the stride of each dimension.
 */
#include "Applications/quantification/App_RecoveryCurveFit.h"

#include "Applications/quantification/App_QuantiCalculation_MultiTimeStack.h"
#include "Applications/quantification/App_QuantiResults.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "numerics/FitFunctions.h"
#include "numerics/LevenbergMarquardt.h"

#include <cmath>
#include <set>

namespace {

using Access = VeskHeld<KetraVessamo::CVeskMemoryAccess>;
constexpr double kRawScale = CApp_QuantiCalculation_MultiTimeStack::kRawScale;
// Bounds the normalised samples that enter the start estimate of the rate and, in the variant that
// guards it, the sum of those estimates.
constexpr double kRateLimit = 1e7;

// The reference points into the image's own description, so the image must outlive it.
const CQuantityRange& SampleRange(const CNDMultiDimImage& image) {
    return image.GetDescription()->GetSampleDescription().GetRange();
}

// Raw units per value unit at the non-zero raw sample r.
double SampleFactor(const CQuantityRange& range, double r) {
    // With a minimum of 0, r cancels out and the factor is kRawScale / maximum for every sample.
    // Callers filter out r = 0 first, because it would then give 0 / 0.
    const double minimum = range.GetMinimum().GetValue(), maximum = range.GetMaximum().GetValue();
    return r * kRawScale / (minimum + (maximum - minimum) * r);
}

// The raw samples of the image from its start; null when they are fewer than needed.
const uint32_t* RawSamples(const Access& access, uint64_t needed) {
    // The size is in bytes, four per sample. Callers pass the highest index they touch plus one,
    // not the product of count and stride.
    return access && access->GetMemoryPtr() && access->GetSize() >= needed * 4
               ? reinterpret_cast<const uint32_t*>(access->GetMemoryPtr())
               : nullptr;
}

uint32_t ClampedSample(double value) {
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(value > 0))
        return 0;
    // The limit is tested before the cast, since converting a double beyond the uint32_t range is
    // undefined.
    return value >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(value);
}

CQuantity Seconds(double value) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, L"s");
    return quantity;
}

CQuantity Rate(double value) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, L"1/s");
    return quantity;
}

void AddText(CLSubject& values, const CString& name, const CString& text) {
    values.AddParamTyped<CString>(name, text);
}

} // namespace

bool CRecoveryCurveFit::FitRecoveryCurve(const CNDMultiDimImage* profile, int32_t& first, int32_t& count,
                                         std::array<double, 2>& tau, std::array<double, 2>& amplitude,
                                         SRecoveryFitSettings& settings,
                                         const std::array<int32_t, 2>& evaluationRange,
                                         int32_t preBleachSamples) {
    tau = {0.0, 0.0};
    amplitude = {0.0, 0.0};
    // Kept for the rejected evaluation range below, which leaves the earlier outcome and curve
    // standing. The early exits after the reset report too few points.
    const ERecoveryFitOutcome previous = m_outcome;
    m_outcome = ERecoveryFitOutcome::eTooFewPoints;
    uint32_t stride = 0;
    const CProfileView view =
        CApp_QuantiCalculation_MultiTimeStack::GetProfileView(profile, first, count, stride);
    if (view.IsEmpty())
        return false;
    const CImageAnalyser image(profile);
    if (image.GetDimensionCount() < 2 || count < 2)
        return false;
    // A range end of 0 counts as not set, so only a range with both ends set is tested. With 50
    // samples, {10, 60} is rejected because 60 > 50, while {0, 60} passes on to the fit.
    if (m_variant.checksEvaluationRange && evaluationRange[0] != 0 && evaluationRange[1] != 0 &&
        !(m_firstFittedIndex >= 0 && evaluationRange[0] <= count && evaluationRange[1] <= count)) {
        m_outcome = previous;
        return true;
    }
    CNDDimensionSingle time;
    std::pair<uint32_t, uint32_t> second;
    if (!profile->GetDimension(0, time) || !image.GetDimensionRangeAt(1, second))
        return false;
    // Seconds per raw unit of the time channel. The range's minimum is left out because it would
    // cancel when the first sample's time is subtracted.
    const double ts = (time.GetRange().GetMaximum().GetValue() - time.GetRange().GetMinimum().GetValue()) /
                      CApp_QuantiCalculation_MultiTimeStack::kTimeScale;
    const CQuantityRange& range = SampleRange(*profile);
    CLDoubleArray x(count), y(count);
    const uint32_t* samples = view.GetData();
    double level = 0.0, t0 = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        // Dimension 0 steps through the samples; the stride of dimension 1 leads from the
        // intensity to the time stored with it.
        const uint32_t* sample = samples + size_t(i) * stride;
        const double t = ts * sample[second.first];
        if (i == 0)
            t0 = t;
        y.ElementAt(i) = range.InterpolateValue(*sample / kRawScale);
        x.ElementAt(i) = t - t0;
        level = std::max(level, y.ElementAt(i));
    }
    // The maximum starts at 0, so a series without a positive sample leaves it there; 1 keeps the
    // division below defined.
    if (level == 0.0)
        level = 1.0;
    // Must run before the fit, because FitModel converts between C and the model's constant with
    // the settings' Pre. In the other variant it takes Pre as the caller left it.
    if (m_variant.preBleachInFit)
        ComputePreBleachLevel(profile, preBleachSamples, settings);
    for (int32_t i = 0; i < count; ++i)
        y.ElementAt(i) /= level;
    m_normalisationLevel = level;
    // A fit that is not made leaves a zero curve, never the previous evaluation's.
    m_fittedTimes = CLDoubleArray(count);
    m_fittedValues = CLDoubleArray(count);
    const double last = y.ElementAt(count - 1), secondValue = y.ElementAt(1);
    // The single model has three parameters: two points fit any of its curves.
    if (count < 3) {
        m_firstFittedIndex = first;
        return true;
    }
    // Stays the outcome when the second and last samples are equal, when the first equals the
    // last, or when a comparison meets NaN.
    m_outcome = ERecoveryFitOutcome::eNoChange;
    if (last > secondValue || secondValue > last) {
        const double d = y.ElementAt(0) - last;
        if (d == 0.0)
            return true;
        // For y = d e^(-t/tau) + last, each sample gives 1/tau = -ln|(y - last)/d| / t. With four
        // samples, y0 = 0.2, last = 1 and y1 = 0.6 at 2 s, the ratio is 0.5 and the sum 0.347;
        // divided by count - 2 = 2 this gives 0.173, so tau0 is about 5.8 s.
        double sum = 0.0;
        for (int32_t i = 1; i <= count - 3; ++i) {
            const double yi = y.ElementAt(i), ratio = std::fabs((yi - last) / d);
            // Skips samples that would divide by a zero time or take the logarithm of a zero
            // ratio.
            if (x.ElementAt(i) != 0 && yi > -kRateLimit && yi < kRateLimit && yi != 0 && ratio != 0)
                sum += -std::log(ratio) / x.ElementAt(i);
        }
        // Set in advance: it remains when the guard rejects the sum, NaN included, or when
        // FitModel returns false without naming another outcome.
        m_outcome = ERecoveryFitOutcome::eNotConverged;
        if (!m_variant.guardsRateSum || (sum >= -kRateLimit && sum <= kRateLimit)) {
            const int32_t c2 = count - 2;
            const double rate = c2 != 0 ? sum / c2 : sum;
            // Samples further from the last one than the first is give negative terms, so the sign
            // is dropped to start with a positive time constant. A rate of 0, as with three
            // samples where the loop adds nothing, starts at 1 s.
            const double tau0 = std::fabs(rate != 0 ? 1.0 / rate : 1.0);
            const bool doubleModel = settings.modelIndex != 0;
            // Order: amplitude 1, tau 1, constant, amplitude 2, tau 2. For d = -0.8, tau0 = 6 and
            // last = 1 the double model starts at -0.4, 3, 0.9, -0.267 and 1.2.
            const std::array<double, 5> start =
                doubleModel ? std::array<double, 5>{0.5 * d, 0.5 * tau0, 0.9 * last, d / 3, 0.2 * tau0}
                            : std::array<double, 5>{d, tau0, m_variant.singleStartLevel * last, 0.0, 0.0};
            FitModel(doubleModel, start, x, y, count, tau, amplitude, settings);
        }
    }
    // Element 0 of the fitted curve belongs to this profile sample; the immobile fraction and the
    // fit image offset by it.
    m_firstFittedIndex = first;
    return true;
}

// The model adds its exponentials to a constant, while the settings subtract A1, A2 and C from
// Pre, hence the sign changes. At level 1000, A1 = 400 becomes -0.4, and Pre = 1200 with C = 200
// becomes the constant 1.0.
bool CRecoveryCurveFit::FitModel(bool doubleModel, std::array<double, 5> p, const CLDoubleArray& x,
                                 const CLDoubleArray& y, int32_t count, std::array<double, 2>& tau,
                                 std::array<double, 2>& amplitude, SRecoveryFitSettings& settings) {
    const double level = m_normalisationLevel;
    if (settings.fixA1)
        p[0] = -settings.a1 / level;
    if (settings.fixTau1)
        p[1] = settings.tau1;
    if (settings.fixC)
        p[2] = (settings.pre - settings.c) / level;
    if (doubleModel && settings.fixA2)
        p[3] = -settings.a2 / level;
    if (doubleModel && settings.fixTau2)
        p[4] = settings.tau2;
    const bool anyFixed = settings.fixA1 || settings.fixTau1 || settings.fixC ||
                          (doubleModel && (settings.fixA2 || settings.fixTau2));
    const bool fit = !anyFixed || settings.applyFit;
    // Cleared even when nothing is fixed, so one request serves one call. A series that returned
    // before reaching this method leaves the request set.
    settings.applyFit = false;
    if (!fit) {
        m_outcome = ERecoveryFitOutcome::eHeld;
        return false;
    }
    // A term whose amplitude and time constant are both 0 gives the fit nothing to start from; the
    // caller's not-converged outcome stands.
    if (doubleModel && ((p[1] == 0 && p[0] == 0) || (p[3] == 0 && p[4] == 0)))
        return false;
    std::unique_ptr<CFNBaseFunction> model;
    if (doubleModel)
        model = std::make_unique<CFNDoubleExponential>();
    else
        model = std::make_unique<CFNExponentialRelaxation1stOrder>();
    CFITAlgorithmLevenbergMarquardt fitter;
    model->SetParameters(p.data(), model->GetParameterCount());
    model->SetFitter(&fitter);
    model->SetData(x, y, count);
    const bool fixed[5] = {settings.fixA1, settings.fixTau1, settings.fixC, settings.fixA2, settings.fixTau2};
    // Runs over the model's own parameters, so the single model ignores the flags of the second
    // term.
    for (int32_t j = 0; j < model->GetParameterCount(); ++j)
        model->SetParameterFixed(j, fixed[j]);
    if (!fitter.IsInitialized()) {
        m_outcome = ERecoveryFitOutcome::eTooFewPoints;
        return false;
    }
    fitter.Fit();
    const CLDoubleArray r = model->GetParameters();
    // Checked before anything is written, so a failed fit leaves tau and amplitude at 0, the curve
    // at zero and the user's settings as they were.
    for (int32_t j = 0; j < r.GetCount(); ++j)
        if (!std::isfinite(r.ElementAt(j)))
            return false;
    amplitude = {-level * r.ElementAt(0), doubleModel ? -level * r.ElementAt(3) : 0.0};
    tau = {r.ElementAt(1), doubleModel ? r.ElementAt(4) : 0.0};
    // The curve stays normalised; its users multiply by the normalisation level.
    m_fittedTimes = x;
    model->EvaluateAt(m_fittedTimes, m_fittedValues);
    // Undoes the conversion of the start parameters, so fixing a value afterwards continues from
    // the fitted one. The single model sets A2 and tau 2 to 0.
    settings.a1 = amplitude[0];
    settings.tau1 = tau[0];
    settings.a2 = amplitude[1];
    settings.tau2 = tau[1];
    settings.c = settings.pre - level * r.ElementAt(2);
    m_outcome = ERecoveryFitOutcome::eFitted;
    return true;
}

void CRecoveryCurveFit::ComputePreBleachLevel(const CNDMultiDimImage* profile, int32_t preBleachSamples,
                                              SRecoveryFitSettings& settings) {
    const CImageAnalyser image(profile);
    std::pair<uint32_t, uint32_t> samples;
    if (!image.IsImageValid() || !image.GetDimensionRangeAt(0, samples) || samples.second < 1)
        return;
    const Access access(profile->GetDataPointer(KetraVessamo::VeskFlushSync));
    const uint32_t* raw = RawSamples(access, uint64_t(samples.second - 1) * samples.first + 1);
    if (!raw)
        return;
    // Never averages more than the profile holds; a count of 0 or less averages nothing and gives
    // level 0.
    const uint32_t averaged = preBleachSamples > 0 ? std::min(uint32_t(preBleachSamples), samples.second) : 0;
    double sum = 0.0;
    for (uint32_t i = 0; i < averaged; ++i)
        sum += raw[size_t(i) * samples.first];
    m_preBleachLevelInSamples = averaged > 0 ? sum / averaged : 0.0;
    // The first sample supplies the conversion between raw units and values. With k = 2 a raw mean
    // of 3000 sets Pre to 1500, and a fixed Pre of 1500 sets the level to 3000.
    const double k = raw[0] != 0 ? SampleFactor(SampleRange(*profile), raw[0]) : 1.0;
    if (!settings.fixPre) {
        if (k != 0)
            settings.pre = m_preBleachLevelInSamples / k;
    } else {
        m_preBleachLevelInSamples = k * settings.pre;
    }
}

// Compares the recovered part with the bleached part, all in raw units. Pre-bleach 1000, first
// fitted 200 and last fitted 800 give 1 - 600 / 800 = 0.25.
double CRecoveryCurveFit::ComputeImmobileFraction(const CNDMultiDimImage* profile) const {
    const CImageAnalyser image(profile);
    std::pair<uint32_t, uint32_t> samples;
    if (!image.IsImageValid() || !image.GetDimensionRangeAt(0, samples) || samples.second < 1 ||
        m_fittedValues.GetCount() < 1)
        return 0.0;
    const Access access(profile->GetDataPointer(KetraVessamo::VeskFlushSync));
    const uint32_t* raw = RawSamples(access, uint64_t(samples.second - 1) * samples.first + 1);
    const int64_t f = m_firstFittedIndex;
    if (!raw || f < 0 || f >= int64_t(samples.second))
        return 0.0;
    // Searches back for the last non-zero sample, since the scale factor is not usable at 0. The
    // signed index lets the loop end below 0 when f is 0.
    uint32_t last = 0;
    for (int64_t i = int64_t(samples.second) - 1; i >= f && last == 0; --i)
        last = raw[size_t(i) * samples.first];
    const double first = raw[size_t(f) * samples.first], v0 = m_fittedValues.ElementAt(0);
    // The zero curve left when no fit was made stops here, as its first value is 0.
    if (last == 0 || !(v0 > 0) || first == 0)
        return 0.0;
    const CQuantityRange& range = SampleRange(*profile);
    const double level = m_normalisationLevel;
    const double lastValue = m_fittedValues.ElementAt(m_fittedValues.GetCount() - 1);
    const double fLast = SampleFactor(range, last) * lastValue * level;
    const double fFirst = SampleFactor(range, first) * v0 * level;
    // Without a bleach depth the quotient would divide by zero.
    if (m_preBleachLevelInSamples == fFirst)
        return 0.0;
    return 1.0 - (fLast - fFirst) / (m_preBleachLevelInSamples - fFirst);
}

std::unique_ptr<CNDMultiDimImage> CRecoveryCurveFit::CreateFitImage(const CNDMultiDimImage* joined) const {
    const CImageAnalyser source(joined);
    if (!source.IsImageValid() || m_outcome != ERecoveryFitOutcome::eFitted)
        return nullptr;
    auto fit = std::make_unique<CNDMultiDimImage>();
    if (!fit->SetDescription(*joined->GetDescription()) || !fit->CreateData())
        return nullptr;
    fit->SetNameAndComment(L"Fit", L"");
    const CImageAnalyser target(fit.get());
    std::pair<uint32_t, uint32_t> sourceChannels, targetChannels, sourceSamples, targetSamples;
    const bool ok = source.GetDimensionRange(NDKind::Channel, sourceChannels) &&
                    target.GetDimensionRange(NDKind::Channel, targetChannels);
    if (!source.GetDimensionRangeAt(0, sourceSamples) || !target.GetDimensionRangeAt(0, targetSamples))
        return nullptr;
    const uint32_t n = targetSamples.second;
    const Access from(joined->GetDataPointer(KetraVessamo::VeskFlushSync));
    const Access to(fit->GetDataPointer(KetraVessamo::VeskFlushSync));
    // Avoids the wrap of n - 1 for an image without samples.
    const uint64_t last = n > 0 ? n - 1 : 0;
    const uint32_t* raw = RawSamples(from, last * sourceSamples.first + (ok ? sourceChannels.first : 0) + 1);
    auto* out = const_cast<uint32_t*>(
        RawSamples(to, last * targetSamples.first + (ok ? targetChannels.first : 0) + 1));
    if (!raw || !out)
        return nullptr;
    // Copies the times unchanged, so the fitted points lie at the times of the measured ones.
    if (ok && sourceChannels.second > 1)
        for (uint32_t i = 0; i < n; ++i)
            out[size_t(i) * targetSamples.first + targetChannels.first] =
                raw[size_t(i) * sourceSamples.first + sourceChannels.first];
    const CQuantityRange& range = SampleRange(*joined);
    const int64_t f = m_firstFittedIndex;
    // With 100 samples and f = 10, i runs from 0 to 89 and fills samples 10 to 99; points beyond
    // the fitted curve become 0.
    for (int64_t i = 0; f >= 0 && i < int64_t(n) - f; ++i) {
        const uint32_t r = raw[size_t(f + i) * sourceSamples.first];
        const double value = i < m_fittedValues.GetCount() ? m_fittedValues.ElementAt(int32_t(i)) : 0.0;
        out[size_t(f + i) * targetSamples.first] =
            r != 0 ? ClampedSample(std::trunc(SampleFactor(range, r) * m_normalisationLevel * value)) : 0;
    }
    CGraphPauseFrames(fit.get()).RemoveAllPauses();
    // Cut last, because the loop above addresses samples from the start of the uncut profile.
    if (f > 0)
        CApp_QuantiCalculation_MultiTimeStack::RemoveSamples(*fit, int32_t(f), 0);
    return fit;
}

void WriteRecoveryRows(CLSubject& values, int32_t modelIndex, const std::array<double, 2>& tau,
                       const std::array<double, 2>& amplitude, double immobileFraction,
                       const std::vector<std::pair<CString, double>>& levelRows) {
    const bool second = modelIndex == 1;
    const CString none = L"- ";
    // A time constant of 0 is the sign of no fit. This branch writes neither separators nor level
    // rows, which is why the short-series rows add theirs beforehand.
    if (tau[0] == 0.0) {
        const std::pair<const wchar_t*, bool> rows[] = {{L"Fi:", false},
                                                        {L"A1:", false},
                                                        {L"\u03c4 1:", false},
                                                        {L"A2:", true},
                                                        {L"\u03c4 2:", true},
                                                        {L"\u03c4 \u00bd 1:", false},
                                                        {L"\u03c4 \u00bd 2:", true},
                                                        {L"R1:", false},
                                                        {L"R2:", true}};
        for (const auto& [label, secondTerm] : rows)
            if (second || !secondTerm)
                AddText(values, label, none);
        return;
    }
    const auto addValue = [&](const wchar_t* label, const CQuantity& value, bool missing) {
        if (missing)
            AddText(values, label, none);
        else
            AddResultValue(values, label, value);
    };
    // A fraction of 0 also stands for one that could not be computed, so it reads as missing.
    addValue(L"Fi:", PlainQuantity(immobileFraction), immobileFraction <= 0);
    addValue(L"A1:", PlainQuantity(amplitude[0]), amplitude[0] == 0);
    addValue(L"\u03c4 1:", Seconds(tau[0]), false);
    if (second) {
        addValue(L"A2:", PlainQuantity(amplitude[1]), amplitude[1] == 0);
        addValue(L"\u03c4 2:", Seconds(tau[1]), false);
    }
    AddText(values, ResultSeparator(L" "), L" ");
    if (!levelRows.empty()) {
        for (const auto& [label, value] : levelRows)
            AddResultValue(values, label, PlainQuantity(value));
        AddText(values, ResultSeparator(L"  "), L" ");
    }
    // An exponential halves after ln 2 times its time constant: 10 s gives 6.93 s, and a rate of
    // 0.1 1/s.
    addValue(L"\u03c4 \u00bd 1:", Seconds(std::log(2.0) * tau[0]), false);
    if (second)
        addValue(L"\u03c4 \u00bd 2:", Seconds(std::log(2.0) * tau[1]), false);
    addValue(L"R1:", Rate(1.0 / tau[0]), false);
    if (second)
        addValue(L"R2:", Rate(1.0 / tau[1]), false);
}

void WriteShortSeriesRows(CLSubject& values, int32_t modelIndex, int32_t frames, int32_t needed,
                          const std::vector<std::pair<CString, double>>& levelRows) {
    AddText(values, L"Frames:", CString(std::to_wstring(frames).c_str()));
    AddText(values, L"Fit needs:", CString(std::to_wstring(needed).c_str()));
    for (const auto& [label, value] : levelRows)
        AddResultValue(values, label, PlainQuantity(value));
    // The empty time constants select the branch without a fit; the level rows are already written
    // and are not passed again.
    WriteRecoveryRows(values, modelIndex, {}, {}, 0.0, {});
}

// The set is ordered, so its first entry is the earliest frame: marks at 12 and 40 leave 12. With
// one mark or none the profile is not touched.
void KeepFirstPause(CNDMultiDimImage& profile) {
    CGraphPauseFrames pauses(&profile);
    std::set<int32_t> frames;
    pauses.GetPauses(frames);
    if (frames.size() > 1) {
        pauses.RemoveAllPauses();
        pauses.AddPause(*frames.begin());
    }
}
