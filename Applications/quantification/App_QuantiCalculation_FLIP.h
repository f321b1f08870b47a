#pragma once
// The evaluation of a FLIP experiment for one region and channel: the first and last value of the
// measured series, their difference, and the mean over the first frames (over the whole first series
// when a second series follows).

#include "Applications/quantification/App_QuantiCalculation_MultiTimeStack.h"

class CApp_QuantiCalculation_FLIP : public CApp_QuantiCalculation_MultiTimeStack {
public:
    // The frames from the start of a single series that "Quantification ROI" averages; -1 all of them.
    void SetBleachFrames(int32_t frames) { ChangeParameter(m_bleachFrames, frames); }
    int32_t GetBleachFrames() const { return m_bleachFrames; }

protected:
    void EvaluateTimeProfile(const std::vector<STimeStackInfo>& infos, CNDMultiDimImage* joined,
                             CLSubject& values, uint32_t element, uint32_t channel) override;

private:
    int32_t m_bleachFrames = 0;
};
