/*
 * Runs a panel box through single USB requests, each put together by Request and sent through the
 * linked board. Intensity and contrast are also kept in members: the setters change them,
 * Initialize sends them to the display again, and Serialize stores them. The LCD properties go
 * through the same level methods, but only while the device is initialised. Knob polls read one
 * fixed-size reply that holds knobs and buttons together.
 */
#include "drivers/peripherals/DrvPanelBoxUSB.h"

#include <array>

IMPLEMENT_SERIAL(CDrvPanelBoxUSB, CPhysicalDevice, 0)

namespace {

using platform::usbboard::SRequest;

constexpr const wchar_t* kUnit = L"DrvPanelBoxUSB";
constexpr DWORD kArchiveVersion = 0;
// Fills the value and index fields of requests that carry nothing in them.
constexpr uint16_t kUnused = 0xFFFF;
// Request codes: to the box, then from it.
constexpr uint8_t kWriteText = 0x01, kSetIntensity = 0x02, kSetContrast = 0x03;
constexpr uint8_t kReadKnobs = 0x81, kReadIntensity = 0x82, kReadContrast = 0x83;
// One byte per entry: the default six knobs and two buttons fill it exactly.
constexpr size_t kKnobReplySize = 8;

SRequest Request(uint8_t type, uint8_t code, uint16_t value, uint16_t index, uint16_t length) {
    SRequest request;
    request.requestType = type;
    request.request = code;
    request.value = value;
    request.index = index;
    request.length = length;
    return request;
}

// The display has its own codes for these two; what Latin-1 cannot hold goes out as '?'.
BYTE DisplayCode(wchar_t character) {
    // The two special characters are tested first, because both lie below 0x100 and would
    // otherwise go out as their Latin-1 codes 0xB5 and 0xB0. A Greek capital omega, U+03A9,
    // becomes '?'.
    if (character == L'\u00B5')
        return 0xE4;
    if (character == L'\u00B0')
        return 0xDF;
    return character <= 0xFF ? BYTE(character) : BYTE('?');
}

} // namespace

CDrvPanelBoxUSB::CDrvPanelBoxUSB() : CKnobBoxDriver(kUnit, 6, kStepsPerTurn) {
    OnLinkChanged();
}

void CDrvPanelBoxUSB::OnLinkChanged() {
    SetName(L"USB " + GetDescription());
}

void CDrvPanelBoxUSB::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvJuvet16USBDevice::Initialize();
        // Nothing is sent unless the base has really brought the device up. The results of the two
        // requests are ignored, so a display that does not answer does not fail the
        // initialisation.
        if (IsInitialized()) {
            Send(kSetIntensity, m_intensity);
            Send(kSetContrast, m_contrast);
        }
    });
}

bool CDrvPanelBoxUSB::Send(uint8_t code, uint16_t value) {
    CDrvJuvet16USB* board = GetBoard();
    return board && board->SendRequest(Request(platform::usbboard::kHostToDevice, code, value, kUnused, 0));
}

LONG CDrvPanelBoxUSB::Receive(uint8_t code) {
    CDrvJuvet16USB* board = GetBoard();
    BYTE value = 0;
    const bool received =
        board &&
        board->SendRequestRead(Request(platform::usbboard::kDeviceToHost, code, kUnused, kUnused, 1), &value);
    // A failed request gives 0 whatever it left in the byte, so a caller cannot tell a failure
    // from a level of 0.
    return received ? value : 0;
}

void CDrvPanelBoxUSB::ReadKnobCounts(CPanelBoxEventArray& counts) {
    // The sum is formed in 64 bits, so two large counts from an archive cannot overflow a LONG on
    // the way to Poll.
    Poll(counts, int64_t(m_panels) + m_buttons, [&] {
        std::array<BYTE, kKnobReplySize> reply{};
        CDrvJuvet16USB* board = GetBoard();
        const SRequest request =
            Request(platform::usbboard::kDeviceToHost, kReadKnobs, kUnused, kUnused, uint16_t(reply.size()));
        if (!board || !board->SendRequestRead(request, reply.data()))
            return;
        // Bounded by both sizes: with more than eight entries the rest stay as they were. The
        // bytes are signed, so 0x03 is three steps one way and 0xFE, as -2, two steps the other.
        for (size_t i = 0; i < counts.size() && i < reply.size(); ++i)
            counts[i] = static_cast<int8_t>(reply[i]);
    });
}

