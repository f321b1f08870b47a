/*
 * Talks to a scanner on the SCSI bus through an ASPI library. OpenMedium loads the library,
 * searches the adapters and targets for the scanner and leaves its address in m_nHostAdapter and
 * m_nTarget, which NewCommand puts into the requests that follow. An exchange builds a request
 * with NewCommand, has Run submit it and wait, and passes the status to CheckOutcome, which throws
 * on failure. The library works on a request's memory until it completes, so a request that is
 * still pending after its time is kept in m_abandoned and not freed. Block reads are split:
 * ReadBlock submits, WaitReadBlock collects the result.
 */
#include "drivers/transport/DrvSCSIControllerV1.h"

#include "drivers/transport/TransportText.h"
#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvSCSIControllerV1, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSCSIControllerV1";
constexpr DWORD kArchiveVersion = 4;
constexpr uint8_t kSenseLength = 14;
constexpr LONG kHalfSecondsPerTimeout = 4;

const SScanHeadTransportKind kKind = ScsiTransportKind(L"SCSI Controller V1", kUnit, 15);

CLMessageManager& Messages() {
    return *CLMessageManager::GetInstance();
}

} // namespace

CDrvSCSIControllerV1::CDrvSCSIControllerV1() : CDrvScsiTransport(kKind, L"wnaspi32.dll", kPausingProduct) {}

CDrvSCSIControllerV1::~CDrvSCSIControllerV1() {
    DeInitialize();
}

void CDrvSCSIControllerV1::Serialize(CArchive& archive) {
    SerializeScsiForm(archive, kArchiveVersion, kArchiveVersion, [](DWORD version) { return int(version); });
}

// ---- requests ----

CDrvSCSIControllerV1::RequestPtr CDrvSCSIControllerV1::NewCommand(uint8_t flags, std::span<const uint8_t> cdb,
                                                                  uint8_t* data, uint32_t length) const {
    auto request = std::make_shared<SRequest>();
    uint8_t* block = request->block.data();
    block[aspi::kCode] = aspi::kExecScsiCommand;
    block[aspi::kHostAdapter] = uint8_t(m_nHostAdapter);
    block[aspi::kFlags] = flags;
    block[aspi::kTarget] = uint8_t(m_nTarget);
    aspi::Put32(block, aspi::kDataLength, length);
    block[aspi::kSenseLength] = kSenseLength;
    block[aspi::kCdbLength] = uint8_t(cdb.size());
    std::copy(cdb.begin(), cdb.end(), block + aspi::kCdb);
    request->data = data;
    return request;
}

void CDrvSCSIControllerV1::Submit(SRequest& request) const {
    // The reset has to precede the send: a request may complete at once, and a later reset would
    // wipe out its signal.
    request.event.Reset();
    // The event handle stands in the post-procedure field, where ASPI's event notification expects
    // the event to signal on completion.
    aspi::Put32(request.block.data(), aspi::kPostProcedure, uint32_t(request.event.Handle()));
    m_sendCommand(request.block.data(), request.data);
}

// Returns the final status, with pending meaning that the time ran out. A request that completes
// during the submission is not waited for, and a negative time counts as 0.
uint8_t CDrvSCSIControllerV1::Run(const RequestPtr& request, LONG milliseconds) {
    Submit(*request);
    if (request->Status() == aspi::kPending)
        request->event.Wait(platform::serial::DeadlineAfter(DWORD(std::max<LONG>(milliseconds, 0))));
    // The status is read once, so that the decision to abandon and the value returned agree even
    // if the request completes in between.
    const uint8_t status = request->Status();
    if (status == aspi::kPending)
        Abandon(request);
    return status;
}

void CDrvSCSIControllerV1::Abandon(const RequestPtr& request) {
    // Requests that have completed since the last call are dropped first, so the list does not
    // grow with finished ones. The shared pointer keeps block, event and owned data alive for the
    // library.
    m_abandoned.remove_if([](const RequestPtr& kept) { return kept->Status() != aspi::kPending; });
    m_abandoned.push_back(request);
}

