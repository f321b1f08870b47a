#pragma once
// One connection between two processes, carrying calls both ways: each side hands the other handles
// to its objects (kept, with a count, until the peer releases them or the connection ends) and calls
// the peer's objects through proxies. Incoming calls run on the GUI thread's queue when the process
// has one, else on the connection's reader thread; a thread waiting for its reply reads the socket
// itself and serves the calls that arrive meanwhile, so that a call may call back.
//
// No peer can stop the process: a frame goes out at once as far as the socket takes it, the rest through
// a queue that the connection's own writer thread empties, so the thread that made a reply never waits
// for the peer to read it. A peer whose queue passes kMaxQueuedOut, or that reads nothing for
// kWriteStall, is disconnected; requests waiting to be served are held up to kMaxQueuedIn, past which
// the peer's frames are left unread until they are. On
// the serving side calls into the peer (its event sinks) wait kCallBackTimeout for their answer, the
// GUI thread serving the other connections meanwhile: a peer that does not answer is disconnected and
// the call fails with RPC_E_DISCONNECTED.

#include "platform/com/ComObject.h"
#include "platform/com/remote/Wire.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
class GuiQueue;
}

namespace platform::com::remote {

using Clock = std::chrono::steady_clock;

class Channel : public std::enable_shared_from_this<Channel> {
public:
    static constexpr size_t kMaxQueuedOut = size_t(64) << 20;
    static constexpr size_t kMaxQueuedIn = size_t(64) << 20;
    static constexpr auto kWriteStall = std::chrono::seconds(30);
    static constexpr auto kCallBackTimeout = std::chrono::seconds(5);

    // What the peer's create request receives (a new reference); null on a side that creates nothing.
    using Provider = std::function<HRESULT(IUnknown** object)>;

    // Takes over the connected socket and starts serving it.
    static std::shared_ptr<Channel> Start(int socket, Provider provider);
    // Answers the first request the peer sends within kRefusalWait with hr and closes the socket: a
    // connection the process cannot serve learns why at once rather than wait without an answer.
    static void Refuse(int socket, HRESULT hr);
    static constexpr auto kRefusalWait = std::chrono::seconds(2);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The peer provider's object as a proxy answering iid.
    HRESULT CreateRemote(REFIID iid, void** result);
    // Ends the connection; the peer's handles are released, calls waiting fail with RPC_E_DISCONNECTED.
    void Close();

    // Every handle of the object (compared by identity) in every connection of this process now answers
    // CO_E_OBJNOTCONNECTED, and the connections' references to it are released.
    static void DisconnectEverywhere(IUnknown* object);

    // For proxies: a request body starts with its kind; Call adds the call id and the length, sends it
    // and gives the reply's payload (after its result code, which is returned).
    enum Kind : BYTE {
        kCreate = 1,
        kQuery,
        kNames,
        kInvoke,
        kFindPoint,
        kAdvise,
        kUnadvise,
        kRelease,
        kReply
    };
    static wire::Writer Request(Kind kind, std::vector<BYTE> storage = {});
    struct Reply {
        Reply() = default;
        Reply(const Reply&) = delete;
        Reply& operator=(const Reply&) = delete;
        // Gives the memory back to the connection for its next frame.
        ~Reply();
        // Shared with the arrays read from it that keep its bytes.
        std::shared_ptr<wire::FrameBytes> body;
        size_t start = 0;
        Channel* owner = nullptr;
        wire::Reader Read() const {
            return body ? wire::Reader(body->data() + start, body->size() - start, body)
                        : wire::Reader(nullptr, 0);
        }
    };
    HRESULT Call(wire::Writer& request, Reply& reply);
    void ReleaseRemote(uint64_t handle);
    void AddUser();
    void DropUser();

    // Reads and writes object references as handles of this connection.
    class Objects;
    Objects& Mapper() { return *m_objects; }

    // Serves one request body as the peer sent it and gives the reply frame (empty when it needs none).
    // The fuzz target drives the reading of requests through here.
    wire::Writer Serve(const BYTE* body, size_t size);

private:
    Channel(int socket, Provider provider);

