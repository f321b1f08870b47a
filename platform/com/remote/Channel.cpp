/*
 * Carries IDispatch calls, object creation and connection points between two processes over a
 * socket. A call on a RemoteObject becomes a frame that Channel::Call sends and waits on; the peer
 * queues it, ServePending hands it to Serve, and the reply finds its caller by the call id.
 * Objects travel as handles: their owner keeps them in m_exports, the other side holds proxies.
 * Each connection has a reader and a writer thread, but a waiting caller may read and a sender may
 * write by itself. m_lock guards the shared queues and tables and is let go before a request is
 * served.
 */
#include "platform/com/remote/Channel.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/ErrorInfo.h"
#include "platform/gui_queue/GuiQueue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::com::remote {
namespace {

using wire::DecodeError;
using wire::Reader;
using wire::Writer;

constexpr UINT kRemoteCallMessage = WM_USER + 0x7F10;
// Length, kind and call id.
constexpr size_t kHeader = 4 + 1 + 4;
// Requests of one connection served in a row before the GUI thread turns to other work.
constexpr size_t kServedPerTurn = 32;
// How often the GUI thread, waiting for a client's answer, looks for other clients' calls.
constexpr auto kOthersServedEvery = std::chrono::milliseconds(20);
// What a request waiting to be served counts against its connection's bound, beyond its bytes.
constexpr size_t kQueuedRequestOverhead = 64;

// Without the fixed part, many tiny requests would hardly count against kMaxQueuedIn: a body of 5
// bytes counts as 69. ReadOne adds this size and ServePending subtracts the same.
size_t QueuedSize(const wire::FrameBytes& body) {
    return body.size() + kQueuedRequestOverhead;
}
// The tags are meant from the writer's side: the sender's object arrives as a handle to build a
// proxy on, the receiver's as a handle that the receiver gave out itself.
constexpr BYTE kNullObject = 0;
constexpr BYTE kSendersObject = 1;
constexpr BYTE kReceiversObject = 2;

// Answers QueryInterface on a proxy with the proxy itself, so that a proxy passed back is recognised.
constexpr IID IID_RemoteObject = {
    0x6E1A04C2, 0x55B1, 0x4F0E, {0x9C, 0x31, 0x2A, 0x77, 0x3D, 0x0B, 0x8E, 0x14}};

// Interfaces that are no dispatch interfaces: a proxy never answers them, whatever its object does.
constexpr const IID* kNotDispatch[] = {
    &IID_IClassFactory, &IID_IProvideClassInfo, &IID_IProvideClassInfo2, &IID_ISupportErrorInfo,
    &IID_IErrorInfo,    &IID_IEnumVARIANT,      &IID_ITypeInfo,          &IID_IRecordInfo};

// The connections of this process, for CoDisconnectObject. Never destroyed, so that threads still
// ending at exit find it.
struct ChannelTable {
    // Taken before a channel's m_lock where both are needed, as in ServeOtherConnections; the
    // opposite order could deadlock.
    std::mutex lock;
    std::vector<std::weak_ptr<Channel>> channels;
};
ChannelTable& Channels() {
    static auto* table = new ChannelTable;
    return *table;
}

// Fills in the length that Request left open, so it must follow the last write. The length leaves
// out its own four bytes: a bare header of 9 bytes carries 5.
void FinishFrame(Writer& frame) {
    const auto length = uint32_t(frame.Size() - 4);
    std::memcpy(frame.Bytes().data(), &length, 4);
}

// The frame's pieces in order: copied bytes and the blocks between them.
std::vector<iovec> Pieces(Writer& frame) {
    // A block's at is the offset in the copied bytes where it belongs. With 20 copied bytes and
    // one block at 12, the pieces are bytes 0 to 11, the block, and bytes 12 to 19. They point
    // into the frame, which must not change while they are in use.
    std::vector<iovec> pieces;
    BYTE* bytes = frame.Bytes().data();
    size_t copied = 0;
    for (const Writer::Block& block : frame.Blocks()) {
        if (block.at > copied)
            pieces.push_back({bytes + copied, block.at - copied});
        pieces.push_back({const_cast<BYTE*>(block.data), block.size});
        copied = block.at;
    }
    if (frame.Bytes().size() > copied)
        pieces.push_back({bytes + copied, frame.Bytes().size() - copied});
    return pieces;
}

// Blocks until all came; with a deadline, false when it passes first.
bool ReadAll(int socket, void* data, size_t size, const std::optional<Clock::time_point>& deadline) {
    auto* bytes = static_cast<BYTE*>(data);
    while (size > 0) {
        if (deadline) {
            pollfd ready{socket, POLLIN, 0};
            // Rounded up, so that the last fraction of a millisecond is waited out and not spun
            // through. A deadline already past gives 0, since a negative timeout would make poll
            // wait for ever.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            const int polled = poll(&ready, 1, int(std::max<int64_t>(left.count(), 0)));
            if (polled == 0)
                return false;
            if (polled < 0 && errno == EINTR)
                continue;
        }
        const ssize_t got = recv(socket, bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

std::u16string Text(BSTR text) {
    return std::u16string(BstrView(text));
}

BSTR Bstr(const std::u16string& text) {
    return SysAllocStringLen(text.data(), UINT(text.size()));
}

} // namespace

// A peer's object: calls go over the connection; the handle is released with the last reference.
class RemoteObject final : public IDispatch, public IConnectionPointContainer, public IConnectionPoint {
public:
    // Starts with the one reference that its creator owns, and counts as a user of the channel
    // until the final Release.
    RemoteObject(std::shared_ptr<Channel> channel, uint64_t handle)
        : m_channel(std::move(channel)), m_handle(handle) {
        m_channel->AddUser();
    }

    const Channel* Owner() const { return m_channel.get(); }
    uint64_t Handle() const { return m_handle; }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        // Answered without a round trip, and with one pointer for all three, as COM requires of
        // IUnknown for identity. PutObject casts the pointer it gets for IID_RemoteObject straight
        // back to RemoteObject, which relies on IDispatch being the first base.
        if (iid == IID_RemoteObject || iid == IID_IUnknown || iid == IID_IDispatch) {
            AddRef();
            *result = static_cast<IDispatch*>(this);
            return S_OK;
        }
        if (std::any_of(std::begin(kNotDispatch), std::end(kNotDispatch),
                        [&](const IID* other) { return *other == iid; }))
            return E_NOINTERFACE;
        // The peer's object decides. An interface granted beyond the two connection ones is
        // answered with the IDispatch pointer, because its calls can cross only through Invoke.
        Writer request = Start(Channel::kQuery);
        request.PutGuid(iid);
        Channel::Reply reply;
        const HRESULT hr = m_channel->Call(request, reply);
        if (hr != S_OK)
            return FAILED(hr) ? hr : E_NOINTERFACE;
        AddRef();
        if (iid == IID_IConnectionPointContainer)
            *result = static_cast<IConnectionPointContainer*>(this);
        else if (iid == IID_IConnectionPoint)
            *result = static_cast<IConnectionPoint*>(this);
        else
            *result = static_cast<IDispatch*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG count = --m_references;
        if (count == 0) {
            // The release goes out before DropUser, which may shut the connection down if this was
            // the last proxy.
            m_channel->ReleaseRemote(m_handle);
            m_channel->DropUser();
            delete this;
        }
        return count;
    }

    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        if (typeInfo)
            *typeInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const* names, UINT count, LCID, DISPID* dispids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // Neither enumeration crosses processes.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points)
            *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    HRESULT GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override {
        if (connections)
            *connections = nullptr;
        return E_NOTIMPL;
    }

private:
    ~RemoteObject() = default;

    Writer Start(Channel::Kind kind) const {
        Writer request = Channel::Request(kind);
        request.Put<uint64_t>(m_handle);
        return request;
    }

    const std::shared_ptr<Channel> m_channel;
    const uint64_t m_handle;
    std::atomic<ULONG> m_references{1};
};

class Channel::Objects : public wire::ObjectMapper {
public:
    explicit Objects(Channel& channel) : m_channel(channel) {}

    // Writes a tag and, unless the object is null, a handle. A proxy for the peer's object goes
    // back as the peer's own handle, so that the peer gets its real object and not a proxy of a
    // proxy. A proxy of another connection is exported like a local object, and calls on it pass
    // through this process.
    void PutObject(Writer& writer, IUnknown* object) override {
        if (!object) {
            writer.Put<BYTE>(kNullObject);
            return;
        }
        RemoteObject* proxy = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_RemoteObject, reinterpret_cast<void**>(&proxy))) && proxy) {
            const bool ours = proxy->Owner() == &m_channel;
            const uint64_t handle = proxy->Handle();
            static_cast<IDispatch*>(proxy)->Release();
            if (ours) {
                writer.Put<BYTE>(kReceiversObject);
                writer.Put<uint64_t>(handle);
                return;
            }
        }
        writer.Put<BYTE>(kSendersObject);
        writer.Put<uint64_t>(m_channel.ExportObject(object));
    }

    // The caller owns the reference returned. Each proxy made here stands for one reference that
    // ExportObject counted on the other side and gives it back when it goes, so the same handle
    // arriving twice rightly makes two proxies.
    IUnknown* GetObject(Reader& reader) override {
        const auto tag = reader.Get<BYTE>();
        if (tag == kNullObject)
            return nullptr;
        const auto handle = reader.Get<uint64_t>();
        if (tag == kSendersObject)
            return static_cast<IDispatch*>(new RemoteObject(m_channel.shared_from_this(), handle));
        CComPtr<IUnknown> object;
        if (tag != kReceiversObject || FAILED(m_channel.Lookup(handle, object)))
            throw DecodeError(RPC_E_INVALID_OBJECT, "unknown handle");
        return object.Detach();
    }

