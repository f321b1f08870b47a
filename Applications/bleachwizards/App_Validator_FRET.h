#pragma once
// The FRET acceptor-photobleaching wizard's validator: the wizard's parameters, its seven steps in their
// order (the pre-bleach region scan only when the bleach is regulated), the FRET record it finds for the
// program run, and the configuration commands. Opening switches the scanner's format zoom-in off;
// closing hands the instrument back without the wizard's scans, sequential methods and working files.

#include "Applications/bleachwizards/App_WizSubValidator_FRET.h"
#include "store/base/XML_DOMNode.h"

#include <utility>

class CApp_Validator_FRET : public CApp_Validator_Wizard {
public:
    // The steps by their place in the creation order.
    enum EStep : size_t {
        eSetDonor,
        eSetBleachConfig,
        eScanDonorAcceptor_Pre,
        eScanDonorAcceptor_Post,
        eBleach_ROI,
        ePreBleach_ROI,
        eEvaluation,
        kStepCount
    };

    explicit CApp_Validator_FRET(int32_t applicationMode = 0);
    ~CApp_Validator_FRET() override;

    bool Reset() override;

    // Read by the dye step while it is current; elsewhere nothing changes and the answer is true.
    bool LoadConfiguration(const CString& path);
    // The configuration file and its five companion files beside it; an error is shown (style 0x800)
    // and answered false.
    bool SaveConfiguration(const CString& path);
    // The description of how the measurement's images before and at the bleach were scanned, written
    // into the report's brief; without both "No valid data for creating a report" shows, nothing is
    // written and the answer is false.
    bool WriteReport(KetraVessamo::CXML_DOMNode& brief);
    // Whether the measurement's images before and at the bleach are open, so that a report can
    // describe them.
    bool HasReportData() const;

    const SFretParamIds& GetFretIds() const { return m_ids; }
    CApp_PersistentInformation_FRET& GetRecord() const { return *m_record; }
    uint32_t GetStepNumber(EStep step) const { return m_steps[step]; }
    // The user-interface id of a page: 0 dyes, 1 bleach configuration, 2 scanning, 3 evaluation.
    uint32_t GetPageId(size_t page) const { return m_pageIds[page]; }

protected:
    void Check() override;
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;

private:
    void WriteConfiguration(const CString& path);
    // The current measurement's images before and at the bleach; null for one that is not open.
    std::pair<const CNDMultiDimImage*, const CNDMultiDimImage*> FindReportImages() const;

    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    CApp_PersistentInformation_FRET* m_record;
    bool m_lastRegulator = false;
    SFretParamIds m_ids;
    std::array<uint32_t, kStepCount> m_steps{};
    // Configuration, bleach configuration, scanning, evaluation.
    std::array<uint32_t, 4> m_pageIds{1, 2, 3, 4};
};
