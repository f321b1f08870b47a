/*
 * Maps scan speeds and crystals to flash block identities and converts their data to and from the
 * entry lists that CHadrel2Flash stores. Each write or read first looks up the identity and gives
 * up with false when there is none. Reading needs a list whose entries already have the right
 * kinds, so both directions must agree on order and type. Results are copied to the caller only
 * after the whole block has been read.
 */
#include "drivers/scanhead/Hadrel2FlashBlocks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace hadrel2 {
namespace {

std::vector<CFlashEntry> WelvarEntries(const CWelvarCalibrationTable& table) {
    std::vector<CFlashEntry> entries;
    // Three integers and three reals per line take 3 + 3*2 = 9 words, which must stay equal to
    // kWelvarWordsPerLine.
    for (const WELVAR_CAL_VALUES& line : table)
        entries.insert(entries.end(),
                       {line.Laserline, line.Freq1, line.Freq2, line.Power1, line.Power2, line.Temp});
    return entries;
}

} // namespace

std::optional<uint16_t> XBlankingBlock(LONG speed) {
    // Blocks already in a flash are found by these identities, so changing one makes its stored
    // words unreachable. Identity 5 belongs to the phase table.
    static constexpr std::array<std::pair<LONG, uint16_t>, 9> kBlocks = {{{200, 1},
                                                                          {400, 2},
                                                                          {800, 3},
                                                                          {1000, 4},
                                                                          {4000, 10},
                                                                          {8000, 11},
                                                                          {1200, 12},
                                                                          {1300, 13},
                                                                          {1400, 14}}};
    for (const auto& [blockSpeed, identity] : kBlocks)
        if (blockSpeed == speed)
            return identity;
    return std::nullopt;
}

std::optional<uint16_t> WelvarBlock(LONG crystal) {
    // Crystal 1 gives block 20 and crystal 2 gives block 21.
    if (crystal == 1 || crystal == 2)
        return uint16_t(19 + crystal);
    return std::nullopt;
}

bool WriteXBlanking(const CHadrel2Flash& flash, LONG speed, std::span<const LONG> words) {
    const auto block = XBlankingBlock(speed);
    if (!block)
        return false;
    // Fewer than seven words are accepted: with four, the block is still declared with seven data
    // words but the last three are not written.
    std::vector<CFlashEntry> entries(words.begin(),
                                     words.begin() + std::min<size_t>(words.size(), kXBlankingWords));
    flash.WriteBlock(*block, kXBlankingWords, kBlockVersion, entries);
    return true;
}

bool ReadXBlanking(const CHadrel2Flash& flash, LONG speed, std::span<LONG, kXBlankingWords> words) {
    const auto block = XBlankingBlock(speed);
    // The LONG presets make ReadBlock fetch integers, which the std::get below depends on.
    std::vector<CFlashEntry> entries(kXBlankingWords, CFlashEntry(LONG(0)));
    if (!block || !flash.ReadBlock(*block, kXBlankingWords, kBlockVersion, entries))
        return false;
    std::transform(entries.begin(), entries.end(), words.begin(),
                   [](const CFlashEntry& entry) { return std::get<LONG>(entry); });
    return true;
}

bool WriteWelvarCalibration(const CHadrel2Flash& flash, LONG crystal, const CWelvarCalibrationTable& table) {
    const auto block = WelvarBlock(crystal);
    if (!block)
        return false;
    // The data-word count is part of the block's key, so a table with another number of lines
    // would address another block.
    flash.WriteBlock(*block, LONG(table.size()) * kWelvarWordsPerLine, kBlockVersion, WelvarEntries(table));
    return true;
}

bool ReadWelvarCalibration(const CHadrel2Flash& flash, LONG crystal, CWelvarCalibrationTable& table) {
    const auto block = WelvarBlock(crystal);
    // The current table serves only as a pattern of entry kinds here; ReadBlock replaces the
    // values.
    std::vector<CFlashEntry> entries = WelvarEntries(table);
    if (!block || !flash.ReadBlock(*block, LONG(table.size()) * kWelvarWordsPerLine, kBlockVersion, entries))
        return false;
    auto entry = entries.begin();
    for (WELVAR_CAL_VALUES& line : table) {
        // The order must mirror WelvarEntries; std::get throws when an entry holds the other kind.
        line.Laserline = std::get<LONG>(*entry++);
        line.Freq1 = std::get<double>(*entry++);
        line.Freq2 = std::get<double>(*entry++);
        line.Power1 = std::get<LONG>(*entry++);
        line.Power2 = std::get<LONG>(*entry++);
        line.Temp = std::get<double>(*entry++);
    }
    return true;
}

} // namespace hadrel2
