#include "libs/framegrabber/camera/CommandArguments.h"

#include <algorithm>
#include <cctype>

namespace platform::camera {

bool CommandArguments::Fits(int32_t expected) {
    return m_count == expected || Refuse("wrong number of arguments");
}

uint16_t CommandArguments::Keyword(int32_t index, KeywordList list, uint16_t defaultIndex) {
    const std::string keyword(Text(index));
    std::string upper = keyword;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    const std::string message =
        m_report == KeywordReport::KeywordOnly ? upper : "unknown keyword '" + keyword + "'";
    return LookupKeyword(m_device, list, keyword, defaultIndex, message.c_str());
}

bool CommandArguments::Refuse(const std::string& reason) {
    MvReportStatus(m_device, kStatusBadArgument, (m_command + "(), " + reason).c_str());
    return false;
}

bool ReadAnalogParameters(CommandArguments& call, AnalogParameters& parameters) {
    if (!call.Number(2, parameters.gain) ||
        !call.Number(3, parameters.offset, std::numeric_limits<int32_t>::min()) ||
        !call.Number(4, parameters.lowReference) || !call.Number(5, parameters.highReference))
        return false;
    parameters.chrominanceFilter = call.Keyword(1, kChrominanceFilters, 0);
    return true;
}

} // namespace platform::camera
