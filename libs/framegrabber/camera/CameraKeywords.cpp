#include "libs/framegrabber/camera/CameraKeywords.h"

#include "libs/framegrabber/camera/CommandArguments.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::camera {

uint16_t LookupKeyword(MvDevice& device, KeywordList list, std::string_view keyword, uint16_t defaultIndex,
                       const char* message) {
    std::string upper(keyword);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    const auto found = std::find(list.begin(), list.end(), upper);
    if (found != list.end())
        return uint16_t(found - list.begin());
    MvReportStatus(device, kStatusBadArgument, message);
    return defaultIndex;
}

std::string_view KeywordAt(KeywordList list, uint16_t index) {
    return index < list.size() ? list[index] : std::string_view();
}

} // namespace platform::camera
