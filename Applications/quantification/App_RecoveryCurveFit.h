#pragma once
// The exponential recovery fit of the FRAP calculations on a joined time profile:
// I(t) = Pre - (A1 e^(-t/tau1) + A2 e^(-t/tau2) + C), fitted on intensities normalised by the largest
// fitted sample. It keeps the fitted curve for the immobile fraction and the fitted-curve image; the
// two FRAP calculations differ only in the points of their variant.

#include "foundation/LSubject.h"
#include "numerics/core/DoubleArray.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CNDMultiDimImage;

// What the user's evaluation page sets and the fit writes back.
struct SRecoveryFitSettings {
    // 0 single, any other value double exponential.
    int32_t modelIndex = 0;
    bool fixA1 = false;
    bool fixTau1 = false;
    bool fixPre = false;
    bool fixA2 = false;
    bool fixTau2 = false;
    bool fixC = false;
    // A one-shot request to fit although parameters are fixed; the fit clears it.
    bool applyFit = false;
    double a1 = 0.0;
    double tau1 = 0.0;
    double pre = 0.0;
    double a2 = 0.0;
    double tau2 = 0.0;
    double c = 0.0;

    bool operator==(const SRecoveryFitSettings&) const = default;
};

struct SRecoveryFitVariant {
    // A set evaluation range must lie within the fitted samples.
    bool checksEvaluationRange;
    // The fit itself computes the pre-bleach level.
    bool preBleachInFit;
    // The single model's start level, times the last normalised sample.
    double singleStartLevel;
    // A rate sum outside (-1e7, 1e7) makes no fit.
    bool guardsRateSum;
};

inline constexpr SRecoveryFitVariant kFRAPFit{true, true, 0.8, false};
inline constexpr SRecoveryFitVariant kFRAPXTFit{false, false, 1.0, true};

// Whether the last fit made a recovery curve, and if not why.
enum class ERecoveryFitOutcome {
    eFitted,
    // Fewer points after the bleach than the curve has parameters.
    eTooFewPoints,
    // The points after the bleach do not change.
    eNoChange,
    // Values are fixed and the fit with them was not asked for yet.
    eHeld,
    // The fit ended without finite values.
    eNotConverged,
};

class CRecoveryCurveFit {
public:
    explicit CRecoveryCurveFit(const SRecoveryFitVariant& variant) : m_variant(variant) {}

    // Fits the stretch of channel 0 (first and count as the profile view normalises them, written
    // back). False when no fit can be attempted; true also when no fit was made, then tau and amplitude
    // are 0. preBleachSamples is what the pre-bleach level averages when the fit computes it.
    bool FitRecoveryCurve(const CNDMultiDimImage* profile, int32_t& first, int32_t& count,
                          std::array<double, 2>& tau, std::array<double, 2>& amplitude,
                          SRecoveryFitSettings& settings, const std::array<int32_t, 2>& evaluationRange,
                          int32_t preBleachSamples);
    // The mean of the first raw samples; sets the settings' Pre unless it is fixed, else takes it.
    void ComputePreBleachLevel(const CNDMultiDimImage* profile, int32_t preBleachSamples,
                               SRecoveryFitSettings& settings);
    // 0 when it cannot be computed.
    double ComputeImmobileFraction(const CNDMultiDimImage* profile) const;
    // The fitted curve from the first fitted sample on, in the profile's sample scale at its times;
    // null for an invalid profile and when the last fit made no curve.
    std::unique_ptr<CNDMultiDimImage> CreateFitImage(const CNDMultiDimImage* joined) const;

    const CLDoubleArray& GetFittedTimes() const { return m_fittedTimes; }
    const CLDoubleArray& GetFittedValues() const { return m_fittedValues; }
    int32_t GetFirstFittedIndex() const { return m_firstFittedIndex; }
    double GetNormalisationLevel() const { return m_normalisationLevel; }
    double GetPreBleachLevelInSamples() const { return m_preBleachLevelInSamples; }
    ERecoveryFitOutcome GetOutcome() const { return m_outcome; }

private:
    // Fits the model from start parameters p, writing back into the settings; false when no fit was made.
    bool FitModel(bool doubleModel, std::array<double, 5> p, const CLDoubleArray& x, const CLDoubleArray& y,
                  int32_t count, std::array<double, 2>& tau, std::array<double, 2>& amplitude,
                  SRecoveryFitSettings& settings);

    SRecoveryFitVariant m_variant;
    CLDoubleArray m_fittedTimes;
    CLDoubleArray m_fittedValues;
    int32_t m_firstFittedIndex = 0;
    double m_normalisationLevel = 0.0;
    double m_preBleachLevelInSamples = 0.0;
    ERecoveryFitOutcome m_outcome = ERecoveryFitOutcome::eTooFewPoints;
};

// The result rows of a recovery fit: Fi, the amplitudes and time constants, then the level rows
// (label and value, none for FRAP-XT) between two separators, then half-lives and rates; the rows of
// the second term only for model 1. Without a fit (tau1 0) every fit row reads "- ".
void WriteRecoveryRows(CLSubject& values, int32_t modelIndex, const std::array<double, 2>& tau,
                       const std::array<double, 2>& amplitude, double immobileFraction,
                       const std::vector<std::pair<CString, double>>& levelRows);
// The result rows of a series too short to fit, stopped before its recovery was scanned: its frames and
// the frames a fit needs, the level rows its frames allow, then the fit's rows open.
void WriteShortSeriesRows(CLSubject& values, int32_t modelIndex, int32_t frames, int32_t needed,
                          const std::vector<std::pair<CString, double>>& levelRows);
// Keeps only the earliest pause mark of the profile when it has several.
void KeepFirstPause(CNDMultiDimImage& profile);
