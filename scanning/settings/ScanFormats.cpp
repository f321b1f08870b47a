/*
 * Works on plain lists of width and height pairs, without state of its own; the order of the
 * offered list decides which entry wins.
 */
#include "scanning/settings/ScanFormats.h"

#include <algorithm>

namespace scan_formats {

// For example (512, 512), (512, 256), (1024, 1024) becomes (512, 0), (1024, 0), and the answer is
// 1.
int32_t ReduceToLineFormats(CScanFormatList& formats) {
    CScanFormatList reduced;
    for (const CScanFormat& format : formats) {
        const CScanFormat line{format.first, 0};
        if (std::find(reduced.begin(), reduced.end(), line) == reduced.end())
            reduced.push_back(line);
    }
    formats = std::move(reduced);
    return int32_t(formats.size()) - 1;
}

LONG FitHeight(LONG width, LONG height, const CScanFormatList& offered) {
    if (std::find(offered.begin(), offered.end(), CScanFormat{width, height}) != offered.end())
        return height;
    // Searches from the back: width 512 with height 300 against (512, 512), (512, 256) gives 256.
    const auto sameWidth = std::find_if(offered.rbegin(), offered.rend(),
                                        [width](const CScanFormat& format) { return format.first == width; });
    return sameWidth == offered.rend() ? height : sameWidth->second;
}

double FormatRatio(LONG width, LONG height) {
    return height == 0 ? 0.0 : double(width / height);
}

} // namespace scan_formats
