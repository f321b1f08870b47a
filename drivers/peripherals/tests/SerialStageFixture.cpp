/*
 * Lets stage driver tests run their waits without delay: the clock notes a pause and moves its own
 * time on, and the fixture adds the stage message texts to the serial set-up.
 */
#include "drivers/peripherals/tests/SerialStageFixture.h"

#include "drivers/peripherals/tests/StageMessageTexts.h"

#include <algorithm>

namespace peripherals::testing {

// After pauses of 50 and 100 ms, Now() is 150 ms past the start and Pauses() holds 50, 100.
void CountingClock::Pause(std::chrono::milliseconds duration) {
    std::lock_guard lock(m_lock);
    m_pauses.push_back(long(duration.count()));
    m_now += duration;
}

CStageClock::TimePoint CountingClock::Now() const {
    std::lock_guard lock(m_lock);
    return m_now;
}

std::vector<long> CountingClock::Pauses() const {
    std::lock_guard lock(m_lock);
    return m_pauses;
}

size_t CountingClock::Count(long milliseconds) const {
    std::lock_guard lock(m_lock);
    return size_t(std::count(m_pauses.begin(), m_pauses.end(), milliseconds));
}

// Only the list is emptied; the time stays, so deadlines already taken from Now() keep their
// meaning.
void CountingClock::Clear() {
    std::lock_guard lock(m_lock);
    m_pauses.clear();
}

std::vector<BYTE> SerialRecord(DWORD version, const std::vector<BYTE>& serialPart,
                               const std::vector<BYTE>& fields) {
    std::vector<BYTE> record = ArchiveBytes().Dword(version).Get();
    record.insert(record.end(), serialPart.begin(), serialPart.end());
    record.insert(record.end(), fields.begin(), fields.end());
    return record;
}

void SerialStageTest::SetUp() {
    SerialTest::SetUp();
    SetStageMessageTexts();
}

} // namespace peripherals::testing
