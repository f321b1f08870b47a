#pragma once
// Line-phase correction: shifts alternate lines of an image against each other by a whole number of
// pixels, which the automatic search can find, with a choice of how the pixels that fall off the border
// are treated. The displacement is limited to a quarter of the image's width either way.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LSubjectValidator.h"

#include <memory>

class CApp_PreView_PhaseCorrection;

class CApp_FormView_ImageTool_PhaseCorrection : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_PhaseCorrection(CApp_HelpTipMap* helpTipMap);

    // In the order of the own parameters: displacement, its limits, the search request, the border
    // option and the enabling flag.
    void ObserveParameters(uint32_t displacementId, uint32_t minimumId, uint32_t maximumId, uint32_t autoId,
                           uint32_t borderOptionsId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t m_autoId;
};

// Sets the displacement's limits from the viewer image's width whenever that image changes (the
// displacement back to 0), and runs the automatic search on request.
class CApp_Validator_PhaseCorrection : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t description = 0;
        uint32_t displacement = 0;
        uint32_t autoSearch = 0;
        uint32_t minimum = 0;
        uint32_t maximum = 0;
    };
    explicit CApp_Validator_PhaseCorrection(const SIds& ids) : m_ids(ids) {}

protected:
    void Check() override;

private:
    SIds m_ids;
    CString m_lastImage;
    bool m_seenImage = false;
};

class CApp_Application_ImageTool_PhaseCorrection : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42027; }
    };

    explicit CApp_Application_ImageTool_PhaseCorrection(const SAppDescription& description);
    ~CApp_Application_ImageTool_PhaseCorrection() override;

    CApp_FormView_ImageTool_PhaseCorrection* GetForm() const { return m_form; }

protected:
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;

private:
    uint32_t m_descriptionId;
    std::unique_ptr<CApp_Validator_PhaseCorrection> m_toolValidator;
    std::unique_ptr<CApp_PreView_PhaseCorrection> m_preview;
    CApp_FormView_ImageTool_PhaseCorrection* m_form = nullptr;
};