private:
    Channel& m_channel;
};

HRESULT RemoteObject::GetIDsOfNames(REFIID, const OLECHAR* const* names, UINT count, LCID, DISPID* dispids) {
    if (!names || !dispids)
        return E_POINTER;
    Writer request = Start(Channel::kNames);
    request.Put<UINT>(count);
    for (UINT index = 0; index < count; ++index)
        request.PutString(names[index] ? std::u16string_view(names[index]) : std::u16string_view());
    Channel::Reply reply;
    const HRESULT hr = m_channel->Call(request, reply);
    Reader answer = reply.Read();
    try {
        // Serve sends all the ids even when some names are unknown, so the known ones arrive
        // together with the error. If the request was refused with an HRESULT alone, dispids stays
        // untouched.
        if (answer.Remaining() >= count * sizeof(DISPID))
            for (UINT index = 0; index < count; ++index)
                dispids[index] = answer.Get<DISPID>();
    } catch (const DecodeError& error) {
        return error.hr;
    }
    return hr;
}

// Sends the call and reads back, in the order in which ReplyInvoke writes them, the HRESULT, the
// result, the argument index, the exception and the by-reference values. An HRESULT alone means
// that the request was refused or that its answer could not be put together.
HRESULT RemoteObject::Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* parameters,
                             VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (result)
        VariantInit(result);
    const UINT count = parameters ? parameters->cArgs : 0;
    const UINT named = parameters ? parameters->cNamedArgs : 0;
    if ((count && !parameters->rgvarg) || named > count || (named && !parameters->rgdispidNamedArgs))
        return E_INVALIDARG;
    Writer request = Start(Channel::kInvoke);
    request.Put<DISPID>(member);
    request.Put<WORD>(flags);
    request.Put<UINT>(count);
    request.Put<UINT>(named);
    Channel::Reply reply;
    HRESULT hr = S_OK;
    try {
        for (UINT index = 0; index < named; ++index)
            request.Put<DISPID>(parameters->rgdispidNamedArgs[index]);
        for (UINT index = 0; index < count; ++index)
            wire::PutVariant(request, parameters->rgvarg[index], m_channel->Mapper());
        hr = m_channel->Call(request, reply);
        Reader answer = reply.Read();
        if (answer.Remaining() == 0)
            return hr;
        VARIANT value;
        wire::GetVariant(answer, value, m_channel->Mapper());
        // result takes the value over, and value is merely refilled below; with no place for the
        // result it is freed here.
        if (result)
            *result = value;
        else
            VariantClear(&value);
        const auto badArgument = answer.Get<UINT>();
        if (argumentError &&
            (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND || hr == DISP_E_OVERFLOW))
            *argumentError = badArgument;
        const auto scode = answer.Get<SCODE>();
        const std::u16string source = answer.GetString();
        const std::u16string description = answer.GetString();
        if (exception && hr == DISP_E_EXCEPTION) {
            *exception = EXCEPINFO{};
            exception->scode = scode;
            exception->bstrSource = Bstr(source);
            exception->bstrDescription = Bstr(description);
        }
        const auto written = answer.Get<UINT>();
        for (UINT index = 0; index < written; ++index) {
            const auto position = answer.Get<UINT>();
            wire::GetVariant(answer, value, m_channel->Mapper());
            // The position comes from the peer, so one beyond count finds no argument and its
            // value is dropped.
            VARIANT* reference = position < count ? &parameters->rgvarg[position] : nullptr;
            const auto type = VARTYPE(reference ? reference->vt & ~VT_BYREF : VT_EMPTY);
            // A reference to a VARIANT takes any type. Otherwise a differing type is converted in
            // place: for a VT_BYREF | VT_I4 argument, a VT_I2 of 7 becomes a VT_I4 of 7 before it
            // is stored. What does not fit is freed.
            const bool fits = reference && (reference->vt & VT_BYREF) &&
                              (type == VT_VARIANT || value.vt == type ||
                               SUCCEEDED(VariantChangeType(&value, &value, 0, type)));
            if (fits)
                StoreThroughReference(*reference, value);
            else
                VariantClear(&value);
        }
    } catch (const DecodeError& error) {
        return error.hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return hr;
}

