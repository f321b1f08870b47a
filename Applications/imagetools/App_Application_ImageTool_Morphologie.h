#pragma once
// Grey-value morphology: erosion, dilation, opening, closing, top hat, bottom hat or median, fixed by the
// tree leaf, with a cube, cross or sphere mask whose size and shape the leaf suggests and the user edits,
// repeated a chosen number of times. The chooser's thumbnail applies the leaf's operation once.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/processing/NDILToolCPMorphology.h"
#include "imagetools/processing/PreviewImageCreating.h"

#include <optional>

// The mask shape (0 cube, 1 cross, 2 sphere), enabled with "IsEnabled".
class CApp_FormView_ImageTool_Morph_Mask : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_Morph_Mask(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t maskTypeId, uint32_t enabledId);

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override { OnRadioButton(id); }

private:
    uint32_t m_maskTypeId;
};

// A leaf's ready-made settings.
struct SMorphologySetup {
    int32_t operation = CNDILToolCPMorphology::kErosion;
    // 0 cube, 1 cross, 2 sphere.
    int32_t maskType = 0;
    int32_t maskSize = 5;

    bool operator==(const SMorphologySetup&) const = default;
};

// The chooser's thumbnail: the leaf's operation once, with its mask, on every channel.
class CPreviewImageCreating_Morphologie : public CPreviewImageCreating {
public:
    explicit CPreviewImageCreating_Morphologie(const SMorphologySetup& setup)
        : CPreviewImageCreating(nullptr), m_setup(setup) {}
    std::unique_ptr<CNDMultiDimImage> CreatePreview() override;
    // The tool's settings of the thumbnail: a flat square mask centred at half its size, one repetition.
    CNDILToolCPMorphology::SParameters ToolParameters() const;

private:
    SMorphologySetup m_setup;
};

class CApp_Application_ImageTool_Morphologie : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription(const SMorphologySetup& setup, const CString& treeId)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_setup(setup) {}
        // The leaf's settings: "__<Operation>1" to "…5" a sphere of 2, 4, 6, 8, 10, "…6" to "…10" a cross
        // and "…11" to "…15" a cube of the same sizes, "__<Operation>" a sphere of 7; none for another id.
        static std::optional<SMorphologySetup> SetupOf(const CString& treeId);

        CApp_Application* CreateApplication() const override;
        CPreviewImageCreating* CreatePreviewCreator() const override;
        int GetOperationId() const override { return 42019; }
        const SMorphologySetup& GetSetup() const { return m_setup; }

    private:
        SMorphologySetup m_setup;
    };

    explicit CApp_Application_ImageTool_Morphologie(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    struct SIds {
        uint32_t maxX = 0, maxY = 0, maxZ = 0;
        uint32_t xExists = 0, yExists = 0, zExists = 0;
    };
    bool AddSizeForm(const wchar_t* valueName, double maximum, uint32_t upperLimitId, uint32_t enableId,
                     const wchar_t* unit, const wchar_t* helpKey);

    SMorphologySetup m_setup;
    SIds m_ids;
};
