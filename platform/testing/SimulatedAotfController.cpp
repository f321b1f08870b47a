#include "platform/testing/SimulatedAotfController.h"

#include "platform/deviceio/AotfControllerDevice.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace platform::testing {

namespace {

struct DeviceState : Device, std::enable_shared_from_this<DeviceState> {
    std::unique_ptr<DeviceChannel> Open() override;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::deque<std::pair<std::string, std::string>> script;
    std::string line;
    std::string written;
    std::deque<char> outgoing;
    bool refuseWrites = false;
    int reads = 0;
    int writes = 0;
    int stops = 0;
    int pendingReads = 0;
    // The read request (by number) that handed out the latest bytes.
    int lastDeliveringRead = 0;
    // Counts stop requests, so that a read knows whether one came while it waited.
    unsigned stopGeneration = 0;
};

using Lock = std::unique_lock<std::mutex>;

class Channel : public DeviceChannel {
public:
    explicit Channel(std::shared_ptr<DeviceState> state) : m_state(std::move(state)) {}

    bool Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                 uint32_t& returned) override {
        Lock lock(m_state->lock);
        if (m_closed)
            return false;
        switch (code) {
        case aotf::kReadRequest:
            return aotf::IsInputWord(input, aotf::kReadInputWord) && Read(lock, output, returned);
        case aotf::kWriteRequest:
            return aotf::IsInputWord(input, aotf::kWriteInputWord) && Write(output, returned);
        case aotf::kStopRequest:
            return aotf::IsInputWord(input, aotf::kStopInputWord) && Stop();
        default:
            return false;
        }
    }

    void Cleanup() override {
        const std::lock_guard guard(m_state->lock);
        m_closed = true;
        m_state->changed.notify_all();
    }

private:
    bool Read(Lock& lock, std::span<uint8_t> output, uint32_t& returned) {
        auto& state = *m_state;
        const int number = ++state.reads;
        const unsigned stopGeneration = state.stopGeneration;
        ++state.pendingReads;
        state.changed.notify_all();
        state.changed.wait(lock, [&] {
            return !state.outgoing.empty() || m_closed || state.stopGeneration != stopGeneration;
        });
        --state.pendingReads;
        if (state.outgoing.empty())
            return false;
        const size_t count = std::min({output.size(), aotf::kLargestReadPiece, state.outgoing.size()});
        std::copy_n(state.outgoing.begin(), count, output.begin());
        state.outgoing.erase(state.outgoing.begin(), state.outgoing.begin() + count);
        state.lastDeliveringRead = number;
        returned = uint32_t(count);
        return true;
    }

    bool Write(std::span<const uint8_t> bytes, uint32_t& returned) {
        auto& state = *m_state;
        ++state.writes;
        if (state.refuseWrites)
            return false;
        for (const uint8_t byte : bytes) {
            state.written += char(byte);
            if (byte != '\r') {
                state.line += char(byte);
                continue;
            }
            if (!state.script.empty() && state.script.front().first == state.line) {
                state.outgoing.insert(state.outgoing.end(), state.script.front().second.begin(),
                                      state.script.front().second.end());
                state.script.pop_front();
                state.changed.notify_all();
            }
            state.line.clear();
        }
        returned = uint32_t(bytes.size());
        return true;
    }

    bool Stop() {
        ++m_state->stops;
        ++m_state->stopGeneration;
        m_state->changed.notify_all();
        return true;
    }

    std::shared_ptr<DeviceState> m_state;
    bool m_closed = false; // guarded by the state's lock
};

std::unique_ptr<DeviceChannel> DeviceState::Open() {
    return std::make_unique<Channel>(shared_from_this());
}

template <typename Field> Field ReadLocked(const DeviceState& state, Field DeviceState::*field) {
    const std::lock_guard guard(state.lock);
    return state.*field;
}

} // namespace

struct SimulatedAotfController::State : DeviceState {};

SimulatedAotfController::SimulatedAotfController(int index)
    : m_state(std::make_shared<State>()), m_registration(aotf::DevicePath(index), m_state) {}

SimulatedAotfController::~SimulatedAotfController() = default;

void SimulatedAotfController::Expect(std::string line, std::string reply) {
    const std::lock_guard guard(m_state->lock);
    m_state->script.emplace_back(std::move(line), std::move(reply));
}

void SimulatedAotfController::Push(std::string_view bytes) {
    const std::lock_guard guard(m_state->lock);
    m_state->outgoing.insert(m_state->outgoing.end(), bytes.begin(), bytes.end());
    m_state->changed.notify_all();
}

void SimulatedAotfController::RefuseWrites(bool refuse) {
    const std::lock_guard guard(m_state->lock);
    m_state->refuseWrites = refuse;
}

std::string SimulatedAotfController::Written() const {
    return ReadLocked(*m_state, &DeviceState::written);
}

int SimulatedAotfController::ReadRequests() const {
    return ReadLocked(*m_state, &DeviceState::reads);
}

int SimulatedAotfController::WriteRequests() const {
    return ReadLocked(*m_state, &DeviceState::writes);
}

int SimulatedAotfController::StopRequests() const {
    return ReadLocked(*m_state, &DeviceState::stops);
}

int SimulatedAotfController::PendingReads() const {
    return ReadLocked(*m_state, &DeviceState::pendingReads);
}

bool SimulatedAotfController::WaitUntilDrained(std::chrono::milliseconds timeout) const {
    Lock lock(m_state->lock);
    const auto& state = *m_state;
    // Reads come one after another from one reader: a read that arrived after the delivering one means
    // the delivered bytes have been taken in.
    return state.changed.wait_for(lock, timeout, [&] {
        return state.outgoing.empty() && state.pendingReads > 0 && state.reads > state.lastDeliveringRead;
    });
}

bool SimulatedAotfController::WaitForPendingRead(std::chrono::milliseconds timeout) const {
    Lock lock(m_state->lock);
    return m_state->changed.wait_for(lock, timeout, [&] { return m_state->pendingReads > 0; });
}

} // namespace platform::testing
