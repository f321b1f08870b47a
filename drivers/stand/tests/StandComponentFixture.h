#pragma once
// Tests of the turret and fluorescence-module drivers: the stand of SDKFixture with a six-hole turret
// and a four-position fluorescence module, both served by the stand-in, on a stand model whose turret
// keeps per-hole settings; the drivers below the controller, four filter cubes below the module.

#include "drivers/stand/DrvFilterCube.h"
#include "drivers/stand/DrvSDKFluorescenceModule.h"
#include "drivers/stand/DrvSDKTurret.h"
#include "drivers/stand/tests/SDKFixture.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// A file's bytes, and a file written with them (its folders made).
std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);

// The (text, value) pairs of a choice list.
std::vector<std::pair<std::wstring, LONG>> ChoicePairs(VARIANT& list);

class StandComponentFixture : public SDKFixture {
protected:
    static constexpr LONG kNuvelo = 1;

    void SetUp() override;
    // The stand configuration of the index with the turret and the module; the controller initialised.
    void ConfigureComponents(LONG index);
    void* TurretHandle() const { return Handle("Turret"); }
    void* FluorescenceHandle() const { return Handle("Fluomod"); }
    // A hole's setting as the stand keeps it (through the turret hardware).
    int32_t HoleValue(int32_t hole, const char* key) const;
    void SetHoleValue(int32_t hole, const char* key, int32_t value) const;

    CDrvSDKTurret* turret = nullptr;
    CDrvSDKFluorescenceModule* fluorescence = nullptr;
    std::array<CDrvFilterCube*, 4> cubes{};

private:
    void* Handle(const char* name) const;
};
