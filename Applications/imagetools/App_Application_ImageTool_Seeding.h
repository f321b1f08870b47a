#pragma once
// Seeded region growing from a seed chosen in a volume: by an intensity window (threshold seeding) or
// by a relative variance of the colour distance, over the channels apart or together. Three leaves of
// the tree of operations open it, each with its method; a sectioning view of the source shows the seed.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetool_forms/FormViewImageTool_VolPos.h"
#include "Applications/imagetools/App_Application_ImageTool.h"

class CApp_FormViewSliderEdit;

// The intensity window: lower and upper threshold, both up to the source's largest value.
class CApp_FormView_ImageTool_SeedingThreshold : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_SeedingThreshold(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t lowerId, uint32_t upperId, uint32_t maximumId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
};

class CApp_Application_ImageTool_Seeding : public CApp_Application_ImageTool {
public:
    // 0: threshold seeding; 1: colour distance, channels apart; 2: colour distance, all channels.
    enum EMethod : int32_t { kThreshold = 0, kColourDistanceChannels = 1, kColourDistance = 2 };

    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription(int32_t method, const CString& treeId)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_method(method) {}
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42008; }
        int32_t GetMethod() const { return m_method; }

    private:
        int32_t m_method;
    };

    explicit CApp_Application_ImageTool_Seeding(const SAppDescription& description);
    ~CApp_Application_ImageTool_Seeding() override;

    int32_t GetMethod() const { return m_method; }
    CFormViewImageTool_VolPos* GetPositionForm() const { return m_positionForm; }
    CApp_FormView_ImageTool_SeedingThreshold* GetThresholdForm() const { return m_thresholdForm; }
    CApp_FormViewSliderEdit* GetVarianceForm() const { return m_varianceForm; }

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    int32_t m_method;
    CITVolumeValidator m_volumeValidator;
    CFormViewImageTool_VolPos* m_positionForm = nullptr;
    CApp_FormView_ImageTool_SeedingThreshold* m_thresholdForm = nullptr;
    CApp_FormViewSliderEdit* m_varianceForm = nullptr;
};
