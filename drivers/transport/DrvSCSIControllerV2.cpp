/*
 * Talks to the scan head through control calls on one device handle, m_handle. OpenMedium walks
 * the device names and Probe judges from the inquiry data whether the open one leads to the
 * scanner; the handle that search leaves open carries the later transfers, so it has to come
 * first. Writes, commands and reads build a command block and hand it to Request, which wraps it
 * for the kernel, checks the outcome and throws on failure. Writes and commands run inside m_core,
 * while a read takes m_core's lock itself.
 */
#include "drivers/transport/DrvSCSIControllerV2.h"

#include "drivers/transport/TransportText.h"
#include "foundation/LMessageManager.h"
#include "platform/deviceio/ScsiPassThrough.h"

#include <array>

IMPLEMENT_SERIAL(CDrvSCSIControllerV2, CPhysicalDevice, 1)

namespace ps = platform::scsi;

namespace {

constexpr const wchar_t* kUnit = L"DrvSCSIControllerV2";

const SScanHeadTransportKind kKind = ScsiTransportKind(L"SCSI Controller V2", kUnit, 120);

CLMessageManager& Messages() {
    return *CLMessageManager::GetInstance();
}

// The wake-up requests carry their data inside the request buffer, after the block.
constexpr size_t kWakeBufferSize = 592;
// Leaves 592 - 80 = 512 bytes of the buffer for data.
constexpr uint32_t kWakeDataOffset = 80;

} // namespace

CDrvSCSIControllerV2::CDrvSCSIControllerV2() : CDrvScsiTransport(kKind, L"SPTI", CString()) {}

// Called here because virtual calls made from a base destructor would no longer reach this class's
// overrides, and m_handle would already be gone.
CDrvSCSIControllerV2::~CDrvSCSIControllerV2() {
    DeInitialize();
}

void CDrvSCSIControllerV2::Serialize(CArchive& archive) {
    SerializeScsiForm(archive, 0, 0, [](DWORD) { return 4; });
}

// ---- requests ----

void CDrvSCSIControllerV2::Request(const scsi::Cdb& cdb, bool dataIn, std::span<BYTE> data, LONG timeout) {
    ps::SPassThrough request;
    request.targetId = BYTE(m_nTarget);
    request.cdbLength = BYTE(cdb.size());
    request.senseInfoLength = ps::kSenseSize;
    request.dataIn = dataIn ? 1 : 0;
    request.dataTransferLength = uint32_t(data.size());
    // The pass-through counts this in seconds, so timeouts are handed through Request without
    // conversion.
    request.timeOutValue = uint32_t(timeout);
    request.senseInfoOffset = ps::kSenseOffset;
    std::copy(cdb.begin(), cdb.end(), request.cdb.begin());
    std::array<BYTE, ps::kRequestSize> block{};
    request.WriteTo(block);
    // The call writes its answer into block, so the request goes in as a separate copy.
    const std::array<BYTE, ps::kRequestSize> input = block;
    uint32_t returned = 0;
    const bool done = m_handle.Control(ps::kPassThroughDirect, input, block, data, returned);
    const BYTE status = ps::SPassThrough::ReadFrom(block).scsiStatus;
    // Two separate outcomes: the control call can succeed although the device answered with a bad
    // SCSI status. Only in that case is there a status worth adding to the error.
    if (done && status == ps::kStatusGood)
        return;
    CLMessageBase* error = Messages().AddErrorGeneral(E_HW_TIMEOUT, kUnit, __LINE__)->AppendText(GetName());
    if (done)
        error->AppendText(L"SCSI status")->AppendInt(status);
    throw CLErrorPtr(error);
}

