#pragma once
// What the evaluation steps of the FRAP-XT and FLIP wizards share: the table and multi-image
// quantification sub-validators, the step's own ROI set published as "ROI_ROISetDesc", the image
// handles under which the measurement's images reach the quantification, and the value scale that
// follows the measurement shown.

#include "Applications/quantification/App_QuantiCalculation.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CApp_QuantiCalculation;
class CApp_QuantiCalculationDescription;
class CApp_ROISet;
class CApp_SubValidator_QuantMultiImages;
class CApp_SubValidator_TabelCreate;
class CApp_WizardInstrument;
class CImageManagerEntryContainer;
class CLSubject;
class CNDMultiDimImage;

class CApp_BleachEvaluation {
public:
    // The ROI set and the handle list are registered under the name.
    explicit CApp_BleachEvaluation(const CString& name);
    ~CApp_BleachEvaluation();
    CApp_BleachEvaluation(const CApp_BleachEvaluation&) = delete;
    CApp_BleachEvaluation& operator=(const CApp_BleachEvaluation&) = delete;

    // The parameter ids of the sub-validators; the table is made once, the quantification anew.
    void Initialise(uint32_t quantificationDescriptionId, uint32_t statisticId, uint32_t roiSetDescriptionId,
                    uint32_t coordinatePositionId);
    // Attaches the sub-validators to the subject and, once, makes the quantification of the described
    // calculation and publishes the own ROI set; nothing without a subject.
    void Attach(CLSubject* subject, const CApp_QuantiCalculationDescription& description);
    CApp_QuantiCalculation* GetCalculation() const;

    // The own ROI set takes copies of the viewer's bleach set and is published again.
    void TakeBleachRegions(const CApp_WizardInstrument& scanner);
    void PublishRegions();
    CApp_ROISet& GetROISet() const { return *m_roiSet; }
    int32_t GetROISetId() const { return m_roiSetId; }
    // The frame from which the regions apply, and whether the curves grow frame by frame.
    void SetFrameCount(int32_t frame, bool incremental);

    // The image bound to the handle at the index; the handle.
    LONG BindImage(LONG index, CNDMultiDimImage* image);
    // The inputs handed to the calculation, then the quantification and the table run.
    void Run(const std::vector<SInputImage>& inputs);
    const std::vector<SInputImage>& GetLastInputs() const { return m_lastInputs; }

    // True when the measurement differs from the one last seen, which it then becomes.
    bool IsNewMeasurement(const CString& measurementId);

private:
    CLSubject* m_subject = nullptr;
    uint32_t m_roiSetDescriptionId = 0;
    std::unique_ptr<CApp_SubValidator_TabelCreate> m_table;
    std::unique_ptr<CApp_SubValidator_QuantMultiImages> m_quantification;
    std::unique_ptr<CImageManagerEntryContainer> m_handles;
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetId = 0;
    CString m_lastMeasurement;
    std::vector<SInputImage> m_lastInputs;
};

// The image's value range as the low and high end of the scale parameter, its other fields kept.
void SetScaleToValueRange(CLSubject& subject, uint32_t scaleId, const CNDMultiDimImage& image);
