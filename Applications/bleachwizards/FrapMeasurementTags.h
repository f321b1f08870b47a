#pragma once
// The tags of a FRAP measurement's images: "Experiment_Information" (kind "FRAP", the measurement id,
// the image's record id) and the frame counts the evaluation reads back as "Experiment_Parameter"s.

#include "Applications/bleachwizards/App_PersistentInformation_FRAP.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>
#include <optional>

class CNDMultiDimImage;

namespace FrapMeasurementTags {

inline constexpr const wchar_t* kKind = L"FRAP";
// The record ids: one series (pre-bleach, bleach and first post-bleach), then the separate series.
enum ERecord : DWORD {
    eSingle = 1,
    ePreBleach = 2,
    eBleach = 3,
    ePostBleach1 = 4,
    ePostBleach2 = 5,
    ePostBleach3 = 6
};
inline constexpr const wchar_t* kPreBleachFrames = L"NumPreBleachFrames";
inline constexpr const wchar_t* kBleachFrames = L"NumBleachFrames";
inline constexpr const wchar_t* kNoBleachChannels = L"NoBleachChannelsIncluded";

// The record's information and the counts of its series; ids outside 1 to 6 are tagged as one series
// with the pre-bleach and bleach counts. False for an image without description.
bool Tag(CNDMultiDimImage* image, const CString& measurementId, DWORD recordId,
         const std::array<int32_t, kFrapPhaseCount>& frames);
bool SetCount(CNDMultiDimImage* image, const wchar_t* name, int32_t value);
// Only a 32-bit integer counts.
std::optional<int32_t> GetCount(const CNDMultiDimImage* image, const wchar_t* name);
// The measurement id and record id of an image of the kind (the FRAP wizard's, "FRAPXT", "FLIP"); none
// for another image.
std::optional<std::pair<CString, DWORD>> Read(const CNDMultiDimImage* image, const wchar_t* kind = kKind);

} // namespace FrapMeasurementTags
