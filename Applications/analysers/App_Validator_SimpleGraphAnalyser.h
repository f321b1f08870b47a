#pragma once
// The check of the point-profile analysers: publishes the active viewer's image with the codes of its
// first two dimensions, lets the quantification compute the profiles along the lines through the point
// with the derived analyser's calculation, and builds the statistics table from them.

#include "foundation/LSubjectValidator.h"
#include "platform/wintypes.h"

#include <memory>

class CApp_Quantification;
class CApp_QuantiCalculationDescription;
class CApp_SubValidator_QuantOneSingleImage;
class CApp_SubValidator_TabelCreate;

class CApp_Validator_SimpleGraphAnalyser : public CLSubjectValidator {
public:
    struct SParamIds {
        uint32_t viewerTempImageDescription, roiSetDesc, viewerCoorPosition, quantificationDescription,
            statistic, viewerChannels, xDimString, yDimString, frameEndCount;
    };

    explicit CApp_Validator_SimpleGraphAnalyser(const SParamIds& ids);
    ~CApp_Validator_SimpleGraphAnalyser() override;

    // The quantification whose calculation the derived analyser chose; null before the first check.
    CApp_Quantification* GetQuantification() const;

protected:
    void Check() override;
    // The derived analyser's calculation.
    virtual const CApp_QuantiCalculationDescription& GetCalculationDescription() const = 0;
    // After the profiles: the derived analyser's own values.
    virtual void Evaluate(CLSubject& subject) = 0;

    // Runs the quantification's calculation.
    void Quantify();

private:
    void Initialize(CLSubject& subject);

    SParamIds m_ids;
    LONG m_imageHandle = 0;
    std::unique_ptr<CApp_SubValidator_QuantOneSingleImage> m_quantification;
    std::unique_ptr<CApp_SubValidator_TabelCreate> m_table;
};
