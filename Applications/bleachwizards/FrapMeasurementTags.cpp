/*
 * Stores a FRAP record's identity and frame counts in an image's description and reads them back.
 * Tag picks the counts by record id and writes them through SetCount; GetCount and Read return an
 * empty optional when the entry is missing or of another type or kind. A null image or one without
 * description makes the calls fail before anything is written.
 */
#include "Applications/bleachwizards/FrapMeasurementTags.h"

#include "foundation/LVariant.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"

#include <utility>
#include <vector>

namespace FrapMeasurementTags {

namespace {

// Gives a writable description even for a const image; the readers hold it as const.
CNDImageDescription* DescriptionOf(const CNDMultiDimImage* image) {
    return image ? image->GetDescription() : nullptr;
}

} // namespace

bool SetCount(CNDMultiDimImage* image, const wchar_t* name, int32_t value) {
    CNDImageDescription* description = DescriptionOf(image);
    const CLVariant count{LONG(value)};
    return description && description->SetExperimentParameter(name, &count, CString(), 0);
}

std::optional<int32_t> GetCount(const CNDMultiDimImage* image, const wchar_t* name) {
    const CNDImageDescription* description = DescriptionOf(image);
    CLVariant value;
    CString unit;
    DWORD id = 0;
    // A parameter stored with another variant type, such as a double, counts as absent and is not
    // converted.
    if (!description || !description->GetExperimentParameter(name, value, unit, id) || value.vt != VT_I4)
        return std::nullopt;
    return int32_t(value.lVal);
}

bool Tag(CNDMultiDimImage* image, const CString& measurementId, DWORD recordId,
         const std::array<int32_t, kFrapPhaseCount>& frames) {
    CNDImageDescription* description = DescriptionOf(image);
    if (!description)
        return false;
    std::vector<std::pair<const wchar_t*, int32_t>> counts;
    switch (recordId) {
    case eSingle:
        counts = {{kPreBleachFrames, frames[eFrapPreBleach]},
                  {kBleachFrames, frames[eFrapBleach]},
                  {L"NumPostBleachFrames", frames[eFrapPostBleach1]}};
        break;
    case ePreBleach:
        counts = {{kPreBleachFrames, frames[eFrapPreBleach]}};
        break;
    case eBleach:
        counts = {{kBleachFrames, frames[eFrapBleach]}};
        break;
    case ePostBleach1:
        counts = {{L"NumPostBleachFrames", frames[eFrapPostBleach1]}};
        break;
    case ePostBleach2:
        counts = {{L"NumPost2BleachFrames", frames[eFrapPostBleach2]}};
        break;
    case ePostBleach3:
        counts = {{L"NumPost3BleachFrames", frames[eFrapPostBleach3]}};
        break;
    default:
        // The id is replaced as well, so an image passed with 9 is stored as record 1, but without
        // the post-bleach count that eSingle adds.
        recordId = eSingle;
        counts = {{kPreBleachFrames, frames[eFrapPreBleach]}, {kBleachFrames, frames[eFrapBleach]}};
        break;
    }
    bool tagged = description->SetExperimentInformation(kKind, measurementId, recordId);
    for (const auto& [name, value] : counts)
        tagged = SetCount(image, name, value) && tagged;
    return tagged;
}

std::optional<std::pair<CString, DWORD>> Read(const CNDMultiDimImage* image, const wchar_t* kind) {
    const CNDImageDescription* description = DescriptionOf(image);
    CString name;
    CString text;
    DWORD id = 0;
    // The kind is compared too, since another wizard's image can carry the same record id.
    if (!description || !description->GetExperimentInformation(name, text, id) || name != kind)
        return std::nullopt;
    return std::pair{text, id};
}

} // namespace FrapMeasurementTags
