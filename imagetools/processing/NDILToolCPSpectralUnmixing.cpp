/*
 * Turns stain spectra into the matrix that the inherited crosstalk tool is given. CalculateMatrix
 * gets the band edges, lets AddStainColumn fill one unit-length column per selected stain, takes
 * the pseudo-inverse and passes it on through SetParameters. Band lists and matrix rows share one
 * index, the spectral channel, so there must be at least as many bands as rows. A failure at any
 * stage ends the calculation before SetParameters is reached.
 */
#include "imagetools/processing/NDILToolCPSpectralUnmixing.h"

#include "Applications/core/HardwareInformation.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "numerics/core/MatrixAlgebra.h"
#include "platform/com/OleVariant.h"

#include <cmath>

namespace {

constexpr int32_t kMaxMatrixSize = 100;

// The setting's variant is converted in place to a double, so a value stored as another numeric
// type is accepted too. The result is written before the finiteness test, so after a false return
// the output may hold an infinity or NaN and must not be used.
bool GetScannerValue(const CNDMultiDimImage& image, const wchar_t* identifier, double& value) {
    const CScannerSetting* setting = image.GetDescription()->GetScannerSetting();
    COleVariant variant;
    DWORD data = 0;
    if (!setting || !setting->GetValue(identifier, variant, data) || FAILED(variant.ChangeType(VT_R8)))
        return false;
    value = variant.dblVal;
    return std::isfinite(value);
}

// A+ of any shape: the decomposition takes no more columns than rows, and (A^T)+ = (A+)^T.
bool PseudoInverseOfAnyShape(const CLMatrix<double>& a, CLMatrix<double>& inverse) {
    if (a.GetRows() >= a.GetColumns())
        return TryPseudoInverse(a, inverse);
    // The input is const, so a copy is transposed. With 3 channels and 5 stains the 3 x 5 matrix
    // becomes 5 x 3, its pseudo-inverse is 3 x 5, and the last transposition gives the 5 x 3
    // result: one row per stain, as in the direct case.
    CLMatrix<double> transposed(a);
    transposed.Transpose();
    if (!TryPseudoInverse(transposed, inverse))
        return false;
    inverse.Transpose();
    return true;
}

} // namespace

int32_t GetSpectralChannelCount(const CNDMultiDimImage& image) {
    uint32_t stride = 0, size = 0;
    const uint32_t kind = HasLambdaDimension(&image) ? NDKind::Lambda : NDKind::Channel;
    return CImageAnalyser(&image).GetDimensionStrideAndSize(kind, stride, size) ? int32_t(size) : 0;
}

int32_t CountSelectedStains(const bool* flags, int32_t count) {
    int32_t selected = 0;
    // The null test sits in the loop condition, so missing flags count as nothing selected.
    for (int32_t i = 0; flags && i < count; ++i)
        selected += flags[i] ? 1 : 0;
    return selected;
}

bool GetDetectionBands(const CNDMultiDimImage& image, std::vector<double>& lower,
                       std::vector<double>& widths) {
    // CalculateMatrix refuses images without a lambda dimension before it gets here, so it
    // receives lambda scan bands.
    return HasLambdaDimension(&image) ? GetLambdaScanBands(image, lower, widths)
                                      : GetDetectorBands(image, lower, widths);
}

bool GetLambdaScanBands(const CNDMultiDimImage& image, std::vector<double>& lower,
                        std::vector<double>& widths) {
    double beginLeft = 0, beginRight = 0, endLeft = 0, endRight = 0;
    const int32_t steps = GetSpectralChannelCount(image);
    if (steps < 1 || !GetScannerValue(image, L"dblLambdaBeginLeft_0", beginLeft) ||
        !GetScannerValue(image, L"dblLambdaBeginRight_0", beginRight) ||
        !GetScannerValue(image, L"dblLambdaEndLeft_0", endLeft) ||
        !GetScannerValue(image, L"dblLambdaEndRight_0", endRight))
        return false;
    // The left and right edges move by their own step, so the width changes along the scan when
    // the two ranges differ in length. The division relies on the check above that there is at
    // least one step.
    const double stepLeft = (endLeft - beginLeft) / steps, stepRight = (endRight - beginRight) / steps;
    lower.assign(size_t(steps), 0.0);
    widths.assign(size_t(steps), 0.0);
    double left = beginLeft, right = beginRight;
    for (size_t i = 0; i < size_t(steps); ++i) {
        // The edges advance before they are stored. For left 500 to 580, right 510 to 590 and 8
        // steps, the first band starts at 510, the last at 580, and each is 10 wide.
        left += stepLeft;
        right += stepRight;
        lower[i] = left;
        widths[i] = right - left;
    }
    return true;
}

