/*
 * Runs a spectral analyser, made for this one call, on the image, casting the plain method number
 * to that analyser's own enumeration.
 */
#include "imagetools/framework/CrossTalkIdentification.h"

#include "imagetools/processing/ImageAnalyserSpectral.h"

bool IdentifyCrossTalkMatrix(const CNDMultiDimImage* image, int32_t tracingMethod, int32_t stains,
                             CIToolCtrl_Progress* progress, CLMatrix<double>& matrix) {
    CImageAnalyserSpectral analyser(image, false);
    return analyser.Analyse(matrix, ECIASAnalysisType(tracingMethod), stains, progress);
}
