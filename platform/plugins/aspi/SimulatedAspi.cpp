// The ASPI library stand-in: host adapters with devices on their targets, one of them possibly the scan
// head, which answers the scan head's command set (command texts, replies, data blocks and reads).
// SCSI commands complete in order on the library's own thread.

#include "platform/plugins/AspiInterface.h"
#include "platform/plugins/aspi/SimulatedAspiControl.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Two groups of exported C functions forward to one shared Library object. The setup calls build
// adapters, devices, a reply script and read data; a request then arrives through Send, which logs
// it and either answers at once or queues it for the worker thread. The worker takes queued
// requests first in, first out, writes the result into the caller's block and signals the event
// named there. One mutex guards this state on both sides. An adapter has to be added before its
// devices, and replies in the order in which their commands will come.
#define ASPI_EXPORT __attribute__((visibility("default")))

namespace {

struct Device {
    std::string inquiry;
    bool checkCondition = false;
};

struct Adapter {
    uint8_t targets = 8;
    std::map<uint8_t, Device> devices;
};

struct Request {
    std::vector<uint8_t> block;
    std::vector<uint8_t> data;
};

// A text padded with blanks to its field width.
std::string Padded(const char* text, size_t width) {
    // A null text gives an all-blank field and a long one is cut: at width 4, "AB" becomes "AB"
    // and two blanks, "ABCDEF" becomes "ABCD".
    std::string field(text ? text : "");
    field.resize(width, ' ');
    return field.substr(0, width);
}

class Library {
public:
    // The flag is set under the lock so the worker cannot miss it between its test and its sleep.
    // The lock is released before the join because the worker needs it to wake and return.
    // Requests still queued are not run.
    ~Library() {
        {
            const std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_work.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Reset() {
        const std::lock_guard guard(m_lock);
        m_adapters.clear();
        m_script.clear();
        m_reply.clear();
        m_readData.clear();
        m_requests.clear();
        m_failStatus = m_failTargetStatus = 0;
    }

    uint32_t SupportInfo() {
        const std::lock_guard guard(m_lock);
        if (m_adapters.empty())
            return uint32_t(aspi::kNoHostAdapters) << 8;
        // The count fills the low byte and the status the byte above it, so two adapters give the
        // status shifted left by 8, plus 2.
        return uint32_t(aspi::kComplete) << 8 | uint32_t(m_adapters.size());
    }

    uint32_t Send(uint8_t* block, uint8_t* data) {
        std::unique_lock guard(m_lock);
        // Logged before a status is stored, so the copy shows the block as the caller passed it.
        Record(block, data);
        const uint8_t code = block[aspi::kCode];
        if (code != aspi::kExecScsiCommand) {
            const uint8_t status = Immediate(block);
            aspi::StoreStatus(block, status);
            return status;
        }
        // Stored while the lock keeps the worker out, so pending cannot overwrite a final status.
        // The queue holds bare pointers: block and data must stay alive until the status is no
        // longer pending.
        aspi::StoreStatus(block, aspi::kPending);
        m_queue.push_back({block, data});
        // The first SCSI command starts the thread, which then waits for the lock until this call
        // lets go of it.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Complete(); });
        m_work.notify_all();
        return aspi::kPending;
    }

    int AddAdapter(uint8_t targets) {
        const std::lock_guard guard(m_lock);
        m_adapters.push_back({targets, {}});
        // The number is the index that requests carry in their host adapter byte, starting at 0.
        return int(m_adapters.size()) - 1;
    }

    void AddDevice(int adapter, uint8_t target, const char* vendor, const char* product, const char* revision,
                   bool checkCondition) {
        const std::lock_guard guard(m_lock);
        // Standard SCSI inquiry layout: 8 header bytes, zero here, then vendor at 8, product at 16
        // and revision at 32, 36 bytes in all.
        std::string inquiry(8, '\0');
        inquiry += Padded(vendor, 8) + Padded(product, 16) + Padded(revision, 4);
        // An adapter number that was not handed out makes at() throw; a second device on the same
        // target replaces the first.
        m_adapters.at(size_t(adapter)).devices[target] = {inquiry, checkCondition};
    }

    void Expect(const char* line, const char* reply) {
        const std::lock_guard guard(m_lock);
        m_script.emplace_back(line, reply);
    }

    void SetReadData(const uint8_t* data, uint32_t size) {
        const std::lock_guard guard(m_lock);
        m_readData.assign(data, data + size);
    }

    void FailCommands(uint8_t status, uint8_t targetStatus) {
        const std::lock_guard guard(m_lock);
        m_failStatus = status;
        m_failTargetStatus = targetStatus;
    }

    uint32_t RequestCount() {
        const std::lock_guard guard(m_lock);
        return uint32_t(m_requests.size());
    }

    uint32_t RequestAt(uint32_t index, uint8_t* block, uint8_t* data, uint32_t capacity) {
        const std::lock_guard guard(m_lock);
        if (index >= m_requests.size())
            return 0;
        const Request& request = m_requests[index];
        std::copy(request.block.begin(), request.block.end(), block);
        // At most capacity bytes are copied and counted. A result of 0 can also mean a request
        // that sent no data.
        const uint32_t size = std::min<uint32_t>(capacity, uint32_t(request.data.size()));
        std::copy_n(request.data.begin(), size, data);
        return size;
    }

private:
    // The pointer leads into m_adapters, so it holds only while the lock does: adding an adapter
    // may move the elements.
    const Adapter* AdapterOf(const uint8_t* block) const {
        const size_t number = block[aspi::kHostAdapter];
        return number < m_adapters.size() ? &m_adapters[number] : nullptr;
    }

    static bool SendsData(const uint8_t* block) {
        // Of the two direction bits, 0x10 alone means host to target; reads (0x08) and commands
        // without a transfer are logged without data.
        return block[aspi::kCode] == aspi::kExecScsiCommand && (block[aspi::kFlags] & 0x18) == 0x10;
    }

    void Record(const uint8_t* block, const uint8_t* data) {
        Request request{{block, block + aspi::kBlockSize}, {}};
        if (SendsData(block) && data)
            request.data.assign(data, data + aspi::Get32(block, aspi::kDataLength));
        m_requests.push_back(std::move(request));
    }

    uint8_t Immediate(uint8_t* block) {
        const Adapter* adapter = AdapterOf(block);
        if (!adapter)
            return aspi::kInvalidHostAdapter;
        if (block[aspi::kCode] == aspi::kHostAdapterInquiry) {
            // The inquiry answers into the caller's block. Other immediate codes change nothing
            // but the status and succeed if the adapter exists.
            block[aspi::kAdapterCount] = uint8_t(m_adapters.size());
            block[aspi::kUniqueParameters + 3] = adapter->targets;
        }
        return aspi::kComplete;
    }

    void Complete() {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_work.wait(guard, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            const auto [block, data] = m_queue.front();
            m_queue.pop_front();
            const uint8_t status = Execute(block, data);
            // Fetched before the status is stored, since a caller polling the status may reuse the
            // block once it changes. The event is written last, so a woken waiter finds the final
            // status; 0 means no event.
            const int event = int(aspi::Get32(block, aspi::kPostProcedure));
            aspi::StoreStatus(block, status);
            const uint64_t one = 1;
            if (event > 0 && write(event, &one, sizeof one) < 0) {
                // The caller gave up on the request and closed its event.
            }
        }
    }

    uint8_t Execute(uint8_t* block, uint8_t* data) {
        const Adapter* adapter = AdapterOf(block);
        if (!adapter)
            return aspi::kInvalidHostAdapter;
        const auto device = adapter->devices.find(block[aspi::kTarget]);
        if (device == adapter->devices.end())
            return aspi::kNoDevice;
        const uint8_t* cdb = block + aspi::kCdb;
        const uint32_t length = aspi::Get32(block, aspi::kDataLength);
        if (cdb[0] == 0x00) {
            if (!device->second.checkCondition)
                return aspi::kComplete;
            // The answer to TEST UNIT READY (0x00): sense byte 2 holds the sense key, and 6 is
            // unit attention.
            block[aspi::kTargetStatus] = aspi::kTargetCheckCondition;
            block[aspi::kSense + 2] = 6;
            return aspi::kCompletedWithError;
        }
        if (cdb[0] == 0x12) {
            std::copy_n(device->second.inquiry.begin(),
                        std::min<size_t>(length, device->second.inquiry.size()), data);
            return aspi::kComplete;
        }
        // Tested after TEST UNIT READY and INQUIRY, so devices can still be found while the other
        // commands fail.
        if (m_failStatus) {
            block[aspi::kTargetStatus] = m_failTargetStatus;
            return m_failStatus;
        }
        if (cdb[0] == 0x2A && cdb[2] == 0x81) {
            // The text ends at the first zero byte or at the transfer length, whichever comes
            // first.
            const std::string line(reinterpret_cast<const char*>(data),
                                   strnlen(reinterpret_cast<const char*>(data), length));
            m_reply.clear();
            // Just the front entry can match. With A and B scripted, sending B first leaves an
            // empty reply and A still at the front.
            if (!m_script.empty() && m_script.front().first == line) {
                m_reply = m_script.front().second;
                m_script.pop_front();
            }
        } else if (cdb[0] == 0x28) {
            // The reply is not used up by reading and stays until the next command text. A source
            // shorter than the transfer leaves the rest of the buffer untouched.
            const std::string& source = cdb[2] == 0x70 ? m_reply : m_readData;
            std::copy_n(source.begin(), std::min<size_t>(length, source.size()), data);
        }
        return aspi::kComplete;
    }

    std::mutex m_lock;
    std::condition_variable m_work;
    std::vector<Adapter> m_adapters;
    std::deque<std::pair<std::string, std::string>> m_script;
    std::string m_reply;
    std::string m_readData;
    std::vector<Request> m_requests;
    std::deque<std::pair<uint8_t*, uint8_t*>> m_queue;
    uint8_t m_failStatus = 0, m_failTargetStatus = 0;
    bool m_stop = false;
    std::thread m_thread;
};

Library& Instance() {
    // Built on first use; its destructor stops and joins the worker.
    static Library library;
    return library;
}

} // namespace

extern "C" {

ASPI_EXPORT uint32_t GetASPI32SupportInfo() {
    return Instance().SupportInfo();
}
ASPI_EXPORT uint32_t SendASPI32Command(uint8_t* block, uint8_t* data) {
    return Instance().Send(block, data);
}

ASPI_EXPORT void AspiSimReset() {
    Instance().Reset();
}
ASPI_EXPORT int AspiSimAddAdapter(uint8_t targets) {
    return Instance().AddAdapter(targets);
}
ASPI_EXPORT void AspiSimAddDevice(int adapter, uint8_t target, const char* vendor, const char* product,
                                  const char* revision, int checkCondition) {
    Instance().AddDevice(adapter, target, vendor, product, revision, checkCondition != 0);
}
ASPI_EXPORT void AspiSimExpect(const char* line, const char* reply) {
    Instance().Expect(line, reply);
}
ASPI_EXPORT void AspiSimSetReadData(const uint8_t* data, uint32_t size) {
    Instance().SetReadData(data, size);
}
ASPI_EXPORT void AspiSimFailCommands(uint8_t status, uint8_t targetStatus) {
    Instance().FailCommands(status, targetStatus);
}
ASPI_EXPORT uint32_t AspiSimRequestCount() {
    return Instance().RequestCount();
}
ASPI_EXPORT uint32_t AspiSimRequest(uint32_t index, uint8_t* block, uint8_t* data, uint32_t capacity) {
    return Instance().RequestAt(index, block, data, capacity);
}
}
