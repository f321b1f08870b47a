/*
 * Keeps versioned blocks in the controller's flash by reading and writing single words and reals
 * through the command channel. Find walks the chain from address 0 on every call, since nothing is
 * cached, and WriteBlock, ReadBlock and HasBlock all build on its result. Entries are laid out
 * behind the header in list order, and the kind each one holds decides its command and its width.
 * WriteBlock does not itself issue the saving or burning commands.
 */
#include "drivers/scanhead/Hadrel2Flash.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2ControllerV2";
constexpr uint32_t kFlashWords = 0x10000;

LONG WordsOf(const CFlashEntry& entry) {
    // The width follows the alternative held, not the value: a double of 1.0 still takes two
    // words.
    return std::holds_alternative<double>(entry) ? 2 : 1;
}

} // namespace

uint16_t CHadrel2Flash::ReadWord(uint16_t address) const {
    const CString reply = m_channel.Send(CString(platform::Format(L"FLASHrd %d", address)));
    LONG value = 0;
    // A word that cannot be read must not pass as 0: it could end or redirect the chain walk.
    if (platform::Scan(reply.Str(), L"%d", &value) != 1)
        ThrowBrokenChain(address, __LINE__);
    // The cast makes a reply of -1 and one of 65535 the same word, 0xFFFF.
    return uint16_t(value);
}

void CHadrel2Flash::WriteWord(uint16_t address, LONG value) const {
    m_channel.Send(CString(platform::Format(L"FLASHwr %d, %d", address, value)));
}

double CHadrel2Flash::ReadReal(uint16_t address) const {
    const CString reply = m_channel.Send(CString(platform::Format(L"FLASHrdFlt %d", address)));
    double value = 0;
    if (platform::Scan(reply.Str(), L"%lf", &value) != 1)
        ThrowBrokenChain(address, __LINE__);
    // Narrowing to float gives the value at the precision the flash holds: 0.1 becomes about
    // 0.10000000149.
    return double(float(value));
}

void CHadrel2Flash::WriteReal(uint16_t address, double value) const {
    m_channel.Send(CString(platform::Format(L"FLASHwrFlt %d, %f", address, value)));
}

std::optional<CHadrel2Flash::SFound> CHadrel2Flash::Find(uint16_t identity, LONG dataWords,
                                                         uint16_t version) const {
    // Kept in 32 bits because a block may end exactly at 0x10000, which 16 bits would wrap to 0.
    // The loop condition keeps the addresses cast below within 16 bits.
    uint32_t address = 0;
    while (address + kHeaderWords <= kFlashWords) {
        const uint16_t blockIdentity = ReadWord(uint16_t(address));
        if (blockIdentity == kEndOfChain)
            return SFound{false, address};
        const uint16_t length = ReadWord(uint16_t(address + 1));
        const uint16_t blockVersion = ReadWord(uint16_t(address + 2));
        // A length of 0 would keep the walk on the same header for ever, so short lengths count as
        // a broken chain.
        if (length < kHeaderWords || address + length > kFlashWords)
            return std::nullopt;
        // All three header values must agree. Seven data words match only a length of 10; a block
        // with the same identity but another length or version is stepped over, and WriteBlock
        // then appends a further one.
        if (blockIdentity == identity && length == dataWords + kHeaderWords && blockVersion == version)
            return SFound{true, address};
        address += length;
    }
    return std::nullopt;
}

void CHadrel2Flash::WriteEntries(uint32_t address, LONG dataWords,
                                 std::span<const CFlashEntry> entries) const {
    LONG written = 0;
    for (const CFlashEntry& entry : entries) {
        // Stops before the first entry that would cross the block's end. With two data words, an
        // integer followed by a real writes only the integer, as 1+2 exceeds 2.
        if (written + WordsOf(entry) > dataWords)
            break;
        const auto at = uint16_t(address + kHeaderWords + written);
        if (const LONG* integer = std::get_if<LONG>(&entry))
            WriteWord(at, *integer);
        else
            WriteReal(at, std::get<double>(entry));
        written += WordsOf(entry);
    }
}

void CHadrel2Flash::WriteBlock(uint16_t identity, LONG dataWords, uint16_t version,
                               std::span<const CFlashEntry> entries) const {
    const auto found = Find(identity, dataWords, version);
    // Tested before the first write, so a broken chain or a lack of room throws with the flash
    // unchanged. A broken chain is reported with address 0.
    if (!found || (!found->found && found->address + kHeaderWords + dataWords > kFlashWords))
        ThrowBrokenChain(found ? found->address : 0, __LINE__);
    // A new block starts where the end marker stood. An existing one keeps its header, which Find
    // has already matched.
    if (!found->found) {
        WriteWord(uint16_t(found->address), identity);
        WriteWord(uint16_t(found->address + 1), dataWords + kHeaderWords);
        WriteWord(uint16_t(found->address + 2), version);
    }
    WriteEntries(found->address, dataWords, entries);
}

bool CHadrel2Flash::HasBlock(uint16_t identity, LONG dataWords, uint16_t version) const {
    const auto found = Find(identity, dataWords, version);
    // A broken chain answers false, just like a missing block.
    return found && found->found;
}

bool CHadrel2Flash::ReadBlock(uint16_t identity, LONG dataWords, uint16_t version,
                              std::span<CFlashEntry> entries) const {
    const auto found = Find(identity, dataWords, version);
    if (!found || !found->found)
        return false;
    LONG read = 0;
    for (CFlashEntry& entry : entries) {
        if (read + WordsOf(entry) > dataWords)
            break;
        const auto at = uint16_t(found->address + kHeaderWords + read);
        // The caller presets the kind of every entry, and the assignment keeps it, so WordsOf
        // gives the same width afterwards. Integers come back as 0 to 65535. A read that throws
        // leaves the earlier entries already overwritten.
        if (std::holds_alternative<LONG>(entry))
            entry = LONG(ReadWord(at));
        else
            entry = ReadReal(at);
        read += WordsOf(entry);
    }
    return true;
}

void CHadrel2Flash::ThrowBrokenChain(uint32_t address, int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, kUnit, line)
                         ->AddParam(m_channel.OwnerName())
                         ->AddParamInt(LONG(address)));
}
