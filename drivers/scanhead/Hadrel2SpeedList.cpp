/*
 * Asks the controller for its scan speeds index by index, gives those near a known line rate their
 * speed number, then picks the default from the numbers found. Each step needs the one before it
 * finished.
 */
#include "drivers/scanhead/Hadrel2SpeedList.h"

#include "drivers/scanhead/Hadrel2FlashBlocks.h"
#include "platform/classlib/Format.h"

#include <array>
#include <cstdlib>

namespace hadrel2 {
namespace {

constexpr LONG kNearness = 50;
constexpr LONG kResonantNumber = 4;
// The identities of the speeds count from 100.
constexpr LONG kFirstIdentity = 100;

} // namespace

LONG RebuildSpeedList(const CHadrel2CommandChannel& channel, const CHadrel2Flash& flash, LONG scanHeadKind,
                      CDiscreteSpeedArray& speeds) {
    LONG count = std::max<LONG>(channel.SendForLong(L"GFreq -2", 0), 0);
    if (scanHeadKind == kHighSpeedHeadKind && count >= 5) {
        const auto block = XBlankingBlock(1400);
        if (!flash.HasBlock(*block, kXBlankingWords, kBlockVersion)) {
            // One less in the count leaves out the last index: with 5 speeds offered, only 0 to 3
            // are asked for below.
            --count;
            channel.Send(L"sethighspeed 0");
        }
    }
    speeds.assign(size_t(count), CDiscreteSpeed());
    for (LONG index = 0; index < count; ++index) {
        const LONG speed = channel.SendForLong(CString(platform::Format(L"GFreq %d", index)), 0);
        speeds[size_t(index)] = {speed, double(speed), CString(platform::Format(L"%4d Hz", speed)), 0,
                                 kFirstIdentity + index};
    }
    static constexpr std::array<LONG, 5> kNumbered = {220, 400, 950, 4000, 8000};
    // The first speed in list order within 50 of a target takes its number: an id of 930 is 20
    // away from 950 and becomes 3. Targets lie at least 180 apart, so no speed fits two.
    for (size_t number = 1; number <= kNumbered.size(); ++number)
        for (CDiscreteSpeed& speed : speeds)
            if (std::abs(speed.id - kNumbered[number - 1]) <= kNearness) {
                speed.scanSpeedCode = LONG(number);
                if (LONG(number) == kResonantNumber)
                    speed.value = channel.SendForDouble(L"GGalvoFreq 0", speed.value);
                break;
            }
    const auto has = [&](LONG number) { return FindScanSpeedCode(speeds, number) >= 0; };
    // 4000 goes before 8000 when both are present; 400 is answered even for an empty list.
    return has(kResonantNumber) ? 4000 : has(5) ? 8000 : 400;
}

} // namespace hadrel2
