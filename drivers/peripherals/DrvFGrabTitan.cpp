/*
 * Runs the grabber board through the C calls of the wrapper and turns raw lines in board memory
 * into averaged lines for the receiver. Initialize opens the board, Reset enables acquisition and
 * arms the markers, Acquire handles one frame and arms them again, and Finish stops acquisition.
 * Within a frame, Acquire polls the markers and ConvertBlock passes arrived lines through
 * m_accumulator. The open flag and the abort flag sit in one class state that all instances share.
 */
#include "drivers/peripherals/DrvFGrabTitan.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "libs/framegrabber/Pellix.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(CDrvFGrabTitan, CDrvBoardGrabber, 1)

namespace {

constexpr size_t kStatusBytes = 256;
constexpr long long kStartWaitMilliseconds = 5000;
constexpr size_t kWideLine = 1024;

// A function-local static, built on first use, so every instance of the driver sees the same open
// and abort flags.
CDrvBoardGrabber::SClassState& TitanState() {
    static CDrvBoardGrabber::SClassState state;
    return state;
}

} // namespace

CDrvFGrabTitan::CDrvFGrabTitan() {
    SetRelativeConfigPath(L"FGrabTitan\\");
    OnLinkChanged();
}

CDrvFGrabTitan::~CDrvFGrabTitan() {
    DeInitialize();
}

CDrvBoardGrabber::SClassState& CDrvFGrabTitan::ClassState() const {
    return TitanState();
}

void CDrvFGrabTitan::OnLinkChanged() {
    SetName(L"Matrix Vision Titan G1");
}

size_t CDrvFGrabTitan::BoardPitch() {
    return Locked([] { return fnPellixGetMemoryWidth(); });
}

void CDrvFGrabTitan::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        std::string iniFile = BeginInitialize();
        // Another instance may have opened the board already; it is then shared and not opened a
        // second time.
        if (ClassState().boardOpen)
            return;
        char status[kStatusBytes] = {};
        const int result = Locked([&] { return fnPellixOpenDevice(iniFile.data(), status); });
        if (result != 0) {
            CLMessageManager::GetInstance()
                ->AddWarning(E_GENERALMESSAGE, Unit(), __LINE__)
                ->AppendText(L"FrameGrabberInit: " +
                             CString::FromUtf8(std::string(status, strnlen(status, kStatusBytes))));
            throw OpenFailed(__LINE__, result);
        }
        ClassState().boardOpen = true;
    });
}

void CDrvFGrabTitan::DeInitialize() {
    if (!CDrvFrameGrabber::IsInitialized())
        return;
    SClassState& state = ClassState();
    int result = 0;
    // The close comes before the base's DeInitialize, which destroys the mutex and the board lock.
    // Its status is kept in result and reported only once the flags are up to date.
    DeInitializeDroppingErrors([&] {
        if (state.boardOpen)
            result = Locked([] { return fnPellixCloseDevice(); });
    });
    CDrvFrameGrabber::DeInitialize();
    state.boardOpen = false;
    state.deInitialized = true;
    if (result != 0)
        BoardError(__LINE__, result);
}

void CDrvFGrabTitan::Reset() {
    CheckInitialized(false);
    const uint32_t status = Locked([] { return fnPellixEnabAcq(); });
    // The markers go in after the fill, which could otherwise overwrite them. Without a memory
    // pointer both steps are skipped.
    if (uint8_t* memory = fnPellixGetMemoryPtr()) {
        FillBoardMemory(memory);
        ArmMarkers(memory);
    }
    if (status != 0)
        throw CLErrorPtr(BoardError(__LINE__, LONG(status)));
}

void CDrvFGrabTitan::Finish() {
    CheckInitialized(false);
    const uint32_t status = Locked([] { return fnPellixDisabAcq(); });
    if (status != 0)
        throw CLErrorPtr(BoardError(__LINE__, LONG(status)));
}

bool CDrvFGrabTitan::LineArrived(const uint8_t* memory, size_t line) const {
    // The board writes while we look: read the word once, byte by byte.
    const volatile uint8_t* word = memory + (line + 1) * m_accumulator.Layout().RawLineBytes() - 2;
    const auto marker = uint16_t(word[0] | (word[1] << 8));
    // Meant to keep the pixel reads that follow from moving ahead of the marker read.
    std::atomic_thread_fence(std::memory_order_acquire);
    return marker != kLineMarker;
}

