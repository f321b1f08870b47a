/*
 * Fits a recovery curve to a joined line-scan profile and writes the result rows only when the fit
 * succeeds. The pre-bleach level is taken first, because a single series then has its bleach lines
 * cut out of the joined profile in place.
 */
#include "Applications/quantification/App_QuantiCalculation_FRAPXT.h"

#include "imagetools/processing/core/GraphPauseFrames.h"

void CApp_QuantiCalculation_FRAPXT::EvaluateTimeProfile(const std::vector<STimeStackInfo>& infos,
                                                        CNDMultiDimImage* joined, CLSubject& values,
                                                        uint32_t element, uint32_t channel) {
    const int32_t n = int32_t(infos.size());
    const SFRAPXTSettings& s = m_settings;
    // 1 means that the recovery lies in the first series: one series with a count of 1 gives 1,
    // two series give 2.
    const int32_t k0 = n - s.postBleachSeriesCount + 1;
    if (n < 1 || k0 < 1)
        return;
    // The page shows the first region's first channel: the others work on a copy, so that they leave its
    // values alone.
    SRecoveryFitSettings fit = s.fit;
    const auto keep = [&] {
        if (element == 0 && channel == 0)
            m_settings.fit = fit;
    };
    m_fit.ComputePreBleachLevel(joined, s.preBleachLines - 1, fit);
    keep();
    const int32_t start = s.preBleachLines - (s.scanDirectionFlag ? 1 : 0);
    std::pair<uint32_t, uint32_t> samples;
    if (!CImageAnalyser(joined).GetDimensionRangeAt(0, samples))
        return;
    const int64_t count = samples.second;
    std::array<double, 2> tau{}, amplitude{};
    int32_t first = 0, fitted = 0;
    if (k0 == 1) {
        // The cut moves the samples after the bleach lines: they must exist, and a line before them.
        if (start < 1 || count < int64_t(start) + s.bleachLines)
            return;
        CGraphPauseFrames pauses(joined);
        pauses.RemoveAllPauses();
        RemoveSamples(*joined, start + s.bleachLines, start);
        // Marks the seam left by the cut; start is at least 1 here, so the index cannot be
        // negative.
        pauses.AddPause(start - 1);
        first = start;
        // With start 10, 5 bleach lines and 100 samples, sample 15 moves to 10 and 85 samples are
        // fitted.
        fitted = int32_t(count - s.bleachLines - start);
    } else {
        first = s.linesPerFrame * (s.preBleachFrames + s.bleachFrames);
        fitted = int32_t(count - first);
    }
    const bool made =
        m_fit.FitRecoveryCurve(joined, first, fitted, tau, amplitude, fit, s.evaluationRange, 0);
    keep();
    if (!made)
        return;
    const double fi = m_fit.ComputeImmobileFraction(joined);
    KeepFirstPause(*joined);
    WriteRecoveryRows(values, s.fit.modelIndex, tau, amplitude, fi, {});
}
