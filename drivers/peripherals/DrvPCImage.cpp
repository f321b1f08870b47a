/*
 * Opens a frame-grabber board, copies the raw lines of a frame to the accumulator as the board's
 * line counter advances, and passes single port accesses through. Whether the board is open, was
 * de-initialised or is to abort stands in one record that all objects of the class share.
 * Initialize comes first, as the other board operations check for it. Reset then enables the
 * acquisition, Acquire follows one frame, and Finish disables the acquisition. DeInitialize only
 * marks the record; the destructor does the closing.
 */
#include "drivers/peripherals/DrvPCImage.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvPCImage, CDrvBoardGrabber, 1)

namespace {

constexpr uint16_t kFormatWidth = 4096;
constexpr uint16_t kFormatHeight = 1024;
constexpr long long kStartWaitMilliseconds = 2000;
constexpr size_t kTallFrame = 1024;

// The local static is built on first use and is the same for all driver objects, so a second
// object sees that the first has opened the board.
CDrvBoardGrabber::SClassState& PCImageState() {
    static CDrvBoardGrabber::SClassState state;
    return state;
}

} // namespace

CDrvPCImage::CDrvPCImage() {
    SetRelativeConfigPath(L"PCImage\\");
    OnLinkChanged();
}

CDrvPCImage::~CDrvPCImage() {
    // This must run before the flags are read, because it sets the mark that the close depends on.
    // Both flags are cleared after the close, so a later object opens the board anew.
    DeInitialize();
    SClassState& state = ClassState();
    if (state.boardOpen && state.deInitialized) {
        fg_Close();
        state.boardOpen = false;
        state.deInitialized = false;
    }
}

CDrvBoardGrabber::SClassState& CDrvPCImage::ClassState() const {
    return PCImageState();
}

void CDrvPCImage::OnLinkChanged() {
    SetName(L"Matrix PCImage SG/SGVS");
}

size_t CDrvPCImage::BoardPitch() {
    // Zeroed first, so the pitch is 0 when the call fills nothing in.
    FgBufferDescriptor descriptor{};
    Locked([&] { return fg_Get_Buffer_Info(&descriptor); });
    return descriptor.pitch;
}

void CDrvPCImage::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // Runs before the open test, and so also for an object that finds the board open already.
        // Such an object skips the open and the format and still counts as initialised.
        const std::string iniFile = BeginInitialize();
        if (ClassState().boardOpen)
            return;
        // Both calls share one hold of the lock, so no other locked call meets the board opened
        // but without its format. Only the result of the open is kept.
        const uint16_t result = Locked([&] {
            const uint16_t opened = fg_Init(iniFile.c_str());
            fg_Set_Format(kFormatWidth, kFormatHeight);
            return opened;
        });
        // Open even when it failed: the board library may hold the device, which the last driver
        // object closes.
        ClassState().boardOpen = true;
        if (result != 0)
            throw OpenFailed(__LINE__, result);
    });
}

void CDrvPCImage::DeInitialize() {
    if (!CDrvFrameGrabber::IsInitialized())
        return;
    CDrvFrameGrabber::DeInitialize();
    ClassState().deInitialized = true;
}

void CDrvPCImage::Reset() {
    CheckInitialized(false);
    // The memory is filled before the acquisition is enabled; afterwards the fill could overwrite
    // arriving lines. Without a memory address the fill is skipped and the acquisition starts all
    // the same.
    if (uint8_t* memory = Locked([] { return GetGrabberFrameMemory(); }).address)
        FillBoardMemory(memory);
    const int32_t status = Locked([] { return fg_Enable_Acquisition(); });
    if (status != 0)
        throw CLErrorPtr(BoardError(__LINE__, status));
}

void CDrvPCImage::Finish() {
    CheckInitialized(false);
    const int32_t status = Locked([] { return fg_Disable_Acquisition(); });
    if (status != 0)
        throw CLErrorPtr(BoardError(__LINE__, status));
}

// Does not tell why the wait ended: the caller goes on alike after the condition, the abort or the
// time limit.
template <class Condition> void CDrvPCImage::WaitAtMostTwoSeconds(Condition&& condition) {
    const auto started = Clock().Now();
    while (!ClassState().abort && !condition() && MillisecondsSince(started) <= kStartWaitMilliseconds)
        PauseOneMillisecond();
}

