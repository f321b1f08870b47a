#pragma once
// The XY-offset finder's check: the difference of the intensity centroids of the first two shown
// channels along the horizontal and the vertical line through the point, with a display factor and
// length unit for each line's axis.

#include "Applications/analysers/App_QuantiCalculation_FindXYOffset.h"
#include "Applications/analysers/App_Validator_SimpleGraphAnalyser.h"

#include <vector>

class CApp_Validator_FindXYOffset : public CApp_Validator_SimpleGraphAnalyser {
public:
    struct SOffsetIds {
        uint32_t xOffset, yOffset, factorX, unitX, factorY, unitY, channelsOn;
    };
    // A power of ten and its unit text, such as 1e-6 and "µm".
    struct SAxisDisplay {
        double factor = 1.0;
        CString unit;
    };

    CApp_Validator_FindXYOffset(const SParamIds& ids, const SOffsetIds& offsetIds);

    CApp_QuantiCalculation_FindXYOffset* GetCalculation() const;

    // The first two channels whose flag in the nested subject of one bool per channel is set.
    static std::vector<uint32_t> ChooseChannels(const CLSubject& channels);
    // The unit of an axis from minimum to maximum in metres; equal limits use the maximum as span.
    static SAxisDisplay AxisDisplay(double minimum, double maximum);
    // The offset in the display's unit with four decimals, such as "0.1250 µm".
    static CString OffsetText(double offset, const SAxisDisplay& display);

protected:
    const CApp_QuantiCalculationDescription& GetCalculationDescription() const override {
        return m_description;
    }
    void Evaluate(CLSubject& subject) override;

private:
    TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_FindXYOffset> m_description;
    SParamIds m_ids;
    SOffsetIds m_offsetIds;
};
