#pragma once
// The evaluation of a FRAP experiment for one region and channel: the pre-bleach level, the first and
// last post-bleach intensities, the recovery fit of the joined profile without its bleach frames and
// the immobile fraction. The series come combined (pre-bleach, bleach and post-bleach frames in one)
// or separate (a pre-bleach series, then a post-bleach series); further post-bleach series may follow.

#include "Applications/quantification/App_QuantiCalculation_MultiTimeStack.h"
#include "Applications/quantification/App_RecoveryCurveFit.h"

struct SFRAPSettings {
    int32_t preBleachFrames = 0;
    // After the pre-bleach frames of a combined series.
    int32_t bleachFrames = 0;
    // 1 for the first post-bleach series, plus 1 for each further one.
    int32_t postBleachSeriesCount = 0;
    // A combined series without its bleach frames.
    bool bleachFramesMissing = false;
    bool showFittedCurve = false;
    SRecoveryFitSettings fit;
    // When both are set, each must lie within the fitted samples.
    std::array<int32_t, 2> evaluationRange{};
    double spare = 0.0;

    bool operator==(const SFRAPSettings&) const = default;
};

class CApp_QuantiCalculation_FRAP : public CApp_QuantiCalculation_MultiTimeStack {
public:
    void SetSettings(const SFRAPSettings& settings) { ChangeParameter(m_settings, settings); }
    // With the values the fit and pre-bleach computation of the first region's first channel wrote back.
    const SFRAPSettings& GetSettings() const { return m_settings; }
    const CRecoveryCurveFit& GetFit() const { return m_fit; }
    // Whether the first region's first channel was last evaluated on a series stopped too short to fit.
    bool IsSeriesTooShortToFit() const { return m_tooShortToFit; }
    // Whether the first region's first channel's last fit made a recovery curve, and if not why.
    ERecoveryFitOutcome GetFitOutcome() const { return m_fitOutcome; }

protected:
    void EvaluateTimeProfile(const std::vector<STimeStackInfo>& infos, CNDMultiDimImage* joined,
                             CLSubject& values, uint32_t element, uint32_t channel) override;
    std::unique_ptr<CNDMultiDimImage> CreateFitImage(const CNDMultiDimImage* joined) override {
        return m_fit.CreateFitImage(joined);
    }
    bool HasFitImage() const override { return m_settings.showFittedCurve; }

private:
    SFRAPSettings m_settings;
    CRecoveryCurveFit m_fit{kFRAPFit};
    bool m_tooShortToFit = false;
    ERecoveryFitOutcome m_fitOutcome = ERecoveryFitOutcome::eTooFewPoints;
};
