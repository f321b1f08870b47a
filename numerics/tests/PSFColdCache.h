#pragma once
// The PSF engine's integral tables for NA 1.35 and n 1.45 as a first run leaves them in an empty cache
// folder. The cold fill is slow, so it is made once per build of the test program and shared by its
// test processes through the build tree; tests copy the folder and never change it.

#include "numerics/PSFCalculator.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline SPSFParameters ConfocalPSFParameters(int32_t nx, int32_t ny, int32_t nz, float spacing) {
    SPSFParameters p;
    p.nx = nx;
    p.ny = ny;
    p.nz = nz;
    p.dx = p.dy = spacing;
    p.dz = 2 * spacing;
    p.NA = 1.35;
    p.n = 1.45;
    p.excitationWavelength = 488;
    p.detectionWavelength = 520;
    p.pinholeDiameter = 300;
    p.excitationMode = 1;
    p.detectionMode = 1;
    p.bits = 8;
    return p;
}

inline const std::filesystem::path& ColdPSFCache() {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        std::error_code error;
        const auto built = fs::last_write_time("/proc/self/exe", error).time_since_epoch().count();
        const fs::path shared = fs::path(PSF_TEST_DATA_DIR) / ("psf-cache-" + std::to_string(built));
        if (fs::exists(shared / "_i.oai"))
            return shared;
        fs::create_directories(shared.parent_path());
        std::string pattern = (shared.parent_path() / "filling-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return fs::path();
        const fs::path filling = fs::path(pattern) / "Cache";
        CPSFCalculator().CalcPSF(ConfocalPSFParameters(9, 9, 5, 40.0f), filling.string(), nullptr);
        // Another process that got there first leaves its folder in place.
        fs::rename(filling, shared, error);
        fs::remove_all(pattern, error);
        return shared;
    }();
    return folder;
}