bool GetDetectorBands(const CNDMultiDimImage& image, std::vector<double>& lower,
                      std::vector<double>& widths) {
    const CNDChannelAttachment* channels = image.GetDescription()->GetChannelAttachment();
    if (!channels || channels->GetBandCount() == 0)
        return false;
    // The vectors are emptied only once a band is known to exist; on the false return above they
    // keep their old content.
    lower.clear();
    widths.clear();
    for (int32_t i = 0; i < channels->GetBandCount(); ++i) {
        const SQuantyQuanty& band = channels->GetBandAt(i);
        lower.push_back(band.begin.GetValue() * 1e9);
        widths.push_back((band.end.GetValue() - band.begin.GetValue()) * 1e9);
    }
    return true;
}

bool CNDILToolCPSpectralUnmixing::AddStainColumn(CLMatrix<double>& reference, int32_t column, int32_t stain,
                                                 const CString& name, const std::vector<double>& lower,
                                                 const std::vector<double>& widths) {
    std::vector<SStainSpectrumPoint> spectrum;
    // A tool built without a database ends here like one with an unknown stain. The message falls
    // back to the stain's index when the name is empty.
    if (!m_stains || !m_stains->GetStainSpectrum(spectrum, name)) {
        CString text;
        if (name.IsEmpty())
            text.Format(L"Stain %d is not defined", stain);
        else
            text.Format(L"Stain %s does not exist", name.GetString());
        Notify(kMessageLabel, text);
        return false;
    }
    double squares = 0;
    for (int32_t c = 0; c < reference.GetRows(); ++c) {
        double sum = 0;
        for (const SStainSpectrumPoint& point : spectrum) {
            // Because both edges count, a point at 510 adds to the band 500 to 510 and also to the
            // band 510 to 520.
            if (point.wavelength >= lower[size_t(c)] &&
                point.wavelength <= lower[size_t(c)] + widths[size_t(c)])
                sum += point.value;
        }
        reference(c, column) = sum;
        squares += sum * sum;
    }
    // A zero column cannot be normalised; its stain could not be told apart anyway.
    const double norm = std::sqrt(squares);
    // Written as a negated comparison so that a NaN norm is rejected along with zero.
    if (!(norm > 0) || !std::isfinite(norm)) {
        CString text;
        text.Format(L"Stain %s has no spectrum values in the detection bands", name.GetString());
        Notify(kMessageLabel, text);
        return false;
    }
    // Scaling to unit length removes the stain's overall brightness and keeps its shape: band sums
    // 3 and 4 have norm 5 and become 0.6 and 0.8.
    for (int32_t c = 0; c < reference.GetRows(); ++c)
        reference(c, column) /= norm;
    return true;
}

bool CNDILToolCPSpectralUnmixing::CalculateMatrix(const CNDMultiDimImage& image, const CString* names,
                                                  const bool* selected, int32_t count, bool rescale) {
    if (!HasLambdaDimension(&image)) {
        Notify(kMessageLabel, L"Sorry, this Operation is only possible with Lambda-Scans !");
        return false;
    }
    const int32_t stains = CountSelectedStains(selected, count);
    if (stains == 0) {
        Notify(kMessageLabel, L"No Stain selected !");
        return false;
    }
    const int32_t channels = GetSpectralChannelCount(image);
    std::vector<double> lower, widths;
    // AddStainColumn indexes both lists by matrix row, so fewer bands than channels would read
    // past their end.
    if (!GetDetectionBands(image, lower, widths) || int32_t(lower.size()) < channels)
        return false;
    CLMatrix<double> reference;
    if (!reference.Create(channels, stains))
        return false;
    for (int32_t s = 0, column = 0; s < count; ++s) {
        // The column advances only for selected stains, since the increment is not evaluated
        // otherwise. With stains 0 and 2 selected out of three, they fill columns 0 and 1.
        if (selected[s] && !AddStainColumn(reference, column++, s, names[s], lower, widths))
            return false;
    }
    CLMatrix<double> unmixing;
    if (!PseudoInverseOfAnyShape(reference, unmixing))
        return false;
    SCrossTalkParameters parameters;
    // The same limit bounds the size and both loops, so no element is set outside the matrix. Set
    // counts from 1 and takes the stain first, then the channel.
    parameters.matrix.SetSize(std::min(channels, kMaxMatrixSize), std::min(stains, kMaxMatrixSize));
    for (int32_t i = 0; i < std::min(stains, kMaxMatrixSize); ++i)
        for (int32_t k = 0; k < std::min(channels, kMaxMatrixSize); ++k)
            parameters.matrix.Set(i + 1, k + 1, unmixing(i, k));
    parameters.perChannelRanges = rescale;
    // The third flag marks a matrix of unmixing vectors.
    parameters.assignLUTs = true;
    // This is the last step on purpose of order: every failure above returns earlier and leaves
    // the parameters set before untouched.
    SetParameters(parameters);
    return true;
}
