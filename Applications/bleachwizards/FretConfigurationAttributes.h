#pragma once
// The names of a FRET acceptor-bleach configuration file: its root, the attributes that name the
// companion files (donor, acceptor, bleach and bleach-laser settings, bleach regions) with the fixed
// names the writer gives them, and the bleach's frame count.

#include <array>

namespace FretConfigurationAttributes {

inline constexpr const char16_t* kRoot = u"FRETExperimentFiles";
enum EFile : size_t { eDonor, eAcceptor, eBleach, eBleachLaser, eBleachRois, kFileCount };
inline constexpr std::array<const char16_t*, kFileCount> kFiles{u"Donor", u"Acceptor", u"Bleach",
                                                                u"BleachLaser", u"BleachRois"};
inline constexpr std::array<const wchar_t*, kFileCount> kFileNames{
    L"Donor.IPS", L"Acceptor.IPS", L"Bleach.IPS", L"BLaser.IPS", L"BleachRois.roi"};
inline constexpr const char16_t* kBleachAverageNumber = u"BleachAverageNumber";

} // namespace FretConfigurationAttributes
