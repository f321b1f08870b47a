#pragma once
// Topography: a z-stack turned into a height map, for every x-y position the height of the maximum
// intensity or of the intensity's centre of mass along z, as the tree leaf fixes. The user sets the
// intensity threshold and whether the direction is inverted. The chooser's thumbnail is the leaf's
// height map at a fixed threshold.

#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/processing/PreviewImageCreating.h"

#include <optional>

class CPreviewImageCreating_Topo : public CPreviewImageCreating {
public:
    // Samples not above it count as nothing in the thumbnail.
    static constexpr int32_t kThreshold = 80;

    explicit CPreviewImageCreating_Topo(EITTopoMethod method) : CPreviewImageCreating(nullptr), m_method(method) {}
    // Nothing for an image without channels or without three spatial axes.
    std::unique_ptr<CNDMultiDimImage> CreatePreview() override;

private:
    EITTopoMethod m_method;
};

class CApp_Application_ImageTool_Topo : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription(EITTopoMethod method, const CString& treeId)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_method(method) {}
        // "__ProjTopoMaximum" the maximum intensity, "__ProjTopoCenterOfMass" the centre of mass.
        static std::optional<EITTopoMethod> MethodOf(const CString& treeId);

        CApp_Application* CreateApplication() const override;
        CPreviewImageCreating* CreatePreviewCreator() const override;
        int GetOperationId() const override { return 42023; }
        EITTopoMethod GetMethod() const { return m_method; }

    private:
        EITTopoMethod m_method;
    };

    explicit CApp_Application_ImageTool_Topo(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    EITTopoMethod m_method;
    uint32_t m_maxIntensityId = 0;
};
