#include "Applications/quantification/App_QuantiCalculation_FRAP.h"

#include "imagetools/processing/core/GraphPauseFrames.h"

#include <algorithm>

namespace {

// A recovery is fitted through at least two frames after the bleach.
constexpr int32_t kFittedFramesNeeded = 2;

// The first and last sample of a series profile.
bool ReadEnds(const CNDMultiDimImage* profile, double& first, double& last) {
    const bool firstRead = CApp_QuantiCalculation_MultiTimeStack::GetMeanValue(profile, 0, 1, first);
    return CApp_QuantiCalculation_MultiTimeStack::GetMeanValue(profile, -1, 1, last) && firstRead;
}

} // namespace

void CApp_QuantiCalculation_FRAP::EvaluateTimeProfile(const std::vector<STimeStackInfo>& infos,
                                                      CNDMultiDimImage* joined, CLSubject& values,
                                                      uint32_t element, uint32_t channel) {
    const int32_t n = int32_t(infos.size());
    if (n < 1)
        return;
    const SFRAPSettings& s = m_settings;
    const int32_t fp = s.preBleachFrames + s.bleachFrames - (s.bleachFramesMissing ? 1 : 0);
    const int32_t k0 = n - s.postBleachSeriesCount + 1;
    if (k0 < 1)
        return;
    const CImageAnalyser first(infos[0].profile);
    std::pair<uint32_t, uint32_t> firstSamples;
    CNDDimensionSingle firstAxis;
    if (!first.GetDimensionRangeAt(0, firstSamples) || !infos[0].profile->GetDimension(0, firstAxis))
        return;
    const int64_t frames = int64_t(firstSamples.second);
    double pre = 0.0, post1 = 0.0, postE = 0.0, unused = 0.0;
    // A series stopped before two frames after the bleach were scanned has no recovery to fit: the
    // table says so, with the pre-bleach level of the frames before the last, which the stop may have
    // cut short.
    const bool tooShort = k0 == 1 && frames < fp + kFittedFramesNeeded;
    if (element == 0 && channel == 0) {
        m_tooShortToFit = tooShort;
        m_fitOutcome = ERecoveryFitOutcome::eTooFewPoints;
    }
    if (tooShort) {
        const auto scanned = int32_t(std::clamp<int64_t>(frames, 0, fp + kFittedFramesNeeded));
        std::vector<std::pair<CString, double>> levels;
        const int32_t whole = std::min(scanned - 1, s.preBleachFrames);
        if (whole > 0 && GetMeanValue(infos[0].profile, 0, whole, pre))
            levels.emplace_back(L"Pre", pre);
        WriteShortSeriesRows(values, s.fit.modelIndex, scanned, fp + kFittedFramesNeeded, levels);
        return;
    }
    if (frames < fp)
        return;
    bool ok = GetMeanValue(infos[0].profile, 0, s.preBleachFrames, pre);
    int32_t start = fp;
    if (k0 == 1) {
        const bool post1Read = GetMeanValue(infos[0].profile, fp, 1, post1);
        ok = GetMeanValue(infos[0].profile, -1, 1, unused) && post1Read && ok;
        std::pair<uint32_t, uint32_t> joinedSamples;
        if (CImageAnalyser(joined).GetDimensionRangeAt(0, joinedSamples) &&
            int64_t(joinedSamples.second) >= fp) {
            CGraphPauseFrames pauses(joined);
            pauses.RemoveAllPauses();
            if (!s.bleachFramesMissing) {
                RemoveSamples(*joined, s.preBleachFrames + s.bleachFrames, s.preBleachFrames);
                if (s.preBleachFrames > 0)
                    pauses.AddPause(s.preBleachFrames - 1);
                start = s.preBleachFrames;
            }
        }
    } else {
        ok = ReadEnds(infos[1].profile, post1, unused) && ok;
    }
    for (int32_t i = k0; i < n; ++i) {
        double firstValue = 0.0, lastValue = 0.0;
        ok = ReadEnds(infos[size_t(i)].profile, firstValue, lastValue) && ok;
    }
    GetMeanValue(infos[size_t(n - 1)].profile, -1, 1, postE);
    std::array<double, 2> tau{}, amplitude{};
    int32_t count = -1;
    // The page shows the fit of the first region's first channel: the others fit on a copy, so that
    // they leave its values alone.
    SRecoveryFitSettings fit = s.fit;
    const bool fitted = m_fit.FitRecoveryCurve(joined, start, count, tau, amplitude, fit, s.evaluationRange,
                                               s.preBleachFrames);
    if (element == 0 && channel == 0) {
        m_settings.fit = fit;
        m_fitOutcome = m_fit.GetOutcome();
    }
    if (!fitted || !ok)
        return;
    const double fi = m_fit.ComputeImmobileFraction(joined);
    KeepFirstPause(*joined);
    WriteRecoveryRows(values, s.fit.modelIndex, tau, amplitude, fi,
                      {{L"Pre", pre}, {L"Post 1:", post1}, {L"Post e:", postE}});
}
