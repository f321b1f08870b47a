#pragma once
// The names of a FRAP configuration file: its root, its attributes in the order written and read, and
// the companion files the writer names. The frame and interval attributes carry the names of the
// wizard's parameters of the same phase.

#include "Applications/bleachwizards/App_PersistentInformation_FRAP.h"

#include <array>

namespace FrapConfigurationAttributes {

inline constexpr const char16_t* kRoot = u"FRAPExperimentFiles";
inline constexpr const char16_t* kInit = u"FrapInit";
inline constexpr const char16_t* kBleach = u"FrapBleach";
inline constexpr const char16_t* kBleachRois = u"FrapBleachRois";
inline constexpr const wchar_t* kInitFile = L"FrapInit.IPS";
inline constexpr const wchar_t* kBleachFile = L"FrapBleach.IPS";
inline constexpr const wchar_t* kBleachRoisFile = L"FrapBleachRois.roi";
inline constexpr std::array<const char16_t*, kFrapPhaseCount> kFrames{
    u"Frames_PreBleach", u"Frames_Bleach", u"Frames_PostBleach1", u"Frames_PostBleach2",
    u"Frames_PostBleach3"};
inline constexpr std::array<const char16_t*, kFrapPhaseCount> kIntervals{
    u"tFrames_PreBleach", u"tFrames_Bleach", u"tFrames_PostBleach1", u"tFrames_PostBleach2",
    u"tFrames_PostBleach3"};
inline constexpr std::array<const char16_t*, kFrapPhaseCount> kMilliseconds{
    u"tmsFrames_PreBleach", u"tmsFrames_Bleach", u"tmsFrames_PostBleach1", u"tmsFrames_PostBleach2",
    u"tmsFrames_PostBleach3"};
inline constexpr const char16_t* kChangeFormat = u"ChangeFormatOnBleaching";
inline constexpr const char16_t* kRoiZoomIn = u"UseRoiZoomIn";
inline constexpr const char16_t* kFastAsCan = u"UseFastAsCan";
inline constexpr const char16_t* kExtended = u"PostBleachExtended";

} // namespace FrapConfigurationAttributes