void CDrvPanelBoxUSB::CancelRead() {
    if (CDrvJuvet16USB* board = GetBoard())
        board->CancelRead();
}

LONG CDrvPanelBoxUSB::GetLevel1() {
    return Receive(kReadIntensity);
}

LONG CDrvPanelBoxUSB::GetLevel2() {
    return Receive(kReadContrast);
}

LONG CDrvPanelBoxUSB::SetLevel1(LONG level) {
    // Kept before it is sent, so the next Initialize sends it again even if this request fails.
    // The cast keeps the low byte only and does not limit the value to the display's range;
    // callers must stay within it.
    m_intensity = BYTE(level);
    return Send(kSetIntensity, m_intensity);
}

LONG CDrvPanelBoxUSB::SetLevel2(LONG level) {
    m_contrast = BYTE(level);
    return Send(kSetContrast, m_contrast);
}

LONG CDrvPanelBoxUSB::WriteText(LONG field, LONG line, const CString& text) {
    std::array<BYTE, kTextLength> characters;
    // All sixteen characters are sent each time, so a short text also overwrites what stood there
    // before: "OK" goes out as two letters and fourteen blanks.
    characters.fill(BYTE(' '));
    const std::wstring& wide = text.Str();
    for (size_t i = 0; i < characters.size() && i < wide.size(); ++i)
        characters[i] = DisplayCode(wide[i]);
    CDrvJuvet16USB* board = GetBoard();
    // The field travels as the request's value and the line as its index, each cut to one byte.
    const SRequest request = Request(platform::usbboard::kHostToDevice, kWriteText, uint16_t(BYTE(field)),
                                     uint16_t(BYTE(line)), uint16_t(characters.size()));
    return board && board->SendRequestWithData(request, characters);
}

template <class Body> HRESULT CDrvPanelBoxUSB::WhenInitialized(Body&& body) {
    return AutomationCall([&] {
        // S_FALSE is a success code, so a caller that tests only for failure goes on with its
        // output value untouched. Both returns must be of type HRESULT, since the lambda's return
        // type is deduced from them.
        if (!IsInitialized())
            return S_FALSE;
        return body();
    });
}

HRESULT CDrvPanelBoxUSB::get_LCD_Intensity(LONG* value) {
    return WhenInitialized([&] { return ReturnValue(value, GetLevel1()); });
}

HRESULT CDrvPanelBoxUSB::put_LCD_Intensity(LONG value) {
    // Answers S_OK whether or not the board took the request, as the result of the setter is
    // dropped.
    return WhenInitialized([&] {
        SetLevel1(value);
        return S_OK;
    });
}

HRESULT CDrvPanelBoxUSB::get_LCD_Contrast(LONG* value) {
    return WhenInitialized([&] { return ReturnValue(value, GetLevel2()); });
}

HRESULT CDrvPanelBoxUSB::put_LCD_Contrast(LONG value) {
    return WhenInitialized([&] {
        SetLevel2(value);
        return S_OK;
    });
}

void CDrvPanelBoxUSB::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvJuvet16USBDevice::Serialize(archive);
        // This order is the archive format; the read below must take the same eight fields in
        // turn, contrast before intensity.
        archive << m_panels << m_buttons << m_fields << m_shutdownTimeout << m_sleepTime << m_steps
                << m_contrast << m_intensity;
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvJuvet16USBDevice::Serialize(archive);
    // The box's own steps per turn stay whatever was stored.
    LONG storedSteps = 0;
    archive >> m_panels >> m_buttons >> m_fields >> m_shutdownTimeout >> m_sleepTime >> storedSteps >>
        m_contrast >> m_intensity;
}
