#pragma once
// Tool 42024 "SpectralUnmixing": separates the selected stains ("Stain1" … "Stain8" with their flags
// "StainSelected1" … "StainSelected8") of a lambda scan into one channel each, with the reference spectra
// of the stain database.

#include "imagetools/framework/core/ImageToolOperation.h"

#include <array>

class CHardwareInformation;

class CImageTool_SpectralUnmixing : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42024;
    static constexpr int32_t kStainCount = 8;

    // The database is not owned; without one every selected stain is unknown.
    explicit CImageTool_SpectralUnmixing(const CHardwareInformation* stains);

    // "Stain%d" and "StainSelected%d" of the 0-based index, counted from 1.
    static CString FormatStainName(int32_t index);
    static CString FormatStainSelectedName(int32_t index);

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    std::array<CString, kStainCount> m_stainNames;
    std::array<bool, kStainCount> m_stainSelected{};
    const CHardwareInformation* m_stains;
    CNDMultiDimImage* m_sourceImage = nullptr;
    bool m_channelWiseRescale = true;
};
