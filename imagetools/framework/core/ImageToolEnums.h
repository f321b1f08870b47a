#pragma once
// The enumerated parameter types of the image tools. Each is a type of its own, so that a parameter's
// run-time type tells which one it holds; values are the type library's numbering and are stored as
// they come, also outside the named ones.

#include <cstdint>

enum EITTopoMethod : int32_t { eMaximumIntensity = 0, eCenterOfMass = 1 };
enum ECIASAnalysisType : int32_t {
    e_ITCMeanSpectralTracesIdentification = 0,
    e_ITCBoundarySpectralTracesIdentification = 1,
    e_ITCManualMatrixInput = 2,
};
enum EITAmplitudeFittingInterpolationTyp : int32_t {
    eITCLinear1 = 0,
    eITCLinear2 = 1,
    eITCQuadratic = 2,
    eITCCubic = 3
};
// The bit depth of a converted or merged image.
enum EITBitConverterOptionTyp : int32_t {
    eITC__8_Bit = 0,
    eITC_12_Bit = 1,
    eITC_16_Bit = 2,
    eITC_24_Bit = 3,
    eITC_32_Bit = 4,
};
// A full, half or quarter turn, or the free angle of "FreeRotationDegree".
enum EITRotationOptionTyp : int32_t {
    eITCRotateFullTurn = 0,
    eITCRotateHalfTurn = 1,
    eITCRotateQuaterTurn = 2,
    eITCRotateFreeAngle = 3,
};
// The automation's degree-of-freedom numbering (EITCOMDegreeOfFreedom) as a tool parameter; the
// members have names of their own because the automation's are in scope beside them.
enum EITDegreeOfFreedom : int32_t {
    eITDoFNone = 0,
    eITDoFX = 1,
    eITDoFY = 2,
    eITDoFZ = 3,
    eITDoFTime = 4,
    eITDoFChannel = 5,
    eITDoFLambda = 6,
    eITDoFXWide = 7,
    eITDoFYWide = 8,
    eITDoFZWide = 9,
    eITDoFUser1 = 10,
    eITDoFUser2 = 11,
    eITDoFUser3 = 12,
    eITDoFAnimation = 13,
    eITDoFGraylevel = 14,
    eITDoFGraylevel1 = 15,
    eITDoFGraylevel2 = 16,
    eITDoFGraylevel3 = 17,
    eITDoFFrequency = 18,
};
// The transparent projection is weighted by "TransparentFactor"; the projection checks also accept 5,
// which has no name.
enum EITProjectionTyp : int32_t {
    eITCMaxProjection = 0,
    eITCAverageProjection = 1,
    eITCTransparentProjection = 2,
    eITCSFP_LightProjection = 3,
    eITCSFP_RadiationProjection = 4,
};
enum EITLinearFilteringFilterTyp : int32_t {
    eITCSmoothFilter = 0,
    eITCSharpFilter = 1,
    eITCHighPassFilter = 2,
};
// On raw sample values or on their scaled values; the calculation checks also accept 2.
enum EITCalculationArithmeticTyp : int32_t {
    eITCRAW_Arithmetic = 0,
    eITCScale_Arithmetic = 1,
};
// Sample by sample, a op b; the last three are bitwise.
enum EITCalculationOperationTyp : int32_t {
    eITCAddition = 0,
    eITCSubtraction = 1,
    eITCMultiplication = 2,
    eITCDivision = 3,
    eITCMaximum = 4,
    eITCMinimum = 5,
    eITCAverage = 6,
    eITCAND = 7,
    eITCOR = 8,
    eITCXOR = 9,
};
// The wavelet families of the denoising form, in its choices' order.
enum EITWaveletDenoisingFilterTyp : int32_t {
    eITBattleLemarie = 0,
    eITBurtAdelson = 1,
    eITCoiflet_2 = 2,
    eITCoiflet_4 = 3,
    eITCoiflet_6 = 4,
    eITDaubechies_4 = 5,
    eITDaubechies_6 = 6,
    eITDaubechies_8 = 7,
    eITDaubechies_10 = 8,
    eITDaubechies_12 = 9,
    eITDaubechies_20 = 10,
    eITHaar = 11,
    eITPseudocoiflet_4_4 = 12,
};