HRESULT RemoteObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (!point)
        return E_POINTER;
    *point = nullptr;
    Writer request = Start(Channel::kFindPoint);
    request.PutGuid(iid);
    Channel::Reply reply;
    HRESULT hr = m_channel->Call(request, reply);
    if (FAILED(hr))
        return hr;
    try {
        Reader answer = reply.Read();
        CComPtr<IUnknown> found;
        found.Attach(m_channel->Mapper().GetObject(answer));
        if (!found)
            return E_UNEXPECTED;
        return found->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(point));
    } catch (const DecodeError& error) {
        return error.hr;
    }
}

HRESULT RemoteObject::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    Writer request = Start(Channel::kAdvise);
    Channel::Reply reply;
    try {
        m_channel->Mapper().PutObject(request, sink);
        const HRESULT hr = m_channel->Call(request, reply);
        Reader answer = reply.Read();
        if (SUCCEEDED(hr))
            *cookie = answer.Get<DWORD>();
        return hr;
    } catch (const DecodeError& error) {
        return error.hr;
    }
}

HRESULT RemoteObject::Unadvise(DWORD cookie) {
    Writer request = Start(Channel::kUnadvise);
    request.Put<DWORD>(cookie);
    Channel::Reply reply;
    return m_channel->Call(request, reply);
}

// ---- Channel ----------------------------------------------------------------------------------------

Channel::Channel(int socket, Provider provider)
    : m_socket(socket), m_watch(epoll_create1(EPOLL_CLOEXEC)), m_provider(std::move(provider)),
      m_queue(GuiQueue::Main()), m_objects(std::make_unique<Objects>(*this)) {
    // The reader thread polls this epoll descriptor and not the socket, so that a caller reading
    // its own reply can silence it. If it cannot be set up, m_watch is -1 and the thread polls the
    // socket itself.
    epoll_event interest{};
    interest.events = EPOLLIN;
    if (m_watch >= 0 && epoll_ctl(m_watch, EPOLL_CTL_ADD, m_socket, &interest) != 0) {
        close(m_watch);
        m_watch = -1;
    }
}

Channel::~Channel() {
    if (m_watch >= 0)
        close(m_watch);
    close(m_socket);
}

// Called with m_lock held when a caller starts to read. An empty event mask keeps arriving data
// from waking the reader thread meanwhile; m_watched spares the system call when nothing would
// change.
void Channel::TakeReading() {
    m_reading = true;
    if (m_watch >= 0 && m_watched) {
        epoll_event interest{};
        epoll_ctl(m_watch, EPOLL_CTL_MOD, m_socket, &interest);
        m_watched = false;
    }
}

// Needs m_lock. m_changed must be notified afterwards, as the reader thread and other callers may
// be waiting for their turn to read.
void Channel::GiveBackReading() {
    m_reading = false;
    if (m_watch >= 0 && !m_watched) {
        epoll_event interest{};
        interest.events = EPOLLIN;
        epoll_ctl(m_watch, EPOLL_CTL_MOD, m_socket, &interest);
        m_watched = true;
    }
}

std::shared_ptr<Channel> Channel::Start(int socket, Provider provider) {
    std::shared_ptr<Channel> channel(new Channel(socket, std::move(provider)));
    {
        ChannelTable& table = Channels();
        std::lock_guard lock(table.lock);
        std::erase_if(table.channels, [](const std::weak_ptr<Channel>& entry) { return entry.expired(); });
        table.channels.push_back(channel);
    }
    // The threads keep the connection until it ends; the last of them to finish destroys it.
    std::thread([channel] { channel->ReadLoop(); }).detach();
    std::thread([channel] { channel->WriteLoop(); }).detach();
    return channel;
}