uint32_t CDrvSCSIControllerV1::SendSimple(uint8_t code, uint8_t adapter) {
    // The block lies on the stack, so this is only for requests the library has finished with when
    // the call returns, such as the rescan. The low byte of the result is the status.
    std::array<uint8_t, aspi::kBlockSize> block{};
    block[aspi::kCode] = code;
    block[aspi::kHostAdapter] = adapter;
    return m_sendCommand(block.data(), nullptr) & 0xFF;
}

CLMessageBase* CDrvSCSIControllerV1::AspiError(SRequest& request, uint8_t status, int line) const {
    const uint8_t* block = request.block.data();
    // The adapter status, target status and sense data mean something only when the request
    // completed with an error. For other statuses zeros are reported, so that stale bytes do not
    // mislead.
    const bool details = status == aspi::kCompletedWithError;
    return Messages()
        .AddErrorGeneral(E_PHD_HADREL2_GENERALASPIERROR, kUnit, line)
        ->AddParam(GetName())
        ->AddParamHex(status)
        ->AddParamInt(details ? block[aspi::kHostAdapterStatus] : 0)
        ->AddParamInt(details ? block[aspi::kTargetStatus] : 0)
        ->AddParamInt(details ? block[aspi::kSense + 2] : 0)
        ->AddParamInt(details ? block[aspi::kCdb] : 0);
}

// Separates the outcomes for the exchanges: still pending becomes a time-out error, and a status
// other than complete becomes an ASPI error with the details of the block.
void CDrvSCSIControllerV1::CheckOutcome(const RequestPtr& request, uint8_t status, int line) {
    if (status == aspi::kPending)
        throw CLErrorPtr(Messages().AddErrorGeneral(E_HW_TIMEOUT, kUnit, line)->AppendText(GetName()));
    if (status != aspi::kComplete)
        throw CLErrorPtr(AspiError(*request, status, line));
}

// ---- exchanges ----

void CDrvSCSIControllerV1::SendCommandTimed(const CString& command, CString& reply, LONG timeout) {
    m_core.RunCommand(command, reply, [&] {
        if (command.GetLength() > kMaxCommandLength)
            throw CLErrorPtr(OutOfRangeError(kUnit, __LINE__, GetName(), L"Command", command.GetLength(),
                                             kMaxCommandLength));
        std::vector<BYTE> text = scsi::CommandBytes(command);
        const auto sent = NewCommand(aspi::kFlagsDataOut, scsi::CommandTextCdb(text.size()), nullptr,
                                     uint32_t(text.size()));
        // The length and the command block were taken from the text before this move empties it,
        // and data is set after it, when ownData has its final buffer.
        sent->ownData = std::move(text);
        sent->data = sent->ownData.data();
        CheckOutcome(sent, Run(sent, timeout * 1000), __LINE__);
        PauseIfNeeded();
        const auto answer = NewCommand(aspi::kFlagsDataIn, scsi::ReplyTextCdb(), nullptr, scsi::kReplySize);
        // The buffer starts out zeroed, so a reply shorter than the buffer still ends at a zero.
        answer->ownData.assign(scsi::kReplySize, 0);
        answer->data = answer->ownData.data();
        CheckOutcome(answer, Run(answer, timeout * 1000), __LINE__);
        PauseIfNeeded();
        return TextUpToZero(answer->ownData.data(), answer->ownData.size());
    });
}

