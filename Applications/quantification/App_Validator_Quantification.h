#pragma once
// The validators that turn a quantifying application's image, regions and options into results: the
// application's validator publishes the shown image under a handle of its own and provides the ROI set
// and result table as resources, and its sub-validator owns the quantification and feeds its
// calculation.

#include "Applications/core/QuantSettings.h"
#include "foundation/LSubjectValidator.h"
#include "platform/wintypes.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CApp_Quantification;
class CApp_QuantiCalculationDescription;
class CApp_QuantiMathToolDescription;
class CApp_QuantTable;
class CApp_ROISet;
class CNDMultiDimImage;
class CLSubject;
class CROI;
struct SInputImage;

class CApp_SubValidator_Quantification : public CLSubjectValidator {
public:
    CApp_SubValidator_Quantification();
    // Unregisters and deletes the quantification.
    ~CApp_SubValidator_Quantification() override;

    // Makes a new quantification with the described calculation and publishes it; refused without an
    // output id or registration.
    bool AddCalculationDescription(const CApp_QuantiCalculationDescription& description);
    // The new element's id; 0 without a quantification.
    uint32_t AddMathTool(const CApp_QuantiMathToolDescription& description);
    CApp_Quantification* GetQuantification() const { return m_quantification.get(); }

protected:
    // Recomputes and publishes {registration id, the quantification's stamp}.
    void Publish();
    // The ROI set of the description copied into the selection, when its id is not 0.
    static void CopyROISet(CLSubject& subject, uint32_t roiSetId, CLSubject& selection);

    uint32_t m_outputId = 0;

private:
    int32_t m_registrationId = 0;
    std::unique_ptr<CApp_Quantification> m_quantification;
};

class CApp_SubValidator_QuantOneSingleImage : public CApp_SubValidator_Quantification {
public:
    // The image description, the ROI set, the calculation parameters, the output and an id not read.
    void SetParamIds(uint32_t image, uint32_t roiSet, uint32_t parameters, uint32_t output, uint32_t unused);

protected:
    void Check() override;

private:
    uint32_t m_imageId = 0;
    uint32_t m_roiSetId = 0;
    uint32_t m_parametersId = 0;
    uint32_t m_unusedId = 0;
};

class CApp_SubValidator_QuantMultiImages : public CApp_SubValidator_Quantification {
public:
    void SetParamIds(uint32_t roiSet, uint32_t parameters, uint32_t output);
    // A new count applies the regions again.
    void SetFrameCount(int32_t count, bool incremental);
    void SetInputImages(const std::vector<SInputImage>& images);

protected:
    void Check() override;

private:
    uint32_t m_roiSetId = 0;
    uint32_t m_parametersId = 0;
    uint32_t m_appliedROIStamp = 0;
    int32_t m_frameCount = 0;
    bool m_incremental = false;
};

class CApp_Validator_Quantification : public CLSubjectValidator {
public:
    CApp_Validator_Quantification(const CString& name, int32_t roiSetNumber);
    ~CApp_Validator_Quantification() override;

    void SetParamIds(const SApp_QuantParamIDs& ids) { m_ids = ids; }
    // Owned from then on, checked after this validator.
    void SetSubValidator(std::unique_ptr<CLSubjectValidator> subValidator);
    CLSubjectValidator* GetSubValidator() const { return m_subValidator.get(); }
    CString GetName() const { return m_name; }
    int32_t GetROISetId() const { return m_roiSetId; }
    CApp_ROISet& GetROISet() const { return *m_roiSet; }

protected:
    void Check() override;

private:
    // The image measured and the process-wide number of its experiment: the active image window's;
    // with another window in front (a sheet), the image that the source names, which the experiment tree
    // chose. The image null when it is not valid, the number 0 without an experiment.
    std::pair<CNDMultiDimImage*, uint32_t> MeasuredImage(CLSubject& subject) const;
    // The regions belong to the experiment they were drawn on: once another experiment's image is
    // measured, those shown are kept aside for theirs and the other experiment's own come back (none
    // drawn without an experiment is kept), and their readers are told. Those of a closed experiment go.
    void ShowRegionsOfTheExperiment(CLSubject& subject, uint32_t experiment);

    SApp_QuantParamIDs m_ids;
    CString m_name;
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetId = 0;
    std::unique_ptr<CApp_QuantTable> m_table;
    int32_t m_tableId = 0;
    LONG m_imageHandle = 0;
    bool m_firstRun = true;
    uint32_t m_regionsExperiment = 0;
    // The regions of the open experiments that the active window does not show, by experiment number.
    std::map<uint32_t, std::vector<std::unique_ptr<CROI>>> m_keptRegions;
    std::unique_ptr<CLSubjectValidator> m_subValidator;
};
