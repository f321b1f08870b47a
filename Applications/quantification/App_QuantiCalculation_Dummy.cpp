/*
 * Hands the input image on as its own result: CalculateImage attaches a clone of it, and
 * EvaluateResults adds no values but only reports whether the input is valid. The constructor
 * installs the nested analyser, which offers one channel while the last image it was given is
 * valid, and GetExtraElements supplies the one whole-frame element.
 */
#include "Applications/quantification/App_QuantiCalculation_Dummy.h"

void CApp_QuantiCalculation_Dummy::CQuantImageAnalyser::AnalyseImage(const CImageAnalyser& image) {
    m_consistent = image.IsImageValid();
}

CApp_QuantiCalculation_Dummy::CApp_QuantiCalculation_Dummy() {
    SetInputImageAnalyser(std::make_unique<CQuantImageAnalyser>());
}

bool CApp_QuantiCalculation_Dummy::GetExtraElements(std::vector<SElementDescription>& extra) {
    extra.push_back(WholeFrameElement());
    return true;
}

bool CApp_QuantiCalculation_Dummy::EvaluateResults(const CImageAnalyser& input, uint32_t, uint32_t,
                                                   const CImageAnalyser&, CLSubject&, SQuantCalcSettings&) {
    return input.IsImageValid();
}

bool CApp_QuantiCalculation_Dummy::CalculateImage(const CImageAnalyser& input, uint32_t, uint32_t,
                                                  CResultImageAnalyser& resultImage, CNDLUTDescription&,
                                                  CLSubject&, SQuantCalcSettings&) {
    if (!input.IsImageValid())
        return false;
    // Cloning makes a new image object over the same stored samples; the input itself is left as it is.
    std::unique_ptr<CNDAImage> clone = const_cast<CNDMultiDimImage*>(input.GetImage())->Clone();
    // Ownership leaves the smart pointer only after the type test has passed; a clone of another
    // type is destroyed here and nothing is attached.
    if (clone && clone->AsMultiDimImage())
        resultImage.Attach(
            std::unique_ptr<CNDMultiDimImage>(static_cast<CNDMultiDimImage*>(clone.release())));
    return true;
}