void CDrvPCImage::Acquire(WORD frame, bool /*accumulate*/, CUpCommunication* target) {
    CheckInitialized(false);
    LLASSERT(m_buffer);
    const FgFrameMemory memory = Locked([] { return GetGrabberFrameMemory(); });
    LLASSERT(memory.address);
    CheckFrameFits(memory.pitch);
    const CFrameAccumulator::SLayout& layout = m_accumulator.Layout();
    const size_t lines = layout.lines;
    // A frame number of 0 is raised to 1, so the accumulator is not given a count of zero.
    const uint32_t frames = std::max<uint32_t>(frame, 1);
    const long long stallTimeout = StallTimeoutMilliseconds();
    const std::atomic<bool>& aborted = ClassState().abort;

    // First the board must turn busy, then the counter must be above 0 and differ from its first
    // reading. A count left over from the previous frame is thus not taken for lines of this one.
    // Running out of time here is no error; the stall check below deals with a counter that
    // stands.
    WaitAtMostTwoSeconds([this] { return IsBusy(); });
    m_times.StampBuffer(*m_buffer);
    const LONG firstReading = AcquisitionLine();
    WaitAtMostTwoSeconds([&] {
        const LONG line = AcquisitionLine();
        return line > 0 && line != firstReading;
    });

    size_t delivered = 0;
    size_t lastArrived = 0;
    auto lastChange = Clock().Now();
    while (!aborted && delivered < lines) {
        const LONG reading = AcquisitionLine();
        // A counter of 0 on an idle board means the frame is complete. With 512 lines, 0 when idle
        // gives 512 arrived, 0 while busy gives 0, and a reading of 600 is cut to 512.
        const bool finished = reading == 0 && !IsBusy();
        const size_t arrived = finished ? lines : std::min(size_t(std::max<LONG>(reading, 0)), lines);
        if (arrived != lastArrived) {
            lastArrived = arrived;
            lastChange = Clock().Now();
        }
        // Also holds when the counter falls back, so no line is delivered twice. The stall time
        // runs from the last change of the arrived count, and the error carries the number of
        // lines delivered so far.
        if (arrived <= delivered) {
            if (MillisecondsSince(lastChange) > stallTimeout)
                throw CLErrorPtr(BoardError(__LINE__, LONG(delivered)));
            PauseOneMillisecond();
            continue;
        }
        const size_t block = std::min(arrived - delivered, size_t(GetUpdateLineThreshold()));
        m_accumulator.AddLines(memory.address, memory.pitch, delivered, block, frames);
        // Acts on the last block of a tall frame, after its lines were added and before they are
        // announced. With 1,024 lines the bidirectional case pairs 1020 with 1022 and 1021 with
        // 1023, which keeps even lines with even and odd with odd; otherwise 1022 is paired with
        // 1023.
        if (lines >= kTallFrame && delivered + block == lines) {
            if (layout.bidirectional) {
                m_accumulator.CopyLine(lines - 4, lines - 2);
                m_accumulator.CopyLine(lines - 3, lines - 1);
            } else {
                m_accumulator.CopyLine(lines - 2, lines - 1);
            }
        }
        Announce(delivered, block, arrived == lines, target);
        delivered += block;
    }
    // Waits for the board to go idle, so the next frame's first wait does not take the tail of
    // this one for its start. Only the abort cuts this wait short.
    while (!aborted && IsBusy())
        PauseOneMillisecond();
}

void CDrvPCImage::WriteWord(WORD word) {
    PortCall([&] { return set_ab(word); });
}

void CDrvPCImage::WritePortA(BYTE value) {
    PortCall([&] { return set_a(value); });
}

void CDrvPCImage::WritePortB(BYTE value) {
    PortCall([&] { return set_b(value); });
}

void CDrvPCImage::WriteControl(BYTE value) {
    PortCall([&] { return set_c(value); });
}

BYTE CDrvPCImage::ReadPortA() {
    return PortCall([] { return get_a(); });
}

BYTE CDrvPCImage::ReadPortB() {
    return PortCall([] { return get_b(); });
}

BYTE CDrvPCImage::ReadControl() {
    return PortCall([] { return get_c(); });
}

WORD CDrvPCImage::ReadWord() {
    return PortCall([] { return get_ab(); });
}

void CDrvPCImage::SetDataInput() {
    PortCall([] { return set_cntrl_read(); });
}

void CDrvPCImage::SetDataOutput() {
    PortCall([] { return set_cntrl_write(); });
}

void CDrvPCImage::SetAllInput() {
    PortCall([] { return set_cntrl_all_input(); });
}

LONG CDrvPCImage::GetVersion() {
    return PortCall([] { return fg_Get_Version(); });
}