void CDrvFGrabTitan::ArmMarkers(uint8_t* memory) const {
    const size_t lineBytes = m_accumulator.Layout().RawLineBytes();
    if (lineBytes < 2)
        return;
    for (size_t line = 0; line < m_accumulator.Layout().lines; ++line) {
        uint8_t* word = memory + (line + 1) * lineBytes - 2;
        word[0] = uint8_t(kLineMarker);
        word[1] = uint8_t(kLineMarker >> 8);
    }
}

void CDrvFGrabTitan::ConvertBlock(const uint8_t* memory, size_t pitch, size_t first, size_t count,
                                  uint32_t frames, bool allArrived, CUpCommunication* target) {
    const CFrameAccumulator::SLayout& layout = m_accumulator.Layout();
    m_accumulator.AddLines(memory, pitch, first, count, frames);
    if (layout.bidirectional) {
        m_accumulator.MirrorLines(first, count);
        // Only the block that ends the frame does this: with 512 lines it passes 510 and 511. A
        // one-line frame has no line before the last, and lines - 2 would wrap.
        if (first + count == layout.lines && layout.lines >= 2)
            m_accumulator.CopyLine(layout.lines - 2, layout.lines - 1);
    }
    if (layout.width >= kWideLine)
        m_accumulator.RepeatSecondPixel(first, count);
    Announce(first, count, allArrived, target);
}

void CDrvFGrabTitan::Acquire(WORD frame, bool /*accumulate*/, CUpCommunication* target) {
    CheckInitialized(false);
    LLASSERT(m_buffer && m_accumulator.Layout().RawLineBytes() >= 2);
    uint8_t* memory = fnPellixGetMemoryPtr();
    LLASSERT(memory);
    const size_t pitch = BoardPitch();
    CheckFrameFits(pitch);
    const size_t lines = m_accumulator.Layout().lines;
    const uint32_t frames = std::max<uint32_t>(frame, 1);
    const long long stallTimeout = StallTimeoutMilliseconds();
    const std::atomic<bool>& aborted = ClassState().abort;

    const auto started = Clock().Now();
    const size_t startLine = std::min<size_t>(1, lines - 1);
    // Running out of time here raises nothing; the loop below then applies its own stall time-out,
    // counted from a fresh start.
    while (!aborted && !LineArrived(memory, startLine) && MillisecondsSince(started) < kStartWaitMilliseconds)
        PauseOneMillisecond();
    m_buffer->SetTimeStamp();

    size_t counted = 0;
    size_t delivered = 0;
    auto lastLine = Clock().Now();
    // Lines below counted have arrived, lines below delivered are converted, and delivered never
    // passes counted.
    do {
        while (!aborted && counted < lines && LineArrived(memory, counted)) {
            ++counted;
            lastLine = Clock().Now();
        }
        if (counted < lines && MillisecondsSince(lastLine) > stallTimeout) {
            // Without a single line the memory holds nothing of this frame.
            if (counted == 0)
                throw CLErrorPtr(BoardError(__LINE__, 0));
            // The remaining lines are converted from whatever the memory holds: if 300 of 512
            // arrived, the other 212 follow as they are.
            counted = lines;
        }
        if (counted == delivered) {
            if (!aborted)
                PauseOneMillisecond();
            // In a do loop this jumps to the condition, so an abort still ends the frame.
            continue;
        }
        // The threshold caps a block and is no minimum: 25 waiting lines at threshold 10 go out as
        // 10, 10 and 5 if no more arrive meanwhile, and a single waiting line goes out alone.
        const size_t block = std::min(counted - delivered, size_t(GetUpdateLineThreshold()));
        ConvertBlock(memory, pitch, delivered, block, frames, counted == lines, target);
        delivered += block;
    } while (!aborted && delivered < lines);
    // Armed again for the next frame, after an abort too; otherwise this frame's lines would count
    // as arrived at once.
    ArmMarkers(memory);
}
