#pragma once
// Linear unmixing of a lambda scan: the reference spectra of the selected stains, summed over each lambda
// step's detection band and normalised, give a steps x stains matrix whose pseudo-inverse becomes the
// crosstalk tool's matrix, so that every pixel yields one channel per stain (the least-squares
// abundances).

#include "imagetools/processing/NDILToolCPCrossTalkManipulation.h"

#include <vector>

class CHardwareInformation;

class CNDILToolCPSpectralUnmixing : public CNDILToolCPCrossTalkManipulation {
public:
    static constexpr const wchar_t* kMessageLabel = L"Matrix Calculation";

    // The database is not owned and must outlive the matrix calculation.
    explicit CNDILToolCPSpectralUnmixing(const CHardwareInformation* stains) : m_stains(stains) {}

    // Sets the unmixing matrix of the selected stains (count names and flags); false, with a message
    // under "Matrix Calculation" when there is a notifier, for an image without lambda dimension, no
    // selected stain, a stain the database does not know or one without spectrum in any band. Without
    // detection bands it answers false silently.
    bool CalculateMatrix(const CNDMultiDimImage& image, const CString* names, const bool* selected,
                         int32_t count, bool rescale);

private:
    // Column j of the reference matrix: the stain's spectrum summed over each band, both edges included.
    bool AddStainColumn(CLMatrix<double>& reference, int32_t column, int32_t stain, const CString& name,
                        const std::vector<double>& lower, const std::vector<double>& widths);

    const CHardwareInformation* m_stains;
};

// The size of the lambda dimension, else of the channel dimension (0 without either).
int32_t GetSpectralChannelCount(const CNDMultiDimImage& image);
// The number of true flags among count (0 for a count below 1).
int32_t CountSelectedStains(const bool* flags, int32_t count);
// The lower edge and width (nm) of the detection band of every spectral channel: from the lambda scan's
// range when the image has a lambda dimension, else from its detector bands.
bool GetDetectionBands(const CNDMultiDimImage& image, std::vector<double>& lower,
                       std::vector<double>& widths);
// The range of both band edges from the scanner setting, cut into equal steps; each step's band ends
// where the step ends. False when a value is missing or not a number, or without spectral channels.
bool GetLambdaScanBands(const CNDMultiDimImage& image, std::vector<double>& lower,
                        std::vector<double>& widths);
// The channels' detection bands (metres) in nm; false without a band.
bool GetDetectorBands(const CNDMultiDimImage& image, std::vector<double>& lower, std::vector<double>& widths);