// Turns a connection away with an answer and not a bare close: reads its first request, replies
// with hr under the same call id and closes the socket. The wait for the request is bounded and
// the reply is sent without blocking. A release or a reply gets no answer, since nobody waits for
// one.
void Channel::Refuse(int socket, HRESULT hr) {
    wire::FrameBytes body;
    if (ReadFrame(socket, body, Clock::now() + kRefusalWait) && body.size() >= kHeader - 4 &&
        body[0] != kReply && body[0] != kRelease) {
        Writer reply = Request(kReply);
        std::memcpy(reply.Bytes().data() + 5, body.data() + 1, 4);
        reply.Put<HRESULT>(hr);
        FinishFrame(reply);
        send(socket, reply.Bytes().data(), reply.Bytes().size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    close(socket);
}

Channel::Reply::~Reply() {
    // The buffer goes back for reuse only when nothing else holds it. owner is a plain pointer, so
    // a Reply must not outlive its channel.
    if (owner && body.use_count() == 1)
        owner->KeepReceived(*body);
}

// Lays out the header with length and call id still 0. FinishFrame fills in the length at offset
// 0, Call or Serve the id at offset 5. A release keeps the id 0, which tells the peer that no
// reply is wanted.
Writer Channel::Request(Kind kind, std::vector<BYTE> storage) {
    Writer request(std::move(storage));
    request.Put<uint32_t>(0);
    request.Put<BYTE>(kind);
    request.Put<uint32_t>(0);
    return request;
}

// Only shuts the socket down; the reader thread sees the end and runs Closed. The descriptor is
// closed by the destructor, when no thread of the channel can still use its number.
void Channel::Close() {
    shutdown(m_socket, SHUT_RDWR);
}

void Channel::AddUser() {
    std::lock_guard lock(m_lock);
    ++m_users;
}

void Channel::DropUser() {
    std::unique_lock lock(m_lock);
    // Without a provider this side is a client, and with its last proxy gone it needs the
    // connection no more. A side with a provider stays until the peer leaves.
    if (--m_users == 0 && !m_provider) {
        lock.unlock();
        Close();
    }
}

// Writes or queues a frame and returns its ticket for WaitWritten; 0 means that the frame was
// dropped. Frames leave in ticket order, so a direct write is allowed only when nothing is queued
// and nobody is writing.
uint64_t Channel::Send(Writer&& frame) {
    FinishFrame(frame);
    const size_t size = frame.Size();
    std::unique_lock lock(m_lock);
    if (m_closed)
        return 0;
    // A peer that reads nothing of its replies gets no more memory than the bound holds.
    if (!m_outgoing.empty() && m_outgoingBytes + size > kMaxQueuedOut) {
        // Disconnect takes m_lock itself. The bound counts only once something is queued, so a
        // single large frame is accepted into an empty queue.
        lock.unlock();
        Disconnect("reads too little of what it is sent");
        return 0;
    }
    const uint64_t ticket = ++m_framesQueued;
    if (!m_outgoing.empty() || m_writingTicket != 0) {
        m_outgoing.push_back(std::move(frame));
        m_outgoingBytes += size;
        lock.unlock();
        m_writerWake.notify_one();
        return ticket;
    }
    // Nothing ahead of it: written here as far as the socket takes it at once, the rest by the writer.
    m_writingTicket = ticket;
    // m_writingTicket now keeps the other threads from writing, so the socket can be used without
    // the lock and no frame lands inside another.
    lock.unlock();
    size_t sent = 0;
    const Progress progress = WriteFrame(frame, sent, false);
    lock.lock();
    m_writingTicket = 0;
    // Closed meanwhile, the rest is dropped with everything else unsent.
    if (progress == Progress::kPending && !m_closed) {
        // Back to the front, ahead of frames queued during the write; m_frontSent tells the writer
        // how much has gone already. The size is added in full, because WriteLoop subtracts it in
        // full.
        m_outgoing.push_front(std::move(frame));
        m_outgoingBytes += size;
        m_frontSent = sent;
    } else {
        KeepLarger(m_keptSent, frame.Bytes());
    }
    const bool forWriter = !m_outgoing.empty();
    lock.unlock();
    m_changed.notify_all();
    if (forWriter)
        m_writerWake.notify_one();
    return ticket;
}

bool Channel::Written(uint64_t ticket) const {
    // The queue holds the newest tickets, so older ones have left it: with 10 frames ticketed and
    // 3 in the queue, 8 to 10 are waiting and 7 and below are done, apart from one being written.
    // Once Closed empties the queue, the dropped frames count as done too.
    return ticket == 0 || (ticket <= m_framesQueued - m_outgoing.size() && ticket != m_writingTicket);
}

void Channel::WaitWritten(uint64_t ticket) {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return Written(ticket); });
}

void Channel::WriteLoop() {
    std::unique_lock lock(m_lock);
    while (true) {
        // While Send writes a frame itself the writer sleeps, even with frames queued behind it;
        // Send wakes it after its own attempt.
        m_writerWake.wait(lock, [this] { return m_closed || (!m_outgoing.empty() && m_writingTicket == 0); });
        if (m_closed)
            return;
        m_writingTicket = m_framesQueued - m_outgoing.size() + 1;
        Writer frame(std::move(m_outgoing.front()));
        m_outgoing.pop_front();
        m_outgoingBytes -= frame.Size();
        size_t sent = std::exchange(m_frontSent, 0);
        lock.unlock();
        const Progress progress = WriteFrame(frame, sent, true);
        lock.lock();
        KeepLarger(m_keptSent, frame.Bytes());
        // Cleared only after the write: a caller in WaitWritten still owns the memory that the
        // frame's blocks point to.
        m_writingTicket = 0;
        m_changed.notify_all();
        lock.unlock();
        if (progress == Progress::kStalled)
            Disconnect("has read nothing for too long");
        // Values a reply kept are released where their calls ran.
        if (frame.KeepsValues() && m_queue)
            m_queue->Post(kRemoteCallMessage, [kept = std::make_shared<Writer>(std::move(frame))] {});
        lock.lock();
    }
}

// Writes the frame from sent onwards and moves sent along. Without wait it gives kPending once the
// socket is full; with wait it gives kStalled when the socket takes nothing for kWriteStall. A
// broken connection counts as written, so that nobody goes on waiting for its frames.
Channel::Progress Channel::WriteFrame(Writer& frame, size_t& sent, bool wait) {
    std::vector<iovec> pieces = Pieces(frame);
    size_t next = 0;
    // Steps past what went, ending inside the piece sent in part.
    const auto skip = [&](size_t bytes) {
        // If 15 bytes went from pieces of 10 and 20, the first piece is passed and the second
        // starts 5 bytes further on with 15 left.
        while (bytes > 0) {
            iovec& piece = pieces[next];
            const size_t taken = std::min(bytes, piece.iov_len);
            piece.iov_base = static_cast<BYTE*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            bytes -= taken;
            if (piece.iov_len == 0)
                ++next;
        }
    };
    skip(sent);
    while (next < pieces.size()) {
        msghdr message{};
        message.msg_iov = pieces.data() + next;
        // sendmsg refuses more than IOV_MAX pieces at once; the loop sends the others in its next
        // rounds.
        message.msg_iovlen = std::min<size_t>(pieces.size() - next, IOV_MAX);
        const ssize_t written = sendmsg(m_socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait)
                return Progress::kPending;
            pollfd ready{m_socket, POLLOUT, 0};
            const int polled = poll(&ready, 1, int(std::chrono::milliseconds(kWriteStall).count()));
            if (polled == 0 || (polled < 0 && errno != EINTR))
                return Progress::kStalled;
            continue;
        }
        // A broken connection: the reader sees its end.
        if (written <= 0) {
            shutdown(m_socket, SHUT_RDWR);
            return Progress::kWritten;
        }
        sent += size_t(written);
        skip(size_t(written));
    }
    return Progress::kWritten;
}

