/*
 * Carries the crystal controller's command lines to the AOTF library as bytes and hands back what
 * the controller answered. Initialize has to open the controller before any transfer, since the
 * other methods pass the stored handle on. A command goes out through TransmitLine, then TakeReply
 * polls for the first bytes and empties the receive ring.
 */
#include "drivers/optics/DrvAOTFControllerCTI.h"

#include "foundation/LErrorCodes.h"
#include "libs/aotfaccess/Sorvane.h"
#include "platform/Utf.h"
#include "platform/classlib/Archive.h"

#include <thread>

IMPLEMENT_SERIAL(CDrvAOTFControllerCTI, CPhysicalDevice, 0)

namespace {

constexpr DWORD kArchiveVersion = 0;
constexpr int kControllerIndex = 0;
// The probe goes out in these five writes.
constexpr std::string_view kProbe[] = {"?", "\r", std::string_view("?\0", 2), "\r", "\n"};
constexpr uint32_t kReadPiece = 100;
// The library's receive ring holds 2 KB: this many pieces empty it, however much the controller sent.
constexpr int kMostDrainPieces = 2048 / kReadPiece + 1;
constexpr auto kReplyPoll = std::chrono::milliseconds(2);

} // namespace

CDrvAOTFControllerCTI::~CDrvAOTFControllerCTI() {
    Close();
}

void CDrvAOTFControllerCTI::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        m_controller = AotfOpen(kControllerIndex);
        if (!m_controller)
            throw CLErrorPtr(NewError(E_HW_CONFIGERROR, __LINE__));
        for (const std::string_view piece : kProbe)
            Write(std::string(piece));
        // What the probe has brought in by now is dropped, so that it is not taken for the reply
        // to the first command.
        Drain();
        CPhysicalDevice::Initialize();
        CopyCalibratedFrequencies();
    });
}

void CDrvAOTFControllerCTI::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        Close();
        CPhysicalDevice::DeInitialize();
    });
}

void CDrvAOTFControllerCTI::TransmitLine(const CString& text) {
    Write(platform::WideToLatin1((text + L"\r").Str()));
}

CString CDrvAOTFControllerCTI::TakeReply() {
    const auto end = std::chrono::steady_clock::now() + kReplyTimeout;
    // The library offers no wait for received bytes.
    while (!AotfIsReadDataAvailable(m_controller) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(kReplyPoll);
    return CString(platform::Latin1ToWide(Drain()));
}

void CDrvAOTFControllerCTI::Write(const std::string& bytes) {
    if (!AotfWrite(m_controller, uint32_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data())))
        ThrowText(__LINE__, L"%s:\nCannot write to AOTF Controller!", GetName());
}

// Reads pieces of up to 100 bytes until nothing is waiting. 2048 / 100 + 1 = 21 pieces cover the
// ring, and this bound ends the loop even while the controller keeps sending. A failed read ends
// it too and returns what was collected before.
std::string CDrvAOTFControllerCTI::Drain() {
    std::string received;
    for (int piece = 0; piece < kMostDrainPieces && AotfIsReadDataAvailable(m_controller); ++piece) {
        char buffer[kReadPiece];
        uint32_t count = 0;
        if (!AotfRead(m_controller, kReadPiece, reinterpret_cast<uint8_t*>(buffer), &count))
            break;
        received.append(buffer, std::min(count, kReadPiece));
    }
    return received;
}

void CDrvAOTFControllerCTI::Close() {
    if (m_controller)
        AotfClose(m_controller);
    // Cleared so that the destructor does not close the controller again after DeInitialize.
    m_controller = nullptr;
}

void CDrvAOTFControllerCTI::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << kArchiveVersion;
    else
        ReadArchiveVersion(archive, kArchiveVersion, ErrorUnit(), GetName());
    CPhysicalDevice::Serialize(archive);
    SerializeRanges(archive);
    SerializeSensor(archive);
    SerializeCalibration(archive);
}
