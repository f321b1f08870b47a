#pragma once
// The evaluation of a FRAP experiment recorded as line scans over time: the joined profile has one
// sample per line, so the pre-bleach and bleach parts are counted in lines. A single series loses its
// bleach lines before the recovery fit; several series are fitted from the first line after the
// pre-bleach and bleach frames.

#include "Applications/quantification/App_QuantiCalculation_MultiTimeStack.h"
#include "Applications/quantification/App_RecoveryCurveFit.h"

struct SFRAPXTSettings {
    int32_t preBleachFrames = 0;
    int32_t bleachFrames = 0;
    int32_t postBleachSeriesCount = 0;
    int32_t preBleachLines = 0;
    // Inside a single series.
    int32_t bleachLines = 0;
    // Set by the wizard once it filled the record.
    bool loaded = false;
    // The image's scan direction attribute is not 1: the fit starts one line earlier.
    bool scanDirectionFlag = false;
    bool showFittedCurve = false;
    SRecoveryFitSettings fit;
    std::array<int32_t, 2> evaluationRange{};
    // The element count of the image's second dimension.
    int32_t linesPerFrame = 0;
    double spare = 0.0;

    bool operator==(const SFRAPXTSettings&) const = default;
};

class CApp_QuantiCalculation_FRAPXT : public CApp_QuantiCalculation_MultiTimeStack {
public:
    CApp_QuantiCalculation_FRAPXT() { SetLogicalTime(true); }

    void SetSettings(const SFRAPXTSettings& settings) { ChangeParameter(m_settings, settings); }
    const SFRAPXTSettings& GetSettings() const { return m_settings; }
    const CRecoveryCurveFit& GetFit() const { return m_fit; }

protected:
    void EvaluateTimeProfile(const std::vector<STimeStackInfo>& infos, CNDMultiDimImage* joined,
                             CLSubject& values, uint32_t element, uint32_t channel) override;
    std::unique_ptr<CNDMultiDimImage> CreateFitImage(const CNDMultiDimImage* joined) override {
        return m_fit.CreateFitImage(joined);
    }
    bool HasFitImage() const override { return m_settings.showFittedCurve; }

private:
    SFRAPXTSettings m_settings;
    CRecoveryCurveFit m_fit{kFRAPXTFit};
};
