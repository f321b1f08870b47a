#pragma once
// The base of the calculations over several input images, such as the series of one bleach experiment:
// their input is the whole collection, and the frame setting that its sub-validator hands on.

#include "Applications/quantification/App_QuantiCalculation.h"

class CApp_QuantiCalculation_MultiImagesStandard : public CApp_QuantiCalculation_Standard {
public:
    // The frames the inputs hold, and whether they grow one by one while recording.
    void SetFrameCount(int32_t count, bool incremental) {
        m_frameCount = count;
        m_incremental = incremental;
    }
    int32_t GetFrameCount() const { return m_frameCount; }
    bool IsIncremental() const { return m_incremental; }

    // The results are computed from the whole collection and not from an element's markers: an
    // evaluation in place keeps the values of the last full calculation.
    bool Calculate(uint32_t element, uint32_t channel, SImageHandleList& results, CNDLUTDescription& lut,
                   CLSubject& values, SQuantCalcSettings& settings, bool inPlace) override {
        if (inPlace)
            return channel < GetChannelCount();
        return CApp_QuantiCalculation_Standard::Calculate(element, channel, results, lut, values, settings,
                                                          false);
    }
    bool EvaluateResults(const CImageAnalyser& /*input*/, uint32_t /*channel*/, uint32_t /*element*/,
                         const CImageAnalyser& /*resultImage*/, CLSubject& /*values*/,
                         SQuantCalcSettings& /*settings*/) override {
        return false;
    }

private:
    int32_t m_frameCount = 0;
    bool m_incremental = false;
};
