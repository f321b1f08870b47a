#pragma once
// The look-up tables of brightness/contrast and gamma correction: one entry of the image's own sample
// type per possible sample value.

#include "imagemodel/NDLookUpTable.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <cstdint>
#include <memory>

class CBrightnessAndContrastLUTCreater {
public:
    virtual ~CBrightnessAndContrastLUTCreater() = default;
    // Brightness and contrast out of -1 .. 1 count as 0. Null when the table cannot be made.
    virtual std::unique_ptr<CNDLookUpTable> CreateLUT(double brightness, double contrast,
                                                      bool linearModel) = 0;

    // A table of n single values, as wide as n needs, all 0: a free one of the LUT database's pool when
    // it holds one, else a new one; null when its data cannot be made.
    static std::unique_ptr<CNDLookUpTable> CreateLUTImage(uint32_t n);
};

template <typename T>
class TCBrightnessAndContrastLUTCreater : public CBrightnessAndContrastLUTCreater,
                                          public TCImageToolBaseTemplate<T> {
public:
    explicit TCBrightnessAndContrastLUTCreater(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}

    std::unique_ptr<CNDLookUpTable> CreateLUT(double brightness, double contrast, bool linearModel) override;
};

// The table for samples of that many bits; null above 16 bits, where one entry per value is no
// practical table.
std::unique_ptr<CNDLookUpTable> CreateBrightnessAndContrastLUTCreater(double brightness, double contrast,
                                                                      bool linearModel, int32_t bits);

// entry i = trunc(i^(1 / gamma) * (1 / M^(1 / gamma)) * M) with M = entries - 1, for every table size of
// 8 or 16 bits. Null when the table cannot be made.
std::unique_ptr<CNDLookUpTable> CreateGammaLUT(double gamma, uint32_t entries);
