#include "libs/standutil/Scaling.h"

#include "libs/standutil/ExportGuard.h"
#include "libs/standutil/StandText.h"
#include "libs/standutil/Zundel.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace zundel {
namespace {

// Beyond this the digits of a number text say nothing more.
constexpr int32_t kMaxDecimals = 30;

int32_t Clamped(double value) {
    if (std::isnan(value))
        return 0;
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

double RoundedQuotient(double a, double b, double c) {
    if (c == 0)
        return 0;
    const double exact = a * b / c;
    return std::trunc(exact >= 0 ? exact + 0.5 : exact - 0.5);
}

} // namespace

int32_t Scale(double a, double b, double c) {
    return Clamped(RoundedQuotient(a, b, c));
}

std::optional<int32_t> Interpolate(int32_t count, const int32_t* x, const int32_t* y, int32_t v) {
    if (count < 2 || !x || !y)
        return std::nullopt;
    for (int32_t i = 1; i < count; ++i) {
        const int64_t low = std::min(x[i - 1], x[i]);
        const int64_t high = std::max(x[i - 1], x[i]);
        if (v >= low && v <= high)
            return Clamped(y[i - 1] + RoundedQuotient(double(v) - x[i - 1], double(y[i]) - y[i - 1],
                                                      double(x[i]) - x[i - 1]));
    }
    return std::nullopt;
}

std::optional<std::string> NumberText(int32_t a, int32_t b, int32_t c, std::string_view unit,
                                      int32_t decimals, int32_t size) {
    if (b == 0 || decimals < 0 || decimals > kMaxDecimals)
        return std::nullopt;
    const double x = double(a) * double(c) / double(b);
    char digits[400];
    const auto converted =
        std::to_chars(digits, digits + sizeof digits, std::fabs(x), std::chars_format::fixed, decimals);
    if (converted.ec != std::errc())
        return std::nullopt;
    std::string_view fixed(digits, size_t(converted.ptr - digits));
    const size_t point = std::min(fixed.find('.'), fixed.size());
    std::string_view whole = fixed.substr(0, point);
    // Below 1 the text starts at the point; a number with nothing else to show reads "0".
    if (whole == "0")
        whole = decimals > 0 ? std::string_view() : whole;
    const bool negative = x < 0 && fixed.find_first_not_of("0.") != std::string_view::npos;
    std::string text = negative ? "-" : "";
    text += whole;
    if (decimals > 0)
        text += fixed.substr(point);
    text += ' ';
    text += unit;
    if (int64_t(text.size()) >= int64_t(size))
        return std::nullopt;
    return text;
}

} // namespace zundel

namespace {

char* WriteNumberText(char* buffer, int32_t size, int32_t a, int32_t b, int32_t c, const char* unit,
                      int32_t decimals) {
    if (!buffer || size <= 0)
        return nullptr;
    return zundel::Guarded<char*>(nullptr, [&]() -> char* {
        const auto text = zundel::NumberText(a, b, c, unit ? unit : "", decimals, size);
        return text && zundel::CopyOut(*text, buffer, size) ? buffer : nullptr;
    });
}

} // namespace

int32_t ScaleInt(int32_t a, int32_t b, int32_t c) {
    return zundel::Scale(a, b, c);
}

int32_t LcvScaleInt(int32_t a, int32_t b, int32_t c) {
    return zundel::Scale(a, b, c);
}

int32_t LinIpolInt(int32_t count, const int32_t* x, const int32_t* y, int32_t value, int32_t* outside) {
    const auto result = zundel::Interpolate(count, x, y, value);
    if (outside)
        *outside = result ? 0 : 1;
    return result.value_or(0);
}

int32_t LcvLinIpolInt(int32_t count, const int32_t* x, const int32_t* y, int32_t value) {
    return zundel::Interpolate(count, x, y, value).value_or(0);
}

char* BinToAsc(char* buffer, int32_t size, int32_t a, int32_t b, int32_t c, const char* unit,
               int32_t decimals) {
    return WriteNumberText(buffer, size, a, b, c, unit, decimals);
}

char* LcvBinToAsc(char* buffer, int32_t size, int32_t a, int32_t b, int32_t c, const char* unit,
                  int32_t decimals) {
    return WriteNumberText(buffer, size, a, b, c, unit, decimals);
}
