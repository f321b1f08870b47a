/*
 * Moves bytes between callers and the device along two paths. Write sends its request on the
 * caller's thread, while received bytes go from the reader thread through the ring to Read, with
 * m_lock held on both sides. Open starts the reader and waits until it runs; Close ends and joins
 * it.
 */
#include "libs/aotfaccess/AotfController.h"

#include <system_error>
#include <vector>

namespace aotf = platform::aotf;

AotfController::~AotfController() {
    Close();
}

BOOL AotfController::Open(int index) {
    if (m_device.IsOpen())
        return 0;
    if (!m_device.Open(aotf::DevicePath(index))) {
        m_instance = -1;
        m_stop = 1;
        return 0;
    }
    m_instance = index;
    // Cleared before the thread starts, since a reader that finds 1 here would leave its loop at
    // once.
    m_stop = 0;
    try {
        m_thread = std::thread([this] { ReaderThread(); });
    } catch (const std::system_error&) {
        // Without this the device would count as open with no reader, and every later Open would
        // be refused.
        m_device.Close();
        m_instance = -1;
        m_stop = 1;
        return 0;
    }
    WaitForStarted();
    return 1;
}

int AotfController::GetInstance() const {
    return m_instance;
}

BOOL AotfController::Close() {
    if (!m_device.IsOpen())
        return 0;
    // Set before the stop request, so that a reader whose request ends finds the loop condition
    // false.
    m_stop = 1;
    const auto stopWord = aotf::InputWord(aotf::kStopInputWord);
    uint32_t returned = 0;
    m_device.Control(aotf::kStopRequest, stopWord, {}, returned);
    // Closing also ends a read request that the reader issued after the stop request.
    const bool closed = m_device.Close();
    if (m_thread.joinable())
        m_thread.join();
    if (closed)
        m_instance = -1;
    return closed ? 1 : 0;
}

BOOL AotfController::Write(uint32_t count, const uint8_t* buffer) {
    if (count > 0 && !buffer)
        return 0;
    // The device reads the bytes from the request's output buffer, which it must be able to write to.
    std::vector<uint8_t> bytes(buffer, buffer + count);
    const auto writeWord = aotf::InputWord(aotf::kWriteInputWord);
    uint32_t returned = 0;
    return m_device.Control(aotf::kWriteRequest, writeWord, bytes, returned) ? 1 : 0;
}

BOOL AotfController::Read(uint32_t maxCount, uint8_t* buffer, uint32_t* countOut) {
    // A null buffer passes only with maxCount 0; otherwise the ring stays untouched and the count
    // is 0.
    const bool usable = maxCount == 0 || buffer;
    size_t moved = 0;
    if (usable) {
        const std::lock_guard guard(m_lock);
        moved = m_ring.Take({buffer, maxCount});
    }
    if (countOut)
        *countOut = uint32_t(moved);
    return usable ? 1 : 0;
}

BOOL AotfController::IsReadDataAvailable() {
    const std::lock_guard guard(m_lock);
    return m_ring.IsEmpty() ? 0 : 1;
}

void AotfController::ReaderThread() {
    SignalStarted();
    const auto readWord = aotf::InputWord(aotf::kReadInputWord);
    while (m_stop == 0) {
        // A failed or empty read is issued again at once; Close ends the pending one.
        if (!m_device.Control(aotf::kReadRequest, readWord, m_readBuffer, m_received) || m_received == 0)
            continue;
        // Locked only after the request has returned, so a pending read never holds up Read.
        const std::lock_guard guard(m_lock);
        m_ring.Put({m_readBuffer.data(), m_received});
    }
}

void AotfController::SignalStarted() {
    const std::lock_guard guard(m_startedLock);
    m_started = true;
    m_startedSignal.notify_one();
}

void AotfController::WaitForStarted() {
    std::unique_lock lock(m_startedLock);
    // The predicate covers a reader that signals before this wait begins.
    m_startedSignal.wait(lock, [this] { return m_started; });
    m_started = false;
}
