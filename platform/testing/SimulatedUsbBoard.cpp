#include "platform/testing/SimulatedUsbBoard.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace platform::testing {

struct SimulatedUsbBoard::State {
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::string answer;
    std::map<uint8_t, std::string> answers;
    bool hold = false;
    bool refuse = false;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::vector<uint8_t>> data;
    int cancels = 0;
    int waiting = 0;
};

namespace {

class Channel : public DeviceChannel {
public:
    explicit Channel(std::shared_ptr<SimulatedUsbBoard::State> state) : m_state(std::move(state)) {}

    bool Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                 uint32_t& returned) override {
        return Serve(code, input, output, {}, returned);
    }

    bool ControlWithData(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                         std::span<uint8_t> data, uint32_t& returned) override {
        return Serve(code, input, output, data, returned);
    }

    bool Serve(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
               std::span<const uint8_t> data, uint32_t& returned) {
        std::unique_lock guard(m_state->lock);
        if (code != usbboard::kVendorRequest || input.size() != usbboard::kBlockSize || m_closed)
            return false;
        m_state->blocks.emplace_back(input.begin(), input.end());
        m_state->data.emplace_back(data.begin(), data.end());
        if (m_state->refuse)
            return false;
        if (m_state->hold) {
            const unsigned generation = m_generation;
            ++m_state->waiting;
            m_state->changed.wait(guard, [&] { return m_generation != generation || m_closed; });
            --m_state->waiting;
            m_state->changed.notify_all();
            return false;
        }
        const auto own = m_state->answers.find(input[1]);
        const std::string& answer = own == m_state->answers.end() ? m_state->answer : own->second;
        returned = uint32_t(std::min(output.size(), answer.size()));
        std::copy_n(answer.begin(), returned, output.begin());
        return true;
    }

    void Cancel() override {
        const std::lock_guard guard(m_state->lock);
        ++m_state->cancels;
        ++m_generation;
        m_state->changed.notify_all();
    }

    void Cleanup() override {
        const std::lock_guard guard(m_state->lock);
        m_closed = true;
        m_state->changed.notify_all();
    }

private:
    std::shared_ptr<SimulatedUsbBoard::State> m_state;
    // Guarded by the state's lock.
    unsigned m_generation = 0;
    bool m_closed = false;
};

class Device : public platform::Device {
public:
    explicit Device(std::shared_ptr<SimulatedUsbBoard::State> state) : m_state(std::move(state)) {}
    std::unique_ptr<DeviceChannel> Open() override { return std::make_unique<Channel>(m_state); }

private:
    std::shared_ptr<SimulatedUsbBoard::State> m_state;
};

} // namespace

SimulatedUsbBoard::SimulatedUsbBoard()
    : m_state(std::make_shared<State>()),
      m_registration(usbboard::kDevicePath, std::make_shared<Device>(m_state)) {}

SimulatedUsbBoard::~SimulatedUsbBoard() = default;

void SimulatedUsbBoard::SetAnswer(std::string bytes) {
    const std::lock_guard guard(m_state->lock);
    m_state->answer = std::move(bytes);
}

void SimulatedUsbBoard::SetAnswerFor(uint8_t request, std::string bytes) {
    const std::lock_guard guard(m_state->lock);
    m_state->answers[request] = std::move(bytes);
}

void SimulatedUsbBoard::RefuseRequests(bool refuse) {
    const std::lock_guard guard(m_state->lock);
    m_state->refuse = refuse;
}

void SimulatedUsbBoard::HoldRequests(bool hold) {
    const std::lock_guard guard(m_state->lock);
    m_state->hold = hold;
}

std::vector<std::vector<uint8_t>> SimulatedUsbBoard::Blocks() const {
    const std::lock_guard guard(m_state->lock);
    return m_state->blocks;
}

std::vector<std::vector<uint8_t>> SimulatedUsbBoard::SentData() const {
    const std::lock_guard guard(m_state->lock);
    return m_state->data;
}

int SimulatedUsbBoard::Cancels() const {
    const std::lock_guard guard(m_state->lock);
    return m_state->cancels;
}

bool SimulatedUsbBoard::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock guard(m_state->lock);
    return m_state->changed.wait_for(guard, timeout, [&] { return m_state->waiting == 0; });
}

} // namespace platform::testing
