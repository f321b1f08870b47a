#pragma once
// The image-tool operation of the PSF generator: its parameters name the image whose geometry the PSF
// takes and the objective's optics (aperture, immersion index, wavelengths, pinhole, kind of PSF); the
// run computes the PSF image with the program's cache folder for the engine's tables.

#include "imagetools/framework/core/ImageToolOperation.h"
#include "numerics/PSFCalculator.h"

class CImageTool_PSF_Generator : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42020;
    static constexpr const wchar_t* kClassName = L"CImageTool_PSF_Generator";
    // The numerical apertures the PSF model describes: high ones only.
    static constexpr double kLowestAperture = 0.9;
    static constexpr double kHighestAperture = 1.9;

    explicit CImageTool_PSF_Generator(const CString& cacheFolder);

    const SPSFParameters& GetPSFParameters() const { return m_parameters; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CString m_cacheFolder;
    CNDMultiDimImage* m_source = nullptr;
    SPSFParameters m_parameters;
    int32_t m_psfType = 0;
};