void CDrvSCSIControllerV1::WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) {
    m_core.RunBlock(count, [&] {
        // The pauses add up to 5 ms for each chunk and 10 ms more: a block of three chunks spends
        // at least 25 ms sleeping.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A negative count is treated as 0. Each chunk is a request of its own with the full
        // time-out.
        for (const scsi::Chunk& chunk : scsi::ChunksOf(size_t(std::max<LONG>(count, 0)))) {
            const auto request =
                NewCommand(aspi::kFlagsDataOut, scsi::BlockChunkCdb(chunk.position, chunk.length), nullptr,
                           uint32_t(chunk.length));
            // The chunk is copied into the request, so one that is abandoned while pending does
            // not depend on the caller's memory.
            request->ownData.assign(data + chunk.offset, data + chunk.offset + chunk.length);
            request->data = request->ownData.data();
            CheckOutcome(request, Run(request, timeout * 1000), __LINE__);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
}

// Starts a read and returns without waiting; its outcome is reported by WaitReadBlock. The data
// goes directly into the caller's buffer, which must stay valid for as long as the request is
// pending.
void CDrvSCSIControllerV1::ReadBlock(BYTE* buffer, LONG count, LONG block) {
    const std::lock_guard guard(m_core.Lock());
    // Without the library no request can go out.
    CheckInitialized(false);
    // Assigning m_read would free the earlier request, so one that is still pending moves to the
    // abandoned list first.
    if (m_read && m_read->Status() == aspi::kPending)
        Abandon(m_read);
    m_read = NewCommand(aspi::kFlagsDataIn, scsi::DataReadCdb(block, count), buffer,
                        uint32_t(std::max<LONG>(count, 0)));
    Submit(*m_read);
}

void CDrvSCSIControllerV1::WaitReadBlock() {
    // Taking the request out of m_read means each read is reported once: a second call finds
    // nothing and returns at once.
    const RequestPtr read = std::exchange(m_read, nullptr);
    if (!read)
        return;
    if (read->Status() == aspi::kPending)
        read->event.Wait(platform::serial::DeadlineAfter(DWORD(std::max<LONG>(TransferMilliseconds(), 0))));
    const uint8_t status = read->Status();
    if (status == aspi::kComplete)
        return;
    if (status == aspi::kPending) {
        // The wait above runs without the lock. It is taken only for the list of abandoned
        // requests, which ReadBlock changes under the same lock.
        const std::lock_guard guard(m_core.Lock());
        Abandon(read);
    }
    // A read that ran out of time is raised here as an ASPI error with the pending status, not as
    // the time-out error that CheckOutcome uses.
    throw CLErrorPtr(AspiError(*read, status, __LINE__));
}

// ---- opening ----

void CDrvSCSIControllerV1::LoadLibrary() {
    if (m_library)
        return;
    if (m_aspiDllName.IsEmpty())
        throw CLErrorPtr(Messages()
                             .AddErrorGeneral(E_PHD_HADREL2_ASPIDLLNAMEINVALID, kUnit, __LINE__)
                             ->AddParam(GetName()));
    // A plain file of the plug-in folder only; a name with a separator or ".." is refused.
    platform::PluginLoadError error;
    auto library = platform::PluginLibrary::LoadByName(m_aspiDllName.ToUtf8(), error);
    if (!library || !library->Bind("GetASPI32SupportInfo", m_supportInfo) ||
        !library->Bind("SendASPI32Command", m_sendCommand))
        throw CLErrorPtr(Messages()
                             .AddErrorGeneral(E_PHD_HADREL2_ASPIDLLNOTLOADED, kUnit, __LINE__)
                             ->AddParam(GetName())
                             ->AddParam(m_aspiDllName));
    // Stored only once both entry points are bound, so after a failure m_library stays empty and
    // the next call tries again.
    m_library = std::move(library);
}

void CDrvSCSIControllerV1::CountHostAdapters(int& adapters) {
    const uint32_t info = m_supportInfo();
    // The library packs two values into one number: the adapter count in the low byte and the
    // status in the next. 0x0102 means status 1, complete, with two adapters.
    const uint8_t status = uint8_t(info >> 8);
    adapters = int(info & 0xFF);
    if (status == aspi::kComplete) {
        Messages()
            .AddNotify(E_PHD_HADREL2_HOSTADAPTERFOUND, kUnit, __LINE__)
            ->AddParam(GetName())
            ->AddParamInt(adapters);
        return;
    }
    if (status == aspi::kNoHostAdapters)
        throw CLErrorPtr(
            Messages().AddErrorGeneral(E_PHD_HADREL2_NOHOSTADAPTER, kUnit, __LINE__)->AppendText(GetName()));
    SRequest none;
    throw CLErrorPtr(AspiError(none, status, __LINE__));
}

// Searches the adapters in order and stops at the first scanner found. The first pass takes the
// bus as the library knows it; later passes have each adapter rescanned before it is searched. An
// error from an adapter ends the whole search, and not just that adapter's turn.
void CDrvSCSIControllerV1::OpenMedium() {
    LoadLibrary();
    int adapters = 0;
    CountHostAdapters(adapters);
    for (int pass = 0; pass < kSearchPasses; ++pass)
        for (int adapter = 0; adapter < adapters; ++adapter) {
            SRequest none;
            if (pass > 0) {
                Messages().AddNotify(E_PHD_HADREL2_SCSIRESCAN, kUnit, __LINE__)->AddParamInt(adapter);
                if (const uint8_t status = uint8_t(SendSimple(aspi::kRescanPort, uint8_t(adapter)));
                    status != aspi::kComplete)
                    throw CLErrorPtr(AspiError(none, status, __LINE__));
            }
            std::array<uint8_t, aspi::kBlockSize> inquiry{};
            inquiry[aspi::kCode] = aspi::kHostAdapterInquiry;
            inquiry[aspi::kHostAdapter] = uint8_t(adapter);
            const uint8_t status = uint8_t(m_sendCommand(inquiry.data(), nullptr));
            if (status == aspi::kInvalidHostAdapter)
                throw CLErrorPtr(Messages()
                                     .AddErrorGeneral(E_PHD_HADREL2_INVALIDHOSTADAPTER, kUnit, __LINE__)
                                     ->AppendText(GetName()));
            if (status != aspi::kComplete)
                throw CLErrorPtr(AspiError(none, status, __LINE__));
            // Byte 3 of the adapter's unique parameters is taken as the number of targets to try.
            if (ScanTargets(uint8_t(adapter), inquiry[aspi::kUniqueParameters + 3]))
                return;
        }
    throw CLErrorPtr(Messages()
                         .AddErrorGeneral(E_PHD_HADREL2_SCANNERNOTFOUND, kUnit, __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(m_scsiVendor)
                         ->AddParam(m_scsiProduct));
}

// Asks each target twice: a test-unit-ready command, whose six bytes are all zero, shows whether
// something answers, and an inquiry then shows what it is. A target that fails either step is
// passed over. On success the address members and the transfer time-out are set for the scanner.
bool CDrvSCSIControllerV1::ScanTargets(uint8_t adapter, uint8_t targets) {
    int devices = 0;
    const LONG limit = TransferMilliseconds();
    for (uint8_t target = 0; target < targets; ++target) {
        // NewCommand takes the address from these members, so they are set before each target is
        // tried and simply stay in place when it proves to be the scanner.
        m_nHostAdapter = adapter;
        m_nTarget = target;
        const auto ready = NewCommand(aspi::kFlagsDataOut, std::array<uint8_t, 6>{}, nullptr, 0);
        const uint8_t readyStatus = Run(ready, limit);
        // A check condition counts as an answer too: the device is present and only has a
        // condition to report.
        const bool answered = readyStatus == aspi::kComplete ||
                              (readyStatus == aspi::kCompletedWithError &&
                               ready->block[aspi::kTargetStatus] == aspi::kTargetCheckCondition);
        if (!answered) {
            // An empty target is normal and stays silent. For other failures AspiError is called
            // for its message alone; the result is not thrown, so the scan goes on.
            if (readyStatus != aspi::kNoDevice)
                AspiError(*ready, readyStatus, __LINE__);
            continue;
        }
        // 0x12 is the SCSI inquiry command, and the 36 is the length of the standard data it asks
        // for.
        const auto inquiry = NewCommand(aspi::kFlagsInquiry, std::array<uint8_t, 6>{0x12, 0, 0, 0, 36, 0},
                                        nullptr, kInquiryBufferSize);
        inquiry->ownData.assign(kInquiryBufferSize, 0);
        inquiry->data = inquiry->ownData.data();
        const uint8_t inquiryStatus = Run(inquiry, limit);
        if (inquiryStatus != aspi::kComplete) {
            if (inquiryStatus != aspi::kNoDevice)
                Messages()
                    .AddErrorGeneral(E_PHD_HADREL2_INQUIRYERROR, kUnit, __LINE__)
                    ->AddParam(GetName())
                    ->AddParamHex(inquiryStatus)
                    ->AddParamInt(inquiry->block[aspi::kHostAdapterStatus])
                    ->AddParamInt(inquiry->block[aspi::kTargetStatus]);
            continue;
        }
        ++devices;
        const scsi::Identity identity = scsi::IdentityOf(inquiry->ownData.data(), inquiry->ownData.size());
        Messages()
            .AddNotify(E_PHD_HADREL2_SCSIBUSSCAN, kUnit, __LINE__)
            ->AddParamInt(adapter)
            ->AddParamInt(target)
            ->AddParam(identity.vendor)
            ->AddParam(identity.product)
            ->AddParam(identity.revision);
        if (!scsi::IsScanner(identity, m_scsiVendor, m_scsiProduct))
            continue;
        // The revision starts at byte 32 of the standard inquiry data, behind the vendor and
        // product fields.
        m_revision = TextUpToZero(inquiry->ownData.data() + 32, inquiry->ownData.size() - 32);
        SetScannerTimeout();
        // The count covers the devices that answered up to and including the scanner. With a disk
        // at target 0 and the scanner at target 2 it is 2, and the warning appears.
        if (devices > 1) {
            Messages().AddWarning(E_PHD_HADREL2_NOTALONE, kUnit, __LINE__);
            platform::ShowMessageBox(L"Varnok Scanner NOT exclusively on SCSI bus " +
                                         std::to_wstring(adapter),
                                     L"", MB_ICONEXCLAMATION | MB_OK);
        }
        return true;
    }
    // No scanner on this adapter: the address is cleared, so the last target tried is not taken
    // for it.
    m_nHostAdapter = m_nTarget = -1;
    return false;
}

// Needs the scanner's address, so ScanTargets calls it only after a match. The library's answer is
// not looked at, and a failure here does not stop the opening.
void CDrvSCSIControllerV1::SetScannerTimeout() {
    std::array<uint8_t, aspi::kBlockSize> block{};
    block[aspi::kCode] = aspi::kSetTimeouts;
    block[aspi::kHostAdapter] = uint8_t(m_nHostAdapter);
    block[aspi::kFlags] = aspi::kFlagsSet;
    block[aspi::kTarget] = uint8_t(m_nTarget);
    block[aspi::kLun] = 0xFF;
    // ASPI counts in half-seconds: a transfer time-out of 10 gives 4 * 10 = 40, which is 20 s.
    aspi::Put32(block.data(), aspi::kTimeout, uint32_t(kHalfSecondsPerTimeout * GetTransferTimeout()));
    m_sendCommand(block.data(), nullptr);
}

void CDrvSCSIControllerV1::ResetMedium() {
    // Freeing the library ends its thread, so that the requests it held can go.
    m_library.reset();
    m_read.reset();
    m_abandoned.clear();
    // The entry points are not usable once the library is released. Opening again binds them anew,
    // because LoadLibrary finds m_library empty.
    m_supportInfo = nullptr;
    m_sendCommand = nullptr;
    ForgetScanner();
    m_nHostAdapter = -1;
}
