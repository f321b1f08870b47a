/*
 * Runs a table of calls on one CEnumToString through a single loop and compares each returned name
 * with the expected text. The rows mix values a table knows with values outside it, because the
 * fallback differs by lookup: an empty string for directions, intensity compensation and system
 * types, a readable text for speeds and filters.
 */
#include "Applications/core/EnumToString.h"

#include <gtest/gtest.h>

namespace {

TEST(EnumToStringTest, TheTablesNameTheirValuesAndFallBackOutsideThem) {
    const CEnumToString names;
    // Speeds from 100 are named from one, so 100 gives eSpeed1, 109 gives eSpeed10 and 110 already
    // falls back.
    const struct {
        CString name;
        const wchar_t* expected;
    } cases[] = {
        {names.DirectionName(0), L"eCenter"},
        {names.DirectionName(10), L"eTopLeft"},
        // Right and left together, and right, left and bottom, name no direction.
        {names.DirectionName(3), L""},
        {names.DirectionName(7), L""},
        {names.SpeedName(1), L"eLow"},
        {names.SpeedName(5), L"eHighResonant"},
        {names.SpeedName(100), L"eSpeed1"},
        {names.SpeedName(109), L"eSpeed10"},
        {names.SpeedName(110), L"eUnknownSpeed"},
        {names.SpeedName(6), L"eUnknownSpeed"},
        {names.ChannelName(0), L"eUnknownChannel"},
        {names.FilterWheelDisplayName(20), L"Ex Filter Vis"},
        {names.FilterWheelDisplayName(110), L"BarrierFilter Ch4"},
        {names.FilterWheelDisplayName(15), L"Unknown Filter"},
        {names.ZIntensityCompensationName(0), L"eZIntensityCompensationNone"},
        {names.ZIntensityCompensationName(3), L"eZIntensityCompensationLinearByAotfAndGain"},
        {names.ZIntensityCompensationName(4), L""},
        {names.SystemTypeName(-1), L"not available"},
        {names.SystemTypeName(8), L"KORVATH"},
        {names.SystemTypeName(100), L"SIMULATOR"},
        {names.SystemTypeName(0), L""},
        {names.SystemTypeName(9), L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, CString(c.expected));
}

} // namespace
