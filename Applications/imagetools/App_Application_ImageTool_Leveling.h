#pragma once
// Leveling: a slowly varying background, fitted through samples of the image by the interpolation the
// tree leaf fixes (linear, bilinear, quadratic or cubic), taken off the image. The user sets the step
// between the samples and their intensity threshold.

#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/framework/core/ImageToolEnums.h"

#include <optional>

class CApp_Application_ImageTool_Leveling : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription(EITAmplitudeFittingInterpolationTyp interpolation, const CString& treeId)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_interpolation(interpolation) {}
        // "__LevelingLinear" 0, "__LevelingBiLinear" 1, "__LevelingQuadratic" 2, "__LevelingCubic" 3.
        static std::optional<EITAmplitudeFittingInterpolationTyp> InterpolationOf(const CString& treeId);

        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42011; }
        EITAmplitudeFittingInterpolationTyp GetInterpolation() const { return m_interpolation; }

    private:
        EITAmplitudeFittingInterpolationTyp m_interpolation;
    };

    explicit CApp_Application_ImageTool_Leveling(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    EITAmplitudeFittingInterpolationTyp m_interpolation;
    uint32_t m_maxIntensityId = 0;
};
