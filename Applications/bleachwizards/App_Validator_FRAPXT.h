#pragma once
// The FRAP-XT wizard's validator: the wizard's parameters, its four steps (set-up, bleach, scan and
// bleach, evaluation) with Back returning to the set-up, its record for the program run, and the
// configuration commands. Opening empties the scanner's scan ROIs; closing leaves the scanner in "xyt"
// with its xt series as the steps found it, no scan ROIs, no ROI scan and no y-line selection.

#include "Applications/bleachwizards/App_Validator_FRAP.h"
#include "Applications/bleachwizards/App_WizSubValidator_FRAPXT.h"
#include "store/base/XML_DOMNode.h"

class CApp_Validator_FRAPXT : public CApp_Validator_Wizard {
public:
    CApp_Validator_FRAPXT();
    ~CApp_Validator_FRAPXT() override;

    bool Reset() override;

    // Read by the set-up step while it is current; elsewhere nothing changes and the answer is true.
    bool LoadConfiguration(const CString& path);
    // The configuration file and its companion files beside it; an error is shown (style 0x800) and
    // answered false.
    bool SaveConfiguration(const CString& path);
    // The description of the measurement's image for the report; without it "No valid data for
    // creating a report" is shown and the answer is false.
    bool CreateReport(KetraVessamo::CXML_DOMNode& node);
    void StopRunningScan();

    const SFrapXTParamIds& GetIds() const { return m_ids; }
    CApp_PersistentInformation_FRAPXT& GetRecord() const { return *m_record; }
    uint32_t GetStepNumber(size_t index) const { return m_steps[index]; }
    uint32_t GetPageId(size_t index) const { return m_pageIds[index]; }
    CApp_WizSubValidator_FRAPXT_SetLowIntParams* GetSetLowIntParams() const;

protected:
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;
    bool WrapsAfterLastStep() const override { return true; }

private:
    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    CApp_PersistentInformation_FRAPXT* m_record;
    SFrapXTParamIds m_ids;
    std::array<uint32_t, 4> m_steps{};
    std::array<uint32_t, 4> m_pageIds{1, 2, 3, 4};
};