// Sends the block chunk by chunk, each as its own request with the full timeout. The pauses set a
// floor on the duration: three chunks take at least 1 + 3 * 5 + 1 = 17 ms. A failing chunk throws
// out of the loop, so the chunks after it are not sent.
void CDrvSCSIControllerV2::WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) {
    m_core.RunBlock(count, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const scsi::Chunk& chunk : scsi::ChunksOf(size_t(std::max<LONG>(count, 0)))) {
            // The request only reads the data it is given.
            Request(scsi::BlockChunkCdb(chunk.position, chunk.length), false,
                    {const_cast<BYTE*>(data) + chunk.offset, chunk.length}, timeout);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// A command is two requests, the text out and then a fixed-size reply in, and both get the full
// timeout. The length is checked before anything is sent, so a command that is too long leaves the
// device untouched.
void CDrvSCSIControllerV2::SendCommandTimed(const CString& command, CString& reply, LONG timeout) {
    m_core.RunCommand(command, reply, [&] {
        if (command.GetLength() > scsi::kMaxCommandLength)
            throw CLErrorPtr(OutOfRangeError(kUnit, __LINE__, GetName(), L"Command", command.GetLength(),
                                             scsi::kMaxCommandLength));
        std::vector<BYTE> text = scsi::CommandBytes(command);
        Request(scsi::CommandTextCdb(text.size()), false, text, timeout);
        PauseIfNeeded();
        std::array<BYTE, scsi::kReplySize> answer{};
        Request(scsi::ReplyTextCdb(), true, answer, timeout);
        PauseIfNeeded();
        return TextUpToZero(answer.data(), answer.size());
    });
}

// Returns only when the data is in the buffer, which is why WaitReadBlock has nothing to do. The
// lock is held for the whole request and released when it throws. The clamp keeps a negative count
// from becoming a huge buffer size.
void CDrvSCSIControllerV2::ReadBlock(BYTE* buffer, LONG count, LONG block) {
    const std::lock_guard guard(m_core.Lock());
    Request(scsi::DataReadCdb(block, count), true, {buffer, size_t(std::max<LONG>(count, 0))},
            GetTransferTimeout());
}

// ---- finding the scanner ----

bool CDrvSCSIControllerV2::OpenCandidate(const std::string& path) {
    if (!m_handle.Open(path))
        return false;
    uint32_t returned = 0;
    if (m_handle.Control(ps::kRescanBus, {}, {}, returned))
        return true;
    m_handle.Close();
    return false;
}

// Both searches end at the first name that OpenCandidate refuses: if device 0 opens and device 1
// does not, 2 and 3 are not tried. A handle that fails the probe is closed before the next name,
// so none stays open when the search throws.
void CDrvSCSIControllerV2::OpenMedium() {
    for (int n = 0; n < kScannerDevices && OpenCandidate(ps::ScannerPath(n)); ++n) {
        if (Probe())
            return;
        m_handle.Close();
    }
    // Each pass starts again at adapter 0, which gives an adapter that was refused or showed no
    // scanner a second chance. m_nTarget changes only on a match here; a scanner device found
    // above leaves it as it was.
    for (int pass = 0; pass < kAdapterPasses; ++pass)
        for (int n = 0; n < kAdapters && OpenCandidate(ps::AdapterPath(n)); ++n) {
            if (Probe()) {
                m_nTarget = kAdapterTarget;
                return;
            }
            m_handle.Close();
        }
    throw CLErrorPtr(Messages()
                         .AddErrorGeneral(E_PHD_HADREL2_SCANNERNOTFOUND, kUnit, __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(m_scsiVendor)
                         ->AddParam(m_scsiProduct));
}

// Walks the returned buffer: byte 0 is the bus count, each bus record holds at +4 the offset of
// its first inquiry record, and each inquiry record holds its data length at +4 and the next
// record's offset at +8. Offset 0 ends a chain.
bool CDrvSCSIControllerV2::Probe() {
    std::array<BYTE, kInquiryBufferSize> buffer{};
    uint32_t returned = 0;
    if (!m_handle.Control(ps::kGetInquiryData, {}, buffer, returned))
        return false;
    // Offsets and counts come from the adapter: each record must lie inside what it returned.
    const size_t size = std::min<size_t>(returned, buffer.size());
    const auto word = [&](size_t at) { return ps::SPassThrough::Get32(buffer, at); };
    bool found = false;
    for (size_t bus = 0; size > 0 && bus < buffer[0]; ++bus) {
        const size_t record = ps::kBusRecordsOffset + bus * ps::kBusRecordSize;
        if (record + ps::kBusRecordSize > size)
            break;
        size_t offset = word(record + 4);
        // The step limit also ends a chain whose offsets lead back to an earlier record.
        for (int walked = 0; offset != 0 && walked < kMaxChainRecords; ++walked) {
            if (offset + ps::kInquiryRecordHeader > size)
                break;
            // A length that runs past the returned bytes is cut to what is left of them.
            const size_t dataSize =
                std::min<size_t>(word(offset + 4), size - offset - ps::kInquiryRecordHeader);
            const scsi::Identity identity =
                scsi::IdentityOf(&buffer[offset + ps::kInquiryRecordHeader], dataSize);
            if (scsi::IsScanner(identity, m_scsiVendor, m_scsiProduct)) {
                m_revision = identity.revision;
                Wake();
                found = true;
                // Leaves only this bus's chain; the remaining buses are still searched, and a
                // match there replaces m_revision and wakes again.
                break;
            }
            offset = word(offset + 8);
        }
    }
    return found;
}

void CDrvSCSIControllerV2::Wake() {
    // TEST UNIT READY, then INQUIRY with room for 0x40 = 64 bytes of answer.
    constexpr std::array<std::array<BYTE, 6>, 2> cdbs = {{{0x00, 0, 0, 0, 0, 0}, {0x12, 0, 0, 0, 0x40, 0}}};
    for (const auto& cdb : cdbs) {
        ps::SPassThrough request;
        request.targetId = BYTE(kAdapterTarget);
        request.cdbLength = BYTE(cdb.size());
        request.senseInfoLength = ps::kSenseSize;
        request.dataIn = 1;
        request.timeOutValue = 5;
        // An offset from the start of the request buffer, not a pointer as in a direct request.
        request.dataBuffer = kWakeDataOffset;
        request.senseInfoOffset = ps::kSenseOffset;
        std::copy(cdb.begin(), cdb.end(), request.cdb.begin());
        std::array<BYTE, kWakeBufferSize> buffer{};
        request.WriteTo(buffer);
        const std::array<BYTE, ps::kBlockSize> input = [&] {
            std::array<BYTE, ps::kBlockSize> head{};
            std::copy_n(buffer.begin(), head.size(), head.begin());
            return head;
        }();
        uint32_t returned = 0;
        // Only wakes the scanner: the answers are not needed.
        m_handle.Control(ps::kPassThrough, input, std::span(buffer).first(ps::kRequestSize), returned);
    }
}

void CDrvSCSIControllerV2::ResetMedium() {
    ForgetScanner();
    m_handle.Close();
}
