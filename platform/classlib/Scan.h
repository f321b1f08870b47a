#pragma once
// scanf-style reading of the numbers in device replies and calibration texts, the counterpart of
// Format: "%d"/"%ld" read a 32-bit integer as Windows long is, "%x" a hexadecimal one (an optional
// "0x" allowed), "%lf"/"%f" a double, "%%" a percent sign. Numbers skip leading blanks and are read in
// the C locale, whatever the user's; a blank in the format skips any blanks, any other character must
// match. Reading stops at the first mismatch; the count of values stored is returned and the values
// after it keep theirs.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

class ScanArg {
public:
    enum class Kind { Int32, Double };

    ScanArg(int32_t* value) : m_kind(Kind::Int32), m_int(value) {}
    ScanArg(uint32_t* value) : m_kind(Kind::Int32), m_int(reinterpret_cast<int32_t*>(value)) {}
    ScanArg(double* value) : m_kind(Kind::Double), m_double(value) {}

    Kind GetKind() const { return m_kind; }
    void Store(int32_t value) const { *m_int = value; }
    void Store(double value) const { *m_double = value; }

private:
    Kind m_kind;
    int32_t* m_int = nullptr;
    double* m_double = nullptr;
};

int ScanWide(std::wstring_view text, std::wstring_view format, std::span<const ScanArg> args);

template <typename... Args> int Scan(std::wstring_view text, std::wstring_view format, Args*... args) {
    const ScanArg packed[] = {ScanArg(args)...};
    return ScanWide(text, format, packed);
}

} // namespace platform
