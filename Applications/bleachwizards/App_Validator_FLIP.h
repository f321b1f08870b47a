#pragma once
// The FLIP wizard's validator: the wizard's parameters, its four steps (set-up, bleach, scan and bleach,
// evaluation) with Back returning to the set-up, its record for the program run, its own ROI set, and
// the configuration commands. The Back button keeps the record's caption ("Stop" while the series
// runs), never "Restart". Opening switches ROI scan off; closing gives the scanner back its format
// zoom-in and empties its scan ROIs.

#include "Applications/bleachwizards/App_WizSubValidator_FLIP.h"
#include "store/base/XML_DOMNode.h"

// The commands a page writes into "DoCommand".
enum EFLIP_Command : int32_t {
    eFLIP_None = 0,
    eFLIP_LoadConfiguration = 1,
    eFLIP_SaveConfiguration = 2,
    eFLIP_Report = 3,
    eFLIP_OfflineEvaluation = 4,
};

class CApp_Validator_FLIP : public CApp_Validator_Wizard {
public:
    CApp_Validator_FLIP();
    ~CApp_Validator_FLIP() override;

    bool Initialise() override;
    bool Reset() override;

    // Read by the set-up step while it is current; elsewhere nothing changes and the answer is true.
    bool LoadConfiguration(const CString& path);
    // The configuration file and its companion files beside it; an error is shown (style 0x800) and
    // answered false.
    bool SaveConfiguration(const CString& path);
    // The description of the measurement's image for the report; without it "No valid data for
    // creating a report" is shown and the answer is false.
    bool CreateReport(KetraVessamo::CXML_DOMNode& node);

    const SFlipParamIds& GetIds() const { return m_ids; }
    CApp_PersistentInformation_FLIP& GetRecord() const { return *m_record; }
    uint32_t GetStepNumber(size_t index) const { return m_steps[index]; }
    uint32_t GetPageId(size_t index) const { return m_pageIds[index]; }
    // The handle the wizard's viewer image is bound to; 0 without the image manager.
    LONG GetImageHandle() const { return m_imageHandle; }
    CApp_WizSubValidator_FLIP_SetLowIntParams* GetSetLowIntParams() const;
    CApp_WizSubValidator_FLIP_SetBleachParams* GetSetBleachParams() const;

protected:
    // The base's validation, then the record's Back caption and the viewer's image.
    void Check() override;
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;
    bool WrapsAfterLastStep() const override { return true; }

private:
    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    CApp_PersistentInformation_FLIP* m_record;
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetResourceId = 0;
    LONG m_imageHandle = 0;
    SFlipParamIds m_ids;
    std::array<uint32_t, 4> m_steps{};
    std::array<uint32_t, 4> m_pageIds{1, 2, 3, 4};
};
