/*
 * Turns keyword text into its index in a keyword list, whatever its case, and an index back into
 * text.
 */
#include "libs/framegrabber/CameraKeywords.h"

#include "libs/framegrabber/DeviceStatus.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pellix {

uint16_t LookupKeyword(MvDevice& device, KeywordList list, std::string_view keyword, uint16_t defaultIndex) {
    std::string upper(keyword);
    // The cast keeps characters above 127 from reaching toupper as negative values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    // Only the keyword is uppercased, so list entries must be in upper case to be found.
    const auto found = std::find(list.begin(), list.end(), upper);
    if (found != list.end())
        return uint16_t(found - list.begin());
    MvReportStatus(device, kStatusBadArgument, ("unknown keyword '" + std::string(keyword) + "'").c_str());
    return defaultIndex;
}

std::string_view KeywordAt(KeywordList list, uint16_t index) {
    return index < list.size() ? list[index] : std::string_view();
}

} // namespace pellix