// Sends a request and waits for its reply. Meanwhile the thread may serve the peer's calls, look
// after other connections or read the socket itself. Each of these gives up the lock, so every
// round of the loop looks up the reply and m_closed anew.
HRESULT Channel::Call(Writer& request, Reply& reply) {
    // The peer would end the connection over a frame it may not read.
    if (request.Size() - 4 > wire::kMaxFrame)
        return E_INVALIDARG;
    // A peer this side serves is a client: its objects (event sinks) must answer in time.
    std::optional<Clock::time_point> deadline;
    if (m_provider)
        deadline = Clock::now() + kCallBackTimeout;
    uint32_t id = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_closed)
            return RPC_E_DISCONNECTED;
        id = m_nextCall++;
        // When the counter wraps round, 0 is passed over, because Serve sends no reply to a
        // request with that id.
        if (id == 0)
            id = m_nextCall++;
        // An empty body marks the reply as outstanding; ReadOne fills it in and drops replies
        // without an entry. It is entered before the request is sent, so that even the fastest
        // reply finds it.
        m_replies.emplace(id, wire::FrameBytes());
    }
    std::memcpy(request.Bytes().data() + 5, &id, 4);
    // The request's blocks lie in the caller's values: it returns only once they are written or dropped.
    struct WaitForWriter {
        Channel& channel;
        uint64_t ticket;
        // Runs on every way out. writing is declared before lock and so destroyed after it, which
        // matters because WaitWritten takes m_lock itself.
        ~WaitForWriter() { channel.WaitWritten(ticket); }
    } writing{*this, Send(std::move(request))};
    std::unique_lock lock(m_lock);
    // Only the GUI thread (or any thread where there is none) may serve the peer's calls meanwhile.
    const bool mayServe = !m_queue || m_queue->IsOwnerThread();
    while (true) {
        auto answer = m_replies.find(id);
        if (!answer->second.empty()) {
            wire::FrameBytes body = std::move(answer->second);
            m_replies.erase(answer);
            lock.unlock();
            HRESULT hr = RPC_E_INVALID_DATA;
            // Kind and id take 5 bytes and the HRESULT 4, so start is 9, where the returned values
            // begin. A shorter body gives RPC_E_INVALID_DATA and leaves reply empty.
            if (body.size() >= kHeader - 4 + sizeof(HRESULT)) {
                std::memcpy(&hr, body.data() + kHeader - 4, sizeof hr);
                reply.body = std::make_shared<wire::FrameBytes>(std::move(body));
                reply.start = kHeader - 4 + sizeof hr;
                reply.owner = this;
            }
            return hr;
        }
        if (m_closed) {
            m_replies.erase(answer);
            return RPC_E_DISCONNECTED;
        }
        if (deadline && Clock::now() >= *deadline) {
            m_replies.erase(answer);
            lock.unlock();
            Disconnect("did not answer a call back in time");
            return RPC_E_DISCONNECTED;
        }
        // If the peer calls back before it answers, both sides would wait for each other unless
        // the call is served here. While another thread is serving, the queue is left to that
        // thread.
        if (mayServe && !m_requests.empty() &&
            (m_servingDepth == 0 || m_servingThread == std::this_thread::get_id())) {
            lock.unlock();
            ServePending();
            lock.lock();
            continue;
        }
        // While the GUI thread waits for a client, the other clients' calls go on as between messages:
        // it looks for them every kOthersServedEvery.
        const bool servesOthers = deadline && mayServe && m_queue;
        if (servesOthers) {
            lock.unlock();
            const bool served = ServeOtherConnections();
            lock.lock();
            if (served)
                continue;
        }
        const std::optional<Clock::time_point> wakeUp =
            servesOthers ? std::min(*deadline, Clock::now() + kOthersServedEvery) : deadline;
        // Reading the reply here spares the wake-up of another thread that would hand it over.
        if (!m_reading) {
            // wakeUp bounds only the wait for the frame to begin, deadline the whole frame.
            // ReadOne may bring a request or another call's reply; it files it where it belongs,
            // and this loop goes on.
            TakeReading();
            lock.unlock();
            ReadOne(wakeUp, deadline);
            lock.lock();
            continue;
        }
        if (wakeUp)
            m_changed.wait_until(lock, *wakeUp);
        else
            m_changed.wait(lock);
    }
}

// Collects the connections under the table's lock but serves them after it is released, because a
// served method may need the table itself, for example through DisconnectEverywhere.
bool Channel::ServeOtherConnections() {
    std::vector<std::shared_ptr<Channel>> waiting;
    {
        ChannelTable& table = Channels();
        std::lock_guard lock(table.lock);
        for (const std::weak_ptr<Channel>& entry : table.channels) {
            std::shared_ptr<Channel> channel = entry.lock();
            if (!channel || channel.get() == this || channel->m_queue != m_queue)
                continue;
            std::lock_guard other(channel->m_lock);
            // A connection that is being served already, further up this stack or on another
            // thread, is left out.
            if (!channel->m_requests.empty() && channel->m_servingDepth == 0)
                waiting.push_back(std::move(channel));
        }
    }
    for (const std::shared_ptr<Channel>& channel : waiting)
        channel->ServePending();
    return !waiting.empty();
}

void Channel::ReleaseRemote(uint64_t handle) {
    {
        std::lock_guard lock(m_lock);
        if (m_closed)
            return;
    }
    Writer request = Request(kRelease);
    request.Put<uint64_t>(handle);
    Send(std::move(request));
}

void Channel::ReadLoop() {
    while (true) {
        // Waits for a frame without reading it, so that a caller may read its own reply meanwhile.
        pollfd watched{m_watch >= 0 ? m_watch : m_socket, POLLIN, 0};
        if (poll(&watched, 1, -1) < 0 && errno != EINTR) {
            Closed();
            return;
        }
        std::unique_lock lock(m_lock);
        if (m_closed)
            return;
        // Requests not yet served past the bound: the peer waits until they are.
        if (m_reading || m_requestBytes >= kMaxQueuedIn) {
            // ServePending shrinks the queue and ReadOne gives the reading back; both notify
            // m_changed. The poll then starts over, since a caller may have taken the frame.
            m_changed.wait(lock,
                           [this] { return (!m_reading && m_requestBytes < kMaxQueuedIn) || m_closed; });
            continue;
        }
        // What woke this thread may have been read by a caller since.
        pollfd ready{m_socket, POLLIN, 0};
        // Without this look the thread could take over the reading after a caller has fetched the
        // frame, and then block on an empty socket while callers can no longer read for
        // themselves.
        if (poll(&ready, 1, 0) <= 0)
            continue;
        m_reading = true;
        lock.unlock();
        if (!ReadOne(std::nullopt, std::nullopt))
            return;
        // Without a GUI thread the calls run here.
        if (!m_queue)
            ServePending();
    }
}

