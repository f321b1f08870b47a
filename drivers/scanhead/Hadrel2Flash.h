#pragma once
// The generation-2 Hadrel2 controller's flash: 16-bit words from address 0, organised as a chain of
// blocks, each a header (identity, length in words with the header, version) and its data words. A
// block is identified by (identity, data-word count, version); identity 0xFFFF ends the chain. Block
// data is a list of entries, a 16-bit integer taking one word and a single-precision real two.

#include "drivers/scanhead/Hadrel2CommandChannel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

using CFlashEntry = std::variant<LONG, double>;

class CHadrel2Flash {
public:
    static constexpr uint16_t kEndOfChain = 0xFFFF;
    static constexpr LONG kHeaderWords = 3;

    explicit CHadrel2Flash(const CHadrel2CommandChannel& channel) : m_channel(channel) {}

    uint16_t ReadWord(uint16_t address) const;
    void WriteWord(uint16_t address, LONG value) const;
    double ReadReal(uint16_t address) const;
    void WriteReal(uint16_t address, double value) const;

    // Rewrites the block in place when it exists, else appends it at the end of the chain. A chain that
    // is broken (a length below the header's or one that leaves the flash) is not written into.
    void WriteBlock(uint16_t identity, LONG dataWords, uint16_t version,
                    std::span<const CFlashEntry> entries) const;
    // False when there is no such block; the entries are read by their kinds.
    bool ReadBlock(uint16_t identity, LONG dataWords, uint16_t version, std::span<CFlashEntry> entries) const;
    bool HasBlock(uint16_t identity, LONG dataWords, uint16_t version) const;

    // The controller's own saving and burning of its flash; true when it answers 0.
    bool SaveToFlash() const { return Succeeds(L"FLASHSAVE"); }
    bool Burn0() const { return Succeeds(L"BURN0"); }
    bool Burn2() const { return Succeeds(L"BURN2"); }

private:
    struct SFound {
        bool found = false;
        // The block's address, or where the chain ends.
        uint32_t address = 0;
    };
    // nullopt when the chain breaks before the block or its end.
    std::optional<SFound> Find(uint16_t identity, LONG dataWords, uint16_t version) const;
    void WriteEntries(uint32_t address, LONG dataWords, std::span<const CFlashEntry> entries) const;
    bool Succeeds(const wchar_t* command) const { return m_channel.SendForLong(command, 1) == 0; }
    [[noreturn]] void ThrowBrokenChain(uint32_t address, int line) const;

    const CHadrel2CommandChannel& m_channel;
};
