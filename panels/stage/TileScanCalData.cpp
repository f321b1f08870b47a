/*
 * Converts tile scan calibration data to and from two formats: a text file with one labelled line
 * of nine numbers per objective, and a small binary file of nine 32-bit values. The text reader
 * alternates between taking a line and trying to scan numbers behind it, with one position shared
 * by both steps. The binary pair writes and reads the fields in the same fixed order, so a change
 * to one side needs the same change on the other.
 */
#include "panels/stage/TileScanCalData.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>

namespace {

constexpr const char* kHeader =
    "; Tile Scan Calibration Data\r\n; Manufacturer:  Varnok\r\n; [Version 1.0]\r\n;";
constexpr const char* kLabel =
    ";\r\nCalibrated Objective (Magnification,NumAppertur,Xcorr,Ycorr,xR,yR,xyR,Ovx,Ovy):\r\n";
constexpr const char* kVersionLine = "[Version 1.0]";
// The reader's line buffer holds 255 characters and the terminator.
constexpr size_t kLineLength = 255;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next line as a 256-character buffer takes it: up to and with its line end, or 255 characters.
bool ReadLine(const std::string& text, size_t& at, std::string& line) {
    if (at >= text.size())
        return false;
    const size_t end = text.find('\n', at);
    // The line end counts as part of the line, so the length is at least 1 and the reader always
    // moves on. A line of 300 characters comes as 255 and then 45.
    const size_t length = std::min(end == std::string::npos ? text.size() - at : end + 1 - at, kLineLength);
    line.assign(text, at, length);
    at += length;
    return true;
}

// One number of a scan: blanks (line ends too) skipped, then the longest number; false, with the
// position after the blanks, when none starts there.
template <class T> bool ScanNumber(const std::string& text, size_t& at, T& value) {
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (first != last && *first == '+')
        ++first;
    T read{};
    // The type of the field decides where a number ends: "1.5" goes whole into a floating-point
    // field, while an integer field takes 1 and leaves ".5" for the next one. A number out of
    // range counts as a failure and leaves value untouched.
    const auto [end, error] = std::from_chars(first, last, read);
    if (error != std::errc{})
        return false;
    value = read;
    at = size_t(end - text.data());
    return true;
}

// The nine values in the file's order into the work record; the count read, -1 at the end of the text.
int ScanRecord(const std::string& text, size_t& at, STileScanCalData& work) {
    size_t probe = at;
    while (probe < text.size() && IsSpace(text[probe]))
        ++probe;
    if (probe >= text.size()) {
        at = probe;
        return -1;
    }
    int count = 0;
    const auto next = [&](auto& field) {
        if (!ScanNumber(text, at, field))
            return false;
        ++count;
        return true;
    };
    // The chain stops at the first field that cannot be read; that field and those after it keep
    // what work held before.
    next(work.Magnification) && next(work.NumAppertur) && next(work.Xcorr) && next(work.Ycorr) &&
        next(work.xR) && next(work.yR) && next(work.xyR) && next(work.Ovx) && next(work.Ovy);
    return count;
}

// Writes the lowest byte first on any machine: 1.0f has the bits 0x3F800000 and becomes 00 00 80
// 3F. The bit_cast compiles only for types of four bytes.
template <class T> void Put(BYTE*& out, T value) {
    const auto word = std::bit_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        *out++ = BYTE(word >> shift);
}

template <class T> T Take(const BYTE*& in) {
    uint32_t word = 0;
    for (int shift = 0; shift < 32; shift += 8)
        word |= uint32_t(*in++) << shift;
    return std::bit_cast<T>(word);
}

} // namespace

std::string FormatCalibrationFile(const std::vector<STileScanCalData>& records) {
    std::string text = kHeader;
    for (const STileScanCalData& record : records) {
        text += kLabel;
        // Floating-point values get six decimals, so 0.5 is written as 0.500000. No line end
        // follows the last number; the semicolon of the next label ends it.
        text +=
            fmt::format("{:f} {:f} {:f} {:f} {} {} {} {:f} {:f}", record.Magnification, record.NumAppertur,
                        record.Xcorr, record.Ycorr, record.xR, record.yR, record.xyR, record.Ovx, record.Ovy);
    }
    return text;
}

void ParseCalibrationFile(const std::string& text, std::vector<STileScanCalData>& records,
                          STileScanCalData& work) {
    size_t at = 0;
    std::string line;
    bool versionSeen = false;
    while (ReadLine(text, at, line)) {
        // Nothing is scanned until a line containing the version text has passed.
        if (!versionSeen) {
            versionSeen = line.find(kVersionLine) != std::string::npos;
            if (!versionSeen)
                continue;
        }
        // Behind most lines a semicolon or a letter follows and the scan gives 0. After the label
        // line it reads the nine numbers and stops at the next semicolon. A record with 1 to 8
        // numbers is added too, its remaining fields coming from the previous contents of work.
        if (ScanRecord(text, at, work) >= 1)
            records.push_back(work);
    }
}

std::array<BYTE, SBioMapValues::kFileSize> EncodeBioMapFile(const SBioMapValues& values) {
    std::array<BYTE, SBioMapValues::kFileSize> bytes{};
    // Put moves this pointer on without a bounds check; nine values of four bytes need 36 bytes.
    BYTE* out = bytes.data();
    Put(out, values.version);
    Put(out, values.xCorr);
    Put(out, values.yCorr);
    Put(out, values.invertX);
    Put(out, values.invertY);
    Put(out, values.swapXY);
    Put(out, values.raw);
    Put(out, values.topo);
    Put(out, values.proj);
    return bytes;
}

std::optional<SBioMapValues> DecodeBioMapFile(const std::vector<BYTE>& bytes) {
    // A longer file is accepted and its extra bytes are ignored.
    if (bytes.size() < SBioMapValues::kFileSize)
        return std::nullopt;
    const BYTE* in = bytes.data();
    SBioMapValues values;
    values.version = Take<LONG>(in);
    // Older layouts are refused, while a higher version number is read with this same field order.
    if (values.version < SBioMapValues::kVersion)
        return std::nullopt;
    values.xCorr = Take<float>(in);
    values.yCorr = Take<float>(in);
    values.invertX = Take<LONG>(in);
    values.invertY = Take<LONG>(in);
    values.swapXY = Take<LONG>(in);
    values.raw = Take<LONG>(in);
    values.topo = Take<LONG>(in);
    values.proj = Take<LONG>(in);
    return values;
}