// Reads one frame and files it: a reply under its id in m_replies, anything else in m_requests.
// m_reading must already be set by the caller. False means that the connection has ended; a wait
// that runs out at startBy returns true.
bool Channel::ReadOne(const std::optional<Clock::time_point>& startBy,
                      const std::optional<Clock::time_point>& deadline) {
    if (startBy) {
        // Nothing at all by then ends no connection by itself: the caller decides.
        pollfd ready{m_socket, POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*startBy - Clock::now());
        if (poll(&ready, 1, int(std::max<int64_t>(left.count(), 0))) == 0) {
            {
                std::lock_guard lock(m_lock);
                GiveBackReading();
            }
            m_changed.notify_all();
            return true;
        }
    }
    wire::FrameBytes body;
    {
        std::lock_guard lock(m_lock);
        body.swap(m_keptReceived);
    }
    const bool read = ReadFrame(m_socket, body, deadline) && body.size() >= kHeader - 4;
    std::unique_lock lock(m_lock);
    // Given back under the same lock that covers the filing below, so a caller that finds
    // m_reading false also finds its reply if that was the frame read.
    GiveBackReading();
    if (!read) {
        lock.unlock();
        Closed();
        return false;
    }
    const bool request = body[0] != kReply;
    if (!request) {
        uint32_t id = 0;
        std::memcpy(&id, body.data() + 1, 4);
        // A reply nobody waits for is dropped, so that a peer cannot fill the table.
        auto waiting = m_replies.find(id);
        // A reply with the id of a call already answered is dropped too, so the first one stays in
        // place.
        if (waiting != m_replies.end() && waiting->second.empty())
            waiting->second = std::move(body);
    } else {
        m_requestBytes += QueuedSize(body);
        m_requests.push_back(std::move(body));
    }
    lock.unlock();
    m_changed.notify_all();
    if (request && m_queue)
        m_queue->Post(kRemoteCallMessage, [self = shared_from_this()] { self->ServePending(); });
    return true;
}

void Channel::Disconnect(const char* why) {
    {
        std::lock_guard lock(m_lock);
        if (m_closed)
            return;
    }
    std::fprintf(stderr, "[automation] a peer that %s is disconnected\n", why);
    Closed();
}

// Ends the connection from whichever thread notices first, and may run more than once. The
// shutdown wakes threads blocked on the socket and the notifications wake the others; calls still
// waiting then see m_closed and return RPC_E_DISCONNECTED.
void Channel::Closed() {
    shutdown(m_socket, SHUT_RDWR);
    std::vector<CComPtr<IUnknown>> released;
    std::deque<Writer> unsent;
    {
        std::lock_guard lock(m_lock);
        m_closed = true;
        m_requests.clear();
        m_requestBytes = 0;
        unsent.swap(m_outgoing);
        m_outgoingBytes = 0;
        m_frontSent = 0;
        // Moved out here and released later, because a release under m_lock could run an object's
        // destructor, which might come back to this channel.
        for (auto& [handle, entry] : m_exports)
            if (entry.object)
                released.push_back(std::move(entry.object));
        m_exports.clear();
    }
    m_changed.notify_all();
    m_writerWake.notify_one();
    // The objects, and the values of replies never sent, are released where their calls ran.
    auto held = std::make_shared<std::pair<decltype(released), decltype(unsent)>>(std::move(released),
                                                                                  std::move(unsent));
    if (m_queue)
        m_queue->Post(kRemoteCallMessage, [held] {});
}

// Serves requests in the order they came. One thread at a time does so, but it may enter again
// from a Call made while serving; m_servingDepth counts these levels. Another thread returns at
// once and leaves the queue to the one at work.
void Channel::ServePending() {
    std::unique_lock lock(m_lock);
    if (m_servingDepth > 0 && m_servingThread != std::this_thread::get_id())
        return;
    for (size_t served = 0; !m_requests.empty(); ++served) {
        // Other connections get their turn on the GUI thread between batches.
        if (served == kServedPerTurn && m_queue) {
            m_queue->Post(kRemoteCallMessage, [self = shared_from_this()] { self->ServePending(); });
            break;
        }
        wire::FrameBytes body = std::move(m_requests.front());
        m_requests.pop_front();
        // Counted down before the call runs, so that a reader held back by kMaxQueuedIn can go on
        // meanwhile.
        m_requestBytes -= QueuedSize(body);
        m_servingThread = std::this_thread::get_id();
        ++m_servingDepth;
        lock.unlock();
        m_changed.notify_all();
        Writer frame = Serve(body.data(), body.size());
        if (frame.Size() > 0)
            Send(std::move(frame));
        lock.lock();
        KeepLarger(m_keptReceived, body);
        --m_servingDepth;
    }
    lock.unlock();
    m_changed.notify_all();
}

// Tells a handle that is unknown or released from one whose object was disconnected. The caller
// gets a reference of its own, so the object outlives a release that arrives during the call.
HRESULT Channel::Lookup(uint64_t handle, CComPtr<IUnknown>& object) {
    std::lock_guard lock(m_lock);
    const auto entry = m_exports.find(handle);
    if (entry == m_exports.end())
        return RPC_E_INVALID_OBJECT;
    if (entry->second.disconnected)
        return CO_E_OBJNOTCONNECTED;
    object = entry->second.object;
    return S_OK;
}

// Returns the object's existing handle with one more reference, or a new handle. Interface
// pointers of one object can differ, so its IUnknown is compared, which COM keeps the same. The
// entry holds the object, so that address cannot pass to another one meanwhile.
uint64_t Channel::ExportObject(IUnknown* object) {
    // Queried before the lock is taken, since QueryInterface runs the object's own code; declared
    // first, it is also released after the lock.
    CComPtr<IUnknown> identity = CComPtr<IUnknown>::Query(object, IID_IUnknown);
    std::lock_guard lock(m_lock);
    for (auto& [handle, entry] : m_exports) {
        if (!entry.disconnected && entry.identity == identity.Get()) {
            ++entry.references;
            return handle;
        }
    }
    const uint64_t handle = m_nextHandle++;
    m_exports[handle] = Export{CComPtr<IUnknown>(object), identity.Get(), 1, false};
    return handle;
}

