#include "Applications/analysers/App_Validator_FindXYOffset.h"

#include "Applications/core/QuantificationManager.h"
#include "foundation/LSubject.h"
#include "foundation/Unit.h"

#include <cmath>
#include <numbers>

CApp_Validator_FindXYOffset::CApp_Validator_FindXYOffset(const SParamIds& ids, const SOffsetIds& offsetIds)
    : CApp_Validator_SimpleGraphAnalyser(ids), m_ids(ids), m_offsetIds(offsetIds) {}

CApp_QuantiCalculation_FindXYOffset* CApp_Validator_FindXYOffset::GetCalculation() const {
    CApp_Quantification* quantification = GetQuantification();
    return quantification
               ? dynamic_cast<CApp_QuantiCalculation_FindXYOffset*>(quantification->GetCalculation())
               : nullptr;
}

std::vector<uint32_t> CApp_Validator_FindXYOffset::ChooseChannels(const CLSubject& channels) {
    std::vector<uint32_t> chosen;
    for (int32_t i = 0; i < channels.GetParamCount() && chosen.size() < 2; ++i) {
        bool shown = false;
        // The parameter's position is the channel index, so flags false, true, true, true give
        // channels 1 and 2.
        if (channels.GetValueByName(channels.GetNameAt(i), shown) && shown)
            chosen.push_back(uint32_t(i));
    }
    return chosen;
}

CApp_Validator_FindXYOffset::SAxisDisplay CApp_Validator_FindXYOffset::AxisDisplay(double minimum,
                                                                                   double maximum) {
    double span = maximum - minimum;
    if (span == 0)
        span = maximum;
    int32_t exponent = 0;
    // With both limits 0 the logarithm is skipped, and the exponent 0 gives a factor of 1.
    if (span != 0) {
        // For 0 to 50e-6 the logarithm of 5e-6 is -12.2, cut to -12; divided by ln 10 this gives
        // about -5.21, from which GetPrefixExponent picks the exponent. fabs covers a negative
        // span.
        const double n = std::trunc(std::log(0.1 * std::fabs(span)));
        exponent = CUnit::GetPrefixExponent(n / std::numbers::ln10);
    }
    SAxisDisplay display;
    display.factor = std::pow(10.0, exponent);
    display.unit = CString(CUnit::GetPrefixLetter(exponent)) + L"m";
    return display;
}

CString CApp_Validator_FindXYOffset::OffsetText(double offset, const SAxisDisplay& display) {
    CString text;
    text.Format(L"%0.4lf ", offset / display.factor);
    return text + display.unit;
}

void CApp_Validator_FindXYOffset::Evaluate(CLSubject& subject) {
    CApp_QuantiCalculation_FindXYOffset* calculation = GetCalculation();
    if (!calculation)
        return;
    // The centroids and ranges read below are filled by this run, so it has to come first.
    Quantify();
    // These defaults are what gets written when two lines and two channels are not available,
    // which clears an earlier result.
    CString channelsText;
    double xOffset = 0.0;
    double yOffset = 0.0;
    CLSubject shown(true);
    subject.GetValue(m_ids.viewerChannels, shown);
    const std::vector<uint32_t> channels = ChooseChannels(shown);
    if (calculation->GetElementCount() == 2 && channels.size() == 2 &&
        channels.size() <= calculation->GetChannelCount()) {
        // Channels are shown counting from one: indices 0 and 2 read "1 & 3".
        channelsText.Format(L"%d & %d", int32_t(channels[0] + 1), int32_t(channels[1] + 1));
        // First minus second: centroids of 5e-6 and 4e-6 give +1e-6, and a negative offset means
        // the second channel lies further along the line.
        xOffset = calculation->GetCentroid(0, channels[0]) - calculation->GetCentroid(0, channels[1]);
        yOffset = calculation->GetCentroid(1, channels[0]) - calculation->GetCentroid(1, channels[1]);
        const std::pair<uint32_t, uint32_t> axes[] = {{m_offsetIds.factorX, m_offsetIds.unitX},
                                                      {m_offsetIds.factorY, m_offsetIds.unitY}};
        for (uint32_t element = 0; element < 2; ++element) {
            const CQuantityRange range = calculation->GetRange(element);
            const SAxisDisplay display =
                AxisDisplay(range.GetMinimum().GetValue(), range.GetMaximum().GetValue());
            // Factors and units are set just in this branch; otherwise the subject keeps its
            // previous ones.
            subject.SetValue(axes[element].first, display.factor);
            subject.SetValue(axes[element].second, display.unit);
        }
    }
    subject.SetValue(m_offsetIds.channelsOn, channelsText);
    subject.SetValue(m_offsetIds.xOffset, xOffset);
    subject.SetValue(m_offsetIds.yOffset, yOffset);
}
