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
enum EITBitConverterOptionTyp : int32_t {};
// A full, half or quarter turn, or the free angle of "FreeRotationDegree".
enum EITRotationOptionTyp : int32_t {
    eITCRotateFullTurn = 0,
    eITCRotateHalfTurn = 1,
    eITCRotateQuaterTurn = 2,
    eITCRotateFreeAngle = 3,
};
// The automation's degree-of-freedom numbering (EITCOMDegreeOfFreedom) as a tool parameter.
enum EITDegreeOfFreedom : int32_t {};
enum EITProjectionTyp : int32_t {};
enum EITLinearFilteringFilterTyp : int32_t {};
enum EITCalculationArithmeticTyp : int32_t {};
enum EITCalculationOperationTyp : int32_t {};
enum EITWaveletDenoisingFilterTyp : int32_t {};
