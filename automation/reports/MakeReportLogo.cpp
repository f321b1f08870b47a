// Writes the logo that every report folder gets: a small banner drawn here and saved through the
// program's own JPEG export, so that no image file is kept in the sources.
#include "foundation/JPGSupport.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeReportLogo <Logo.jpg>\n");
        return 2;
    }
    constexpr int kWidth = 192;
    constexpr int kHeight = 48;
    // Blue-green-red, top row first: a dark-to-light blue banner with a light stripe near its foot.
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* pixel = &pixels[(size_t(y) * kWidth + x) * 3];
            const bool stripe = y >= kHeight - 10 && y < kHeight - 6;
            pixel[0] = stripe ? 240 : static_cast<unsigned char>(120 + x * 120 / kWidth);
            pixel[1] = stripe ? 240 : static_cast<unsigned char>(40 + x * 80 / kWidth);
            pixel[2] = stripe ? 240 : 20;
        }
    if (!CJPGSupport::WriteJPEG(argv[1], kWidth, kHeight, pixels.data(), 3, 0, true)) {
        std::fprintf(stderr, "MakeReportLogo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