    void ReadLoop();
    // Reads one frame and files it (a reply for its caller, a request for serving), with the reading
    // turn taken, which it gives back; false when the connection ended. A frame not begun by startBy is
    // left to later (true); one not whole by the deadline ends the connection.
    bool ReadOne(const std::optional<Clock::time_point>& startBy,
                 const std::optional<Clock::time_point>& deadline);
    // On the GUI thread: serves the requests waiting in the process's other connections; false when
    // none were.
    bool ServeOtherConnections();
    void ServePending();
    // Writes the frame as far as the socket takes it at once and leaves the rest, or the whole frame
    // behind others, to the writer thread; the ticket to wait for its writing with, 0 when dropped.
    uint64_t Send(wire::Writer&& frame);
    bool Written(uint64_t ticket) const;
    void WaitWritten(uint64_t ticket);
    void WriteLoop();
    // Writes the frame on from the sent bytes, counting them; without wait, only what the socket takes
    // at once (kPending when that is not all), else stalled when the peer took nothing for kWriteStall.
    enum class Progress { kWritten, kPending, kStalled };
    Progress WriteFrame(wire::Writer& frame, size_t& sent, bool wait);
    // Ends the connection for the peer's fault, told once.
    void Disconnect(const char* why);
    void Closed();

    struct Export {
        CComPtr<IUnknown> object;
        IUnknown* identity = nullptr;
        ULONG references = 0;
        bool disconnected = false;
    };
    // The object of a handle with a reference, or the code its calls answer.
    HRESULT Lookup(uint64_t handle, CComPtr<IUnknown>& object);
    uint64_t ExportObject(IUnknown* object);
    void ReplyCreate(wire::Reader& reader, wire::Writer& reply);
    void ReplyInvoke(wire::Reader& reader, wire::Writer& reply);
    void ReplyConnection(Kind kind, wire::Reader& reader, wire::Writer& reply);

    const int m_socket;
    // Holds the socket for the reader thread, left out while a caller reads it itself: the reply that
    // caller waits for then wakes no other thread.
    int m_watch;
    bool m_watched = true;
    const Provider m_provider;
    std::shared_ptr<GuiQueue> m_queue;
    std::unique_ptr<Objects> m_objects;

    std::mutex m_lock;
    std::condition_variable m_changed;
    // Wakes the writer thread, and only it, when a frame is queued for it or the connection ends.
    std::condition_variable m_writerWake;
    bool m_closed = false;
    uint32_t m_nextCall = 1;
    std::map<uint32_t, wire::FrameBytes> m_replies;
    std::deque<wire::FrameBytes> m_requests;
    size_t m_requestBytes = 0;
    // Frames for the writer thread, and the bytes of those; the one being written is no longer in it.
    // Tickets count the frames queued: those up to queued - waiting are written, but the one in hand.
    std::deque<wire::Writer> m_outgoing;
    size_t m_outgoingBytes = 0;
    // What a sender wrote of the first frame itself before the socket was full.
    size_t m_frontSent = 0;
    uint64_t m_framesQueued = 0;
    uint64_t m_writingTicket = 0;
    // One thread at a time reads from the socket: the reader thread, or a caller waiting for its reply.
    bool m_reading = false;
    // With the lock held: a caller takes the reading turn (and the socket out of the reader thread's
    // watch) and whoever read gives it back.
    void TakeReading();
    void GiveBackReading();
    // The memory of the largest frame received and sent, up to kKeptFrame, for the next one: a large
    // value then does not fault in fresh pages on every call.
    static constexpr size_t kKeptFrame = size_t(16) << 20;
    wire::FrameBytes m_keptReceived;
    std::vector<BYTE> m_keptSent;
    template <class Bytes> static void KeepLarger(Bytes& kept, Bytes& bytes) {
        if (bytes.capacity() <= kKeptFrame && bytes.capacity() > kept.capacity())
            kept = std::move(bytes);
    }
    void KeepReceived(wire::FrameBytes& body) {
        std::lock_guard lock(m_lock);
        KeepLarger(m_keptReceived, body);
    }
    std::thread::id m_servingThread;
    int m_servingDepth = 0;
    size_t m_users = 0;
    uint64_t m_nextHandle = 1;
    std::map<uint64_t, Export> m_exports;
};

// Reads a whole frame body from the socket; false at the end of the connection, for a length above
// wire::kMaxFrame, a body cut short or one not whole by the deadline.
bool ReadFrame(int socket, wire::FrameBytes& body,
               const std::optional<Clock::time_point>& deadline = std::nullopt);

} // namespace platform::com::remote
