/*
 * Surrounds each device test with fresh process-wide message and subscription objects, and gives
 * tests a way to run Serialize against memory. Store and Load pass an object through an archive in
 * either direction, while ArchiveBytes builds the expected or input bytes by hand. SetUp and
 * TearDown have to stay paired, since the message texts and the router outlive a single fixture.
 */
#include "devices/framework/testing/DeviceTestSupport.h"

#include "automation/core/DeviceInterfaces.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriptionRouter.h"

#include <cstring>

void DeviceTest::SetUp() {
    DeviceLibraryTest::SetUp();
    // The general list keeps only its newest messages: a test that counts them starts from an empty one,
    // however many the tests before it in this process left.
    CLMessageManager::DestroyInstance();
    CLSubscriptionRouter::CreateInstance();
    CLMessageTable::Set(E_HW_PERFORMACTIONERROR, L"| cannot act");
    CLMessageTable::Set(E_VAL_OUTOFRANGE, L"|: | = | is not in [|, |]");
    CLMessageTable::Set(E_HW_INVALIDMACHINEDAT, L"Invalid hardware data");
}

void DeviceTest::TearDown() {
    CLMessageTable::Clear();
    // Undone in the reverse order of SetUp, with the base fixture last.
    CLSubscriptionRouter::DestroyInstance();
    DeviceLibraryTest::TearDown();
}

std::optional<DeviceTest::ThrownError> DeviceTest::ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CLErrorPtr& error) {
        // Other exception types pass through to the test.
        return ThrownError{error->GetCode(), error->GetText().Str()};
    }
    return std::nullopt;
}

std::vector<BYTE> DeviceTest::Store(CObject& object) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    object.Serialize(archive);
    // The archive buffers its output, so without this the stream could lack the last bytes.
    archive.Flush();
    return stream.Bytes();
}

void DeviceTest::Load(CObject& object, std::vector<BYTE> bytes) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    object.Serialize(archive);
}

std::vector<CDeviceOwner> DeviceTest::LoadWithObjects(CObject& object, std::vector<BYTE> bytes) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    std::vector<CDeviceOwner> created;
    archive.SetObjectLoadedHandler([&](CObject* loaded) {
        // The object itself is reported too, but the caller already owns it; a second owner would
        // delete it twice.
        if (loaded != &object)
            created.emplace_back(dynamic_cast<CDevice*>(loaded));
    });
    object.Serialize(archive);
    return created;
}

size_t DeviceTest::GeneralMessageCount() {
    return CLMessageManager::GetInstance()->GetList(L"general")->GetCount();
}

ArchiveBytes& ArchiveBytes::Dword(DWORD value) {
    // Lowest byte first: 0x11223344 becomes 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(BYTE(value >> shift));
    return *this;
}

ArchiveBytes& ArchiveBytes::Double(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8)
        m_bytes.push_back(BYTE(bits >> shift));
    return *this;
}

ArchiveBytes& ArchiveBytes::Text(const std::u16string& text) {
    // The text "Ab" gives FF FE FF 02 41 00 62 00. The length is a single byte, so this form suits
    // texts of fewer than 255 units.
    Raw({0xFF, 0xFE, 0xFF, BYTE(text.size())});
    for (char16_t unit : text)
        Raw({BYTE(unit), BYTE(unit >> 8)});
    return *this;
}

ArchiveBytes& ArchiveBytes::Raw(std::initializer_list<BYTE> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
}
