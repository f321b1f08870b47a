#pragma once
// The FRAP wizard's validator: the wizard's parameters, its four steps in their order (set-up, bleach,
// scan and bleach, evaluation, with Next going round), the FRAP record it finds for the program run, and
// the configuration commands. Opening switches an "xt" scanner to "xyt"; closing gives the scanner back
// the format zoom-in it had when the wizard opened and empties its scan ROIs.

#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"
#include "store/base/XML_DOMNode.h"

class CApp_Analysator_FRAP_Images;
class CApp_WizSubValidator_FRAP_SetBleachParams;

// The commands a page writes into "DoCommand".
enum EFRAP_Command : int32_t {
    eFRAP_None = 0,
    eFRAP_LoadConfiguration = 1,
    eFRAP_SaveConfiguration = 2,
    eFRAP_Report = 3,
    eFRAP_OfflineEvaluation = 4,
    eFRAP_MakeFrapImage = 5,
    eFRAP_StopScan = 6,
};

class CApp_Validator_FRAP : public CApp_Validator_Wizard {
public:
    CApp_Validator_FRAP();
    ~CApp_Validator_FRAP() override;

    bool Reset() override;

    // Read by the set-up step while it is current; elsewhere nothing changes and the answer is true.
    bool LoadConfiguration(const CString& path);
    // The configuration file and its companion files beside it; an error is shown (style 0x800) and
    // answered false.
    bool SaveConfiguration(const CString& path);
    // The description of how the current measurement's images were scanned, appended to the report
    // node; "No valid data for creating a report" when an image it needs is not open.
    bool CreateReport(KetraVessamo::CXML_DOMNode& node);
    // Whether the current measurement's images are open, so that a report can describe them.
    bool HasReportData() const;
    void StopRunningScan();

    const SFrapParamIds& GetFrapIds() const { return m_ids; }
    CApp_PersistentInformation_FRAP& GetRecord() const { return *m_record; }
    uint32_t GetStepNumber(size_t index) const { return m_steps[index]; }
    // The page that shows the step of the index.
    uint32_t GetPageId(size_t index) const { return m_pageIds[index]; }
    // The set-up and the bleach step; null before the steps exist.
    CApp_WizSubValidator_FRAP_SetLowIntParams* GetSetLowIntParams() const;
    CApp_WizSubValidator_FRAP_SetBleachParams* GetSetBleachParams() const;

protected:
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;
    bool WrapsAfterLastStep() const override { return true; }

private:
    void AddComputedParameters(CLSubject& subject);
    void WriteConfiguration(const CString& path);
    // The measurement's image of the role; null when it is not open.
    const CNDMultiDimImage* FindImage(DWORD role) const;
    // The scans of the current measurement into the describer; false when an image it needs is not open.
    bool DescribeMeasurement(CApp_Analysator_FRAP_Images& describer) const;
    // The pre-bleach, bleach and post-bleach series of a measurement scanned in separate series.
    bool DescribeSeries(CApp_Analysator_FRAP_Images& describer) const;

    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    CApp_PersistentInformation_FRAP* m_record;
    SFrapParamIds m_ids;
    // SetLowIntParams, SetBleachParams, ScanBleach, Eval.
    std::array<uint32_t, 4> m_steps{};
    std::array<uint32_t, 4> m_pageIds{1, 2, 3, 4};
};