void Channel::DisconnectEverywhere(IUnknown* object) {
    CComPtr<IUnknown> identity = CComPtr<IUnknown>::Query(object, IID_IUnknown);
    std::vector<std::shared_ptr<Channel>> channels;
    {
        ChannelTable& table = Channels();
        std::lock_guard lock(table.lock);
        for (const std::weak_ptr<Channel>& entry : table.channels)
            if (std::shared_ptr<Channel> channel = entry.lock())
                channels.push_back(std::move(channel));
    }
    // Declared outside the loop so that the objects are released only when no channel is locked
    // any more.
    std::vector<CComPtr<IUnknown>> released;
    for (const std::shared_ptr<Channel>& channel : channels) {
        std::lock_guard lock(channel->m_lock);
        for (auto& [handle, entry] : channel->m_exports) {
            if (entry.identity == identity.Get() && !entry.disconnected) {
                // The entry stays, marked, so that later calls get CO_E_OBJNOTCONNECTED and the
                // peer's releases still find their handle.
                entry.disconnected = true;
                entry.identity = nullptr;
                released.push_back(std::move(entry.object));
            }
        }
    }
}

HRESULT Channel::CreateRemote(REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    Writer request = Request(kCreate);
    request.PutGuid(iid);
    Channel::Reply reply;
    const HRESULT hr = Call(request, reply);
    if (FAILED(hr))
        return hr;
    try {
        Reader answer = reply.Read();
        CComPtr<IUnknown> object;
        object.Attach(m_objects->GetObject(answer));
        if (!object)
            return E_UNEXPECTED;
        return object->QueryInterface(iid, result);
    } catch (const DecodeError& error) {
        return error.hr;
    }
}

// Decodes one request, runs it and returns the reply, or an empty Writer if none is due: for a
// release, for id 0 and for a body too short for kind and id. Must run without m_lock, which it
// and the methods it calls take themselves. After an error the reply is cut back to its header and
// carries an HRESULT alone.
Writer Channel::Serve(const BYTE* body, size_t size) {
    Reader reader(body, size);
    BYTE kind = 0;
    uint32_t id = 0;
    try {
        kind = reader.Get<BYTE>();
        id = reader.Get<uint32_t>();
    } catch (const DecodeError&) {
        return {};
    }
    std::vector<BYTE> storage;
    if (kind != kRelease) {
        std::lock_guard lock(m_lock);
        storage.swap(m_keptSent);
    }
    Writer reply = Request(kReply, std::move(storage));
    std::memcpy(reply.Bytes().data() + 5, &id, 4);
    const size_t start = reply.Size();
    try {
        switch (kind) {
        case kRelease: {
            const auto handle = reader.Get<uint64_t>();
            // Declared before lock and so destroyed after it: the object is let go with m_lock
            // free.
            CComPtr<IUnknown> released;
            std::lock_guard lock(m_lock);
            auto entry = m_exports.find(handle);
            if (entry != m_exports.end() && --entry->second.references == 0) {
                released = std::move(entry->second.object);
                m_exports.erase(entry);
            }
            return {};
        }
        case kCreate:
            ReplyCreate(reader, reply);
            break;
        case kQuery: {
            CComPtr<IUnknown> object;
            HRESULT hr = Lookup(reader.Get<uint64_t>(), object);
            const GUID iid = reader.GetGuid();
            if (SUCCEEDED(hr)) {
                CComPtr<IUnknown> answer = CComPtr<IUnknown>::Query(object.Get(), iid);
                hr = answer ? S_OK : E_NOINTERFACE;
            }
            reply.Put<HRESULT>(hr);
            break;
        }
        case kNames: {
            CComPtr<IUnknown> object;
            HRESULT hr = Lookup(reader.Get<uint64_t>(), object);
            const auto count = reader.Get<UINT>();
            // Checked before the vectors are made, so that a count the body cannot hold at four
            // bytes a name allocates nothing.
            if (count > reader.Remaining() / 4)
                throw DecodeError(RPC_E_INVALID_DATA);
            reader.Charge(count, sizeof(std::u16string) + sizeof(OLECHAR*) + sizeof(DISPID));
            std::vector<std::u16string> names(count);
            for (std::u16string& name : names)
                name = reader.GetString();
            std::vector<const OLECHAR*> pointers;
            for (const std::u16string& name : names)
                pointers.push_back(name.c_str());
            // A name that is not resolved keeps DISPID_UNKNOWN, since the ids are sent back after
            // an error as well.
            std::vector<DISPID> dispids(count, DISPID_UNKNOWN);
            CComPtr<IDispatch> dispatch = CComPtr<IDispatch>::Query(object.Get(), IID_IDispatch);
            if (SUCCEEDED(hr))
                hr = dispatch ? dispatch->GetIDsOfNames(IID_NULL, pointers.data(), count, LOCALE_USER_DEFAULT,
                                                        dispids.data())
                              : E_NOINTERFACE;
            reply.Put<HRESULT>(hr);
            for (DISPID dispid : dispids)
                reply.Put<DISPID>(dispid);
            break;
        }
        case kInvoke:
            ReplyInvoke(reader, reply);
            break;
        case kFindPoint:
        case kAdvise:
        case kUnadvise:
            ReplyConnection(Kind(kind), reader, reply);
            break;
        default:
            throw DecodeError(RPC_E_INVALID_DATA, "unknown request");
        }
    } catch (const DecodeError& error) {
        reply.Truncate(start);
        reply.Put<HRESULT>(error.hr);
    } catch (const std::bad_alloc&) {
        reply.Truncate(start);
        reply.Put<HRESULT>(E_OUTOFMEMORY);
    }
    if (id == 0)
        return {};
    // ReadFrame refuses an oversized frame, which would end the whole connection at the peer; this
    // way only the one call fails.
    if (reply.Size() - 4 > wire::kMaxFrame) {
        reply.Truncate(start);
        reply.Put<HRESULT>(E_OUTOFMEMORY);
    }
    return reply;
}

void Channel::ReplyCreate(Reader& reader, Writer& reply) {
    const GUID iid = reader.GetGuid();
    CComPtr<IUnknown> object;
    HRESULT hr = m_provider ? m_provider(object.Put()) : CLASS_E_CLASSNOTAVAILABLE;
    // An object without the wanted interface is not exported, and the reference held here goes
    // with this method.
    if (SUCCEEDED(hr) && !CComPtr<IUnknown>::Query(object.Get(), iid))
        hr = E_NOINTERFACE;
    reply.Put<HRESULT>(hr);
    if (SUCCEEDED(hr))
        m_objects->PutObject(reply, object.Get());
}

