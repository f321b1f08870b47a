#include "platform/testing/SimulatedScanHead.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace platform::testing {

namespace {

void PutText(std::vector<uint8_t>& bytes, size_t at, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        bytes[at + i] = uint8_t(i < text.size() ? text[i] : ' ');
}

// One bus; its records chained in the order of the targets, each with 36 bytes of inquiry data.
std::vector<uint8_t> InquiryDataOf(const std::vector<SimulatedScsiTarget>& targets) {
    constexpr size_t kRecordSize = scsi::kInquiryRecordHeader + 36;
    const size_t first = scsi::kBusRecordsOffset + scsi::kBusRecordSize;
    std::vector<uint8_t> bytes(first + targets.size() * kRecordSize, 0);
    bytes[0] = 1;
    bytes[4] = uint8_t(targets.size());
    scsi::SPassThrough::Put32(bytes, 8, targets.empty() ? 0 : uint32_t(first));
    for (size_t i = 0; i < targets.size(); ++i) {
        const size_t at = first + i * kRecordSize;
        bytes[at + 1] = targets[i].target;
        scsi::SPassThrough::Put32(bytes, at + 4, 36);
        scsi::SPassThrough::Put32(bytes, at + 8, i + 1 < targets.size() ? uint32_t(at + kRecordSize) : 0);
        PutText(bytes, at + 12 + 8, targets[i].vendor, 8);
        PutText(bytes, at + 12 + 16, targets[i].product, 16);
        PutText(bytes, at + 12 + 32, targets[i].revision, 4);
    }
    return bytes;
}

} // namespace

struct SimulatedScanHead::State {
    mutable std::mutex lock;
    std::vector<uint8_t> inquiry;
    std::deque<std::pair<std::string, std::string>> script;
    std::function<std::string(const std::string&)> responder;
    std::string pendingReply;
    std::string readData;
    bool fail = false;
    uint8_t status = scsi::kStatusGood;
    std::vector<ScsiRequest> requests;
    std::vector<std::string> lines;

    bool Serve(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
               std::span<uint8_t> data, uint32_t& returned) {
        const std::lock_guard guard(lock);
        if (code == scsi::kRescanBus)
            return true;
        if (code == scsi::kGetInquiryData) {
            returned = uint32_t(std::min(output.size(), inquiry.size()));
            std::copy_n(inquiry.begin(), returned, output.begin());
            return true;
        }
        if (code != scsi::kPassThroughDirect && code != scsi::kPassThrough)
            return false;
        ScsiRequest request{code, scsi::SPassThrough::ReadFrom(input), {}};
        if (fail) {
            requests.push_back(std::move(request));
            return false;
        }
        if (code == scsi::kPassThroughDirect)
            Transfer(request, data);
        requests.push_back(request);
        scsi::SPassThrough answer = request.block;
        answer.scsiStatus = status;
        if (output.size() >= scsi::kBlockSize)
            answer.WriteTo(output);
        returned = uint32_t(std::min(output.size(), scsi::kRequestSize));
        return true;
    }

    void Transfer(ScsiRequest& request, std::span<uint8_t> data) {
        const auto& cdb = request.block.cdb;
        const size_t size = std::min<size_t>(data.size(), request.block.dataTransferLength);
        if (!request.block.dataIn) {
            request.data.assign(data.begin(), data.begin() + ptrdiff_t(size));
            if (cdb[0] == 0x2A && cdb[2] == 0x81) {
                std::string line(request.data.begin(), request.data.end());
                line = line.substr(0, line.find('\0'));
                lines.push_back(line);
                pendingReply.clear();
                if (!script.empty() && script.front().first == line) {
                    pendingReply = script.front().second;
                    script.pop_front();
                } else if (responder) {
                    pendingReply = responder(line);
                }
            }
            return;
        }
        const std::string& source = cdb[2] == 0x70 ? pendingReply : readData;
        const size_t copied = std::min(size, source.size());
        std::copy_n(source.begin(), copied, data.begin());
        request.data.assign(data.begin(), data.begin() + ptrdiff_t(copied));
    }
};

namespace {

class Channel : public DeviceChannel {
public:
    explicit Channel(std::shared_ptr<SimulatedScanHead::State> state) : m_state(std::move(state)) {}

    bool Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                 uint32_t& returned) override {
        return m_state->Serve(code, input, output, {}, returned);
    }
    bool ControlWithData(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                         std::span<uint8_t> data, uint32_t& returned) override {
        return m_state->Serve(code, input, output, data, returned);
    }
    void Cleanup() override {}

private:
    std::shared_ptr<SimulatedScanHead::State> m_state;
};

class Device : public platform::Device {
public:
    explicit Device(std::shared_ptr<SimulatedScanHead::State> state) : m_state(std::move(state)) {}

    std::unique_ptr<DeviceChannel> Open() override { return std::make_unique<Channel>(m_state); }

private:
    std::shared_ptr<SimulatedScanHead::State> m_state;
};

std::shared_ptr<SimulatedScanHead::State> NewState(const std::vector<SimulatedScsiTarget>& targets) {
    auto state = std::make_shared<SimulatedScanHead::State>();
    state->inquiry = InquiryDataOf(targets);
    return state;
}

} // namespace

SimulatedScanHead::SimulatedScanHead(std::string path, std::vector<SimulatedScsiTarget> targets)
    : m_state(NewState(targets)), m_registration(std::move(path), std::make_shared<Device>(m_state)) {}

SimulatedScanHead::~SimulatedScanHead() = default;

void SimulatedScanHead::Expect(std::string line, std::string reply) {
    const std::lock_guard guard(m_state->lock);
    m_state->script.emplace_back(std::move(line), std::move(reply));
}

void SimulatedScanHead::SetResponder(std::function<std::string(const std::string& line)> responder) {
    const std::lock_guard guard(m_state->lock);
    m_state->responder = std::move(responder);
}

void SimulatedScanHead::SetReadData(std::string bytes) {
    const std::lock_guard guard(m_state->lock);
    m_state->readData = std::move(bytes);
}

void SimulatedScanHead::SetInquiryData(std::vector<uint8_t> bytes) {
    const std::lock_guard guard(m_state->lock);
    m_state->inquiry = std::move(bytes);
}

void SimulatedScanHead::FailRequests(bool fail) {
    const std::lock_guard guard(m_state->lock);
    m_state->fail = fail;
}

void SimulatedScanHead::AnswerWithStatus(uint8_t status) {
    const std::lock_guard guard(m_state->lock);
    m_state->status = status;
}

std::vector<ScsiRequest> SimulatedScanHead::Requests() const {
    const std::lock_guard guard(m_state->lock);
    return m_state->requests;
}

std::vector<std::string> SimulatedScanHead::Lines() const {
    const std::lock_guard guard(m_state->lock);
    return m_state->lines;
}

} // namespace platform::testing
