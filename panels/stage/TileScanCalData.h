#pragma once
// The tile scan's calibration records, one per objective, and their two files: "TileScan.ini", the
// text store of every record, and "biomap.dat", the binary fallback that keeps only the values in force.

#include "platform/wintypes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The corrections of the tile grid for one objective, keyed by magnification and aperture.
struct STileScanCalData {
    LONG xR = 0;  // invert X
    LONG yR = 0;  // invert Y
    LONG xyR = 0; // exchange X and Y
    float Xcorr = 0.0f;
    float Ycorr = 0.0f;
    float Magnification = 0.0f;
    float NumAppertur = 0.0f;
    float Ovx = 0.0f;
    float Ovy = 0.0f;

    // Exact equality of the 4-byte key, as the records are stored.
    bool HasKey(float magnification, float aperture) const {
        return Magnification == magnification && NumAppertur == aperture;
    }
};

// The whole "TileScan.ini": header, then each record after its label, with CR LF line ends and no line
// end at the very end; numbers in the C locale.
std::string FormatCalibrationFile(const std::vector<STileScanCalData>& records);
// Appends the records of the text; lines before the one naming "[Version 1.0]" are ignored. A record
// that holds fewer than nine values keeps the others from the work record, which holds the last record
// read afterwards.
void ParseCalibrationFile(const std::string& text, std::vector<STileScanCalData>& records,
                          STileScanCalData& work);

// "biomap.dat": the values in force, 36 bytes little-endian.
struct SBioMapValues {
    static constexpr LONG kVersion = 101;
    static constexpr size_t kFileSize = 36;

    LONG version = kVersion;
    float xCorr = 0.0f;
    float yCorr = 0.0f;
    LONG invertX = 0;
    LONG invertY = 0;
    LONG swapXY = 0;
    LONG raw = 0;
    LONG topo = 0;
    LONG proj = 0;
};

std::array<BYTE, SBioMapValues::kFileSize> EncodeBioMapFile(const SBioMapValues& values);
// The values of a whole file of a version the program reads; nothing for a short file or an older
// version, whose values are not taken.
std::optional<SBioMapValues> DecodeBioMapFile(const std::vector<BYTE>& bytes);