// Rebuilds the arguments, calls the member and writes what RemoteObject::Invoke reads. The
// arguments are decoded even if the handle was bad, so that proxies made from them give back, when
// cleared, the references that the sender counted.
void Channel::ReplyInvoke(Reader& reader, Writer& reply) {
    CComPtr<IUnknown> object;
    HRESULT hr = Lookup(reader.Get<uint64_t>(), object);
    const auto dispid = reader.Get<DISPID>();
    const auto flags = reader.Get<WORD>();
    const auto count = reader.Get<UINT>();
    const auto named = reader.Get<UINT>();
    // Every argument takes at least its type word.
    if (count > reader.Remaining() / 2 || named > count)
        throw DecodeError(RPC_E_INVALID_DATA, "bad argument count");
    reader.Charge(count, 2 * sizeof(VARIANT) + sizeof(DISPID) + 1);
    std::vector<DISPID> names(named);
    for (DISPID& name : names)
        name = reader.Get<DISPID>();
    // The values as they came (the referenced ones where a member writes), and the arguments the
    // member sees: the by-value ones moved out of storage, the by-reference ones pointing into it.
    struct Arguments {
        std::vector<VARIANT> storage, passed;
        std::vector<bool> byReference;
        ~Arguments() {
            for (size_t index = 0; index < storage.size(); ++index) {
                VariantClear(&storage[index]);
                // A by-reference entry of passed owns nothing; what it points to lies in storage
                // and is cleared there.
                if (!byReference[index])
                    VariantClear(&passed[index]);
            }
        }
    } arguments;
    // Sized once and never again, because entries of passed may point into storage.
    arguments.storage.resize(count);
    arguments.passed.resize(count);
    arguments.byReference.resize(count, false);
    // Done for all before the first is read, because GetVariant can throw halfway and the
    // destructor then clears every element.
    for (UINT index = 0; index < count; ++index) {
        VariantInit(&arguments.storage[index]);
        VariantInit(&arguments.passed[index]);
    }
    for (UINT index = 0; index < count; ++index) {
        VARIANT& value = arguments.storage[index];
        VARIANT& passed = arguments.passed[index];
        const VARTYPE word = wire::GetVariant(reader, value, *m_objects, true);
        if (!(word & VT_BYREF)) {
            // storage is reset after the copy so that the value has one owner and is cleared once.
            passed = value;
            VariantInit(&value);
            continue;
        }
        arguments.byReference[index] = true;
        passed.vt = word;
        if (word == (VT_BYREF | VT_VARIANT)) {
            passed.pvarVal = &value;
        } else if (word == (VT_BYREF | VT_RECORD)) {
            passed.pvRecord = value.pvRecord;
            passed.pRecInfo = value.pRecInfo;
        } else {
            passed.byref = &value.llVal;
        }
    }
    CComPtr<IDispatch> dispatch = CComPtr<IDispatch>::Query(object.Get(), IID_IDispatch);
    if (SUCCEEDED(hr) && !dispatch)
        hr = E_NOINTERFACE;
    if (FAILED(hr)) {
        reply.Put<HRESULT>(hr);
        return;
    }
    DISPPARAMS parameters{count ? arguments.passed.data() : nullptr, named ? names.data() : nullptr, count,
                          named};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argumentError = 0;
    hr = dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, &result, &exception,
                          &argumentError);
    // Frees what the member returned even if writing the reply throws.
    struct Owned {
        VARIANT& result;
        EXCEPINFO& exception;
        ~Owned() {
            VariantClear(&result);
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
        }
    } owned{result, exception};
    reply.Put<HRESULT>(hr);
    wire::PutVariant(reply, result, *m_objects);
    // The frame can point to a value's bytes without copying them, so the reply keeps the value
    // until it is written.
    reply.Keep(result);
    reply.Put<UINT>(argumentError);
    reply.Put<SCODE>(exception.scode);
    reply.PutString(Text(exception.bstrSource));
    reply.PutString(Text(exception.bstrDescription));
    reply.Put<UINT>(UINT(std::count(arguments.byReference.begin(), arguments.byReference.end(), true)));
    // By-value arguments are left out, so each value goes with its index: with arguments 0 and 2
    // by reference, the reply holds the count 2, then 0 and its value, then 2 and its value.
    for (UINT index = 0; index < count; ++index) {
        if (!arguments.byReference[index])
            continue;
        reply.Put<UINT>(index);
        wire::PutVariant(reply, arguments.storage[index], *m_objects);
        reply.Keep(arguments.storage[index]);
    }
}

void Channel::ReplyConnection(Kind kind, Reader& reader, Writer& reply) {
    CComPtr<IUnknown> object;
    HRESULT hr = Lookup(reader.Get<uint64_t>(), object);
    if (kind == kFindPoint) {
        const GUID iid = reader.GetGuid();
        CComPtr<IConnectionPointContainer> container =
            CComPtr<IConnectionPointContainer>::Query(object.Get(), IID_IConnectionPointContainer);
        CComPtr<IConnectionPoint> point;
        if (SUCCEEDED(hr))
            hr = container ? container->FindConnectionPoint(iid, point.Put()) : E_NOINTERFACE;
        reply.Put<HRESULT>(hr);
        if (SUCCEEDED(hr))
            m_objects->PutObject(reply, point.Get());
        return;
    }
    CComPtr<IConnectionPoint> point = CComPtr<IConnectionPoint>::Query(object.Get(), IID_IConnectionPoint);
    if (SUCCEEDED(hr) && !point)
        hr = E_NOINTERFACE;
    if (kind == kAdvise) {
        CComPtr<IUnknown> sink;
        // The sink is read even after a failed lookup: its proxy, once made, gives back the
        // reference that the peer's PutObject counted.
        sink.Attach(m_objects->GetObject(reader));
        DWORD cookie = 0;
        if (SUCCEEDED(hr))
            hr = point->Advise(sink.Get(), &cookie);
        reply.Put<HRESULT>(hr);
        reply.Put<DWORD>(cookie);
        return;
    }
    const auto cookie = reader.Get<DWORD>();
    reply.Put<HRESULT>(SUCCEEDED(hr) ? point->Unadvise(cookie) : hr);
}

// Gives the body without its length. The length is checked before the buffer is resized, so a peer
// can make this side reserve no more than kMaxFrame for a frame. A deadline covers both reads
// together.
bool ReadFrame(int socket, wire::FrameBytes& body, const std::optional<Clock::time_point>& deadline) {
    uint32_t length = 0;
    if (!ReadAll(socket, &length, sizeof length, deadline) || length > wire::kMaxFrame)
        return false;
    body.resize(length);
    return ReadAll(socket, body.data(), length, deadline);
}

} // namespace platform::com::remote
