/*
 * Builds the surroundings of a laser driver test on top of the serial stage fixture: a poll thread
 * on a manual clock and a recorder of state messages go in after the base set-up and come out, in
 * the same order, before the base tear-down. The remaining helpers script the port's dialogue and
 * read back poll registrations, message boxes and the general message list.
 */
#include "drivers/peripherals/tests/SerialLaserFixture.h"

#include "drivers/peripherals/core/LaserStateMessage.h"
#include "foundation/LErrorList.h"
#include "foundation/LMessageManager.h"

namespace peripherals::testing {

LaserStateRecorder::LaserStateRecorder() {
    Subscribe(typeid(TM_HW_LaserStateChanged), kSubscribeDirect);
}

LaserStateRecorder::~LaserStateRecorder() {
    Unsubscribe(typeid(TM_HW_LaserStateChanged));
}

void LaserStateRecorder::OnMessage(CLSubscriptive* message) {
    std::lock_guard lock(m_lock);
    // The cast holds because this is the one type the recorder subscribes to.
    m_received.push_back(static_cast<TM_HW_LaserStateChanged*>(message)->IsReady());
}

std::vector<bool> LaserStateRecorder::Received() const {
    std::lock_guard lock(m_lock);
    return m_received;
}

void LaserStateRecorder::Clear() {
    std::lock_guard lock(m_lock);
    m_received.clear();
}

void SerialLaserTest::SetUp() {
    SerialStageTest::SetUp();
    InstallPollThread(std::make_unique<CPollThread>(pollClock));
    states = std::make_unique<LaserStateRecorder>();
}

void SerialLaserTest::TearDown() {
    // The poller goes before the lasers it may still be polling.
    InstallPollThread(nullptr);
    states.reset();
    SerialStageTest::TearDown();
}

void SerialLaserTest::ExpectLine(const std::string& command, const std::string& reply) {
    // An empty reply stays empty; with the line end added the peer would send a blank line instead
    // of staying silent.
    peer.Expect(command + lineEnd, reply.empty() ? reply : reply + lineEnd);
}

std::vector<int32_t> SerialLaserTest::PollPeriods(const CPollableDevice* device) {
    std::vector<int32_t> periods;
    // A device without a registration under context 1 gives an empty list.
    for (const PollDeviceProps& props : GetPollThread()->GetRegistrations())
        if (props.device == device && props.context == 1)
            periods.push_back(props.period);
    return periods;
}

std::vector<std::wstring> SerialLaserTest::BoxTexts() const {
    std::vector<std::wstring> texts;
    for (const platform::MessageBoxRequest& box : boxes.Shown())
        texts.push_back(box.text);
    return texts;
}

const CLMessageBase* SerialLaserTest::LastGeneralMessage() {
    return CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
}

} // namespace peripherals::testing
