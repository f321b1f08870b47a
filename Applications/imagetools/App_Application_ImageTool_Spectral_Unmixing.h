#pragma once
// Spectral unmixing: separates up to eight stains of the stain catalogue in a lambda image through their
// reference spectra; "Edit Matrix" hands the unmixing matrix of the selected stains to the crosstalk
// application, and the spectrum measured in the viewer's region can be offered to the stain dialog as a
// new stain.

#include "Applications/core/HardwareInformation.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LSubjectValidator.h"
#include "foundation/QuantityRange.h"

#include <memory>
#include <vector>

class CApp_SubValidator_QuantOneSingleImage;
class CApp_ViewerDecorator_PointPosition_Points;

// Switches the application's data off for a source without lambda dimension and says whether a measured
// spectrum can become a stain; tells the graph how to show the viewed image, scales its value axis to the
// image's range and feeds it the spectra of the regions from a quantification of its own.
class CITSpectralUnmixingValidator : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t source = 0;
        uint32_t roiSet = 0;
        uint32_t coordinatePosition = 0;
        uint32_t scaleParam = 0;
        uint32_t quantificationDescription = 0;
        uint32_t outputGraph = 0;
        uint32_t viewerImageDescription = 0;
        uint32_t graphShowOption = 0;
        uint32_t canExportSpectrum = 0;
        uint32_t validAndEditAllowed = 0;
        uint32_t dataValid = 0;
    };
    CITSpectralUnmixingValidator();
    ~CITSpectralUnmixingValidator() override;

    void Configure(const SIds& ids);

protected:
    void Check() override;

private:
    // A new viewed image with a new value range rescales the graph's value axis; an operator's later
    // scaling stays until then.
    void FollowViewedImage(CLSubject& subject);
    void UpdateOutputGraph(CLSubject& subject, bool lambda);

    SIds m_ids;
    uint32_t m_seenQuantificationChange = 0;
    SImageDescription m_seenImage;
    CQuantityRange m_seenRange;
    std::unique_ptr<CApp_SubValidator_QuantOneSingleImage> m_quantification;
};

// The stain records of a measured spectrum and where a new stain goes.
namespace SpectralStains {

// The sub-steps per element of a spectrum sampled every `spacing` metres: 1 up to 8 nm, at most 25.
int32_t SubSteps(double spacing);
// (wavelength in nm, value relative to the largest) for every element and sub-step of a spectrum of n
// values from `first` to `last` metres; nothing for fewer than two values or a largest value of 0.
std::vector<SStainSpectrumPoint> Records(const std::vector<uint32_t>& values, double first, double last);
// The 0-based slot of a new stain: the first named "" or "---", else the last.
int32_t SlotForNewStain(const std::vector<CString>& names);

} // namespace SpectralStains

class CApp_Application_ImageTool_Spectral_Unmixing : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42024; }
    };
    // "Command" values.
    static constexpr int32_t kCommandAddStain = 1, kCommandEditMatrix = 2;
    // The stain dialog, run by its id: it gets the new stain's spectrum as "nm value" lines and answers
    // the name the new stain was stored under.
    static constexpr UINT kStainDialogId = 164;
    static constexpr UINT kStainSpectrumField = 1, kStainNameField = 2;

    explicit CApp_Application_ImageTool_Spectral_Unmixing(const SAppDescription& description);
    ~CApp_Application_ImageTool_Spectral_Unmixing() override;

    CApp_ViewerDecorator_PointPosition_Points* GetDecorator() const { return m_decorator.get(); }

protected:
    bool OnApplicationHook() override;
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;
    void OnOwnSubjectChanged() override;

private:
    void EditMatrix();
    void AddStain();
    std::vector<CString> StainNames() const;

    uint32_t m_viewerImageDescriptionId, m_thirdDimensionId, m_xId, m_yId, m_roiSetId, m_numPointsId,
        m_maxPointsId, m_radiusId, m_commandId, m_channelNumberId;
    std::vector<uint32_t> m_stainIds, m_selectedIds;
    CITSpectralUnmixingValidator::SIds m_ids;
    std::unique_ptr<CITSpectralUnmixingValidator> m_toolValidator;
    std::unique_ptr<CApp_ViewerDecorator_PointPosition_Points> m_decorator;
};
