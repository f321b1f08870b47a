/*
 * Binds the two controller classes to their constant generation tables and gives automation
 * clients access to the flash blocks of the calibration data file. The read and write entry points
 * share one helper that checks the client's array, locks it, lends its records as a span and turns
 * success into the caller's flag. Callers inside the driver use a plain pointer instead and skip
 * the array handling. Imported blocks are converted to the same records and go through the same
 * block writer as automation writes.
 */
#include "drivers/scanhead/DrvGorvan4Controller.h"

#include "drivers/scanhead/Hadrel2ScanCommands.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDrvGorvan4Controller, CPhysicalDevice)
IMPLEMENT_SERIAL(CDrvGorvan4ControllerV1, CDrvGorvan4Controller, 1)

namespace {

constexpr SLineHeadGeneration kGorvan4 = {
    L"DrvGorvan4Controller",
    L"CDrvSocketControllerV1",
    EReplyCheck::Gorvan4,
    true,
    L"Mirell-Gorvan4",
    7,
    L"Error: Image Data Lost!\nActive scan stopped.\n To optimize performance either minimize the "
    L"image-window\n or switch off options like overlay or coordinates.",
    true};

constexpr SLineHeadV1Generation kGorvan4V1 = {L"DrvGorvan4ControllerV1", L"Gorvan4 Controller V1",
                                              "Gorvan4Event", L"Gorvan4", true};

// A record array of the flash record's size, one dimension, holding at least count records.
UDT_FLASHDATASTRUCT_VARIABLE* AccessRecords(SAFEARRAY* array, SHORT count) {
    VARTYPE type = VT_EMPTY;
    LONG lower = 0, upper = -1;
    // The element size must match before the cast below can index the data. The bounds are
    // subtracted in 64 bits because LONG bounds far apart would overflow; bounds 0 and 1 give 2
    // records, so a count of 3 is refused.
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) ||
        type != VT_RECORD || SafeArrayGetElemsize(array) != sizeof(UDT_FLASHDATASTRUCT_VARIABLE) ||
        FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)) ||
        int64_t(upper) - lower + 1 < count)
        return nullptr;
    // On success the array stays locked, and the caller must call SafeArrayUnaccessData once it
    // has finished with the records.
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return nullptr;
    return static_cast<UDT_FLASHDATASTRUCT_VARIABLE*>(data);
}

} // namespace

CDrvGorvan4Controller::CDrvGorvan4Controller() : TLineHeadController(kGorvan4) {}

CDrvGorvan4ControllerV1::CDrvGorvan4ControllerV1() : TLineHeadControllerV1(kGorvan4V1) {}

CDrvGorvan4ControllerV1::~CDrvGorvan4ControllerV1() {
    DeInitialize();
}

void CDrvGorvan4ControllerV1::ReadFlashBlock(int16_t id, int16_t count, int16_t version, LONG* found,
                                             UDT_FLASHDATASTRUCT_VARIABLE* items) {
    // A negative count would turn into a huge size in the span below. The found flag is only ever
    // set to 1 here, so the caller has to clear it beforehand.
    if (!items || count < 0)
        return;
    if (m_flashFile.ReadBlock(id, count, version, std::span(items, size_t(count))) && found)
        *found = 1;
}

LONG CDrvGorvan4ControllerV1::GetClock1() {
    m_clock1 = SendForLong(L"GCLK 1", m_clock1);
    return m_clock1;
}

template <class Body>
HRESULT CDrvGorvan4ControllerV1::WithRecords(SHORT count, LONG* found, SAFEARRAY** array, Body&& body) {
    return AutomationCall([&] {
        if (!found || !array || count < 0)
            return E_INVALIDARG;
        UDT_FLASHDATASTRUCT_VARIABLE* records = AccessRecords(*array, count);
        if (!records)
            return E_INVALIDARG;
        // Releases the lock however the call ends, also when the body throws.
        struct SUnaccess {
            SAFEARRAY* array;
            ~SUnaccess() { SafeArrayUnaccessData(array); }
        } unaccess{*array};
        // The walk runs while the caller's flag is 0.
        if (*found == 0 && body(std::span(records, size_t(count))))
            *found = 1;
        // A block that was not found is no failure: the client gets S_OK and tells it by the flag
        // that is still 0.
        return S_OK;
    });
}

HRESULT CDrvGorvan4ControllerV1::WriteFlashDataBlock(SHORT ident, SHORT Size, SHORT ver, LONG* pVal,
                                                     SAFEARRAY** ppsa) {
    return WithRecords(Size, pVal, ppsa, [&](std::span<UDT_FLASHDATASTRUCT_VARIABLE> records) {
        return m_flashFile.WriteBlock(ident, Size, ver, records);
    });
}

HRESULT CDrvGorvan4ControllerV1::ReadFlashDataBlock(SHORT ident, SHORT Size, SHORT ver, LONG* pVal,
                                                    SAFEARRAY** ppsa) {
    return WithRecords(Size, pVal, ppsa, [&](std::span<UDT_FLASHDATASTRUCT_VARIABLE> records) {
        return m_flashFile.ReadBlock(ident, Size, ver, records);
    });
}

HRESULT CDrvGorvan4ControllerV1::SendCmd(BSTR Command, BSTR* Response) {
    return AutomationCall([&] {
        const CString command(platform::BstrToWide(Command));
        // Checked before sending, so no command goes out whose reply could not be handed back.
        if (!Response || hadrel2::HasControlCharacter(command))
            return E_INVALIDARG;
        return ReturnText(Response, Send(command));
    });
}

bool CDrvGorvan4ControllerV1::StoreImportedBlock(uint16_t identity, LONG dataWords, uint16_t version,
                                                 std::span<const CFlashEntry> words) {
    // The count is narrowed to 16 bits below; 0x8000 words would arrive there as -32768.
    if (dataWords > 0x7FFF)
        return false;
    std::vector<UDT_FLASHDATASTRUCT_VARIABLE> records;
    // Each word is taken as a signed 16-bit number, so 0xFFFF is stored as -1; the other two
    // fields of the record stay 0.
    for (const CFlashEntry& word : words)
        records.push_back({int32_t(int16_t(std::get<LONG>(word))), 0.0f, 0});
    return m_flashFile.WriteBlock(int16_t(identity), int16_t(dataWords), int16_t(version), records);
}
