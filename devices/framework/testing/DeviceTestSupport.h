#pragma once
// What the device tests share: a fixture with the device interfaces registered, a bus router, recorded
// message boxes and message texts with placeholders; archive bytes.

#include "automation/core/testing/DeviceLibraryTest.h"
#include "devices/framework/Device.h"
#include "foundation/LErrorCodes.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <functional>
#include <optional>
#include <vector>

class CLErrorPtr;

class DeviceTest : public DeviceLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The code and text of the error the action throws; nullopt when it throws none.
    struct ThrownError {
        DWORD code;
        std::wstring text;
    };
    static std::optional<ThrownError> ErrorOf(const std::function<void()>& action);

    // The bytes an object's Serialize stores, and an object's Serialize run over bytes.
    static std::vector<BYTE> Store(CObject& object);
    // The bytes that Base's own Serialize stores for the object, whatever class it is.
    template <class Base> static std::vector<BYTE> StoreAs(Base& object) {
        platform::MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        object.Base::Serialize(archive);
        archive.Flush();
        return stream.Bytes();
    }
    static void Load(CObject& object, std::vector<BYTE> bytes);
    // The same for a form that holds further objects (old files kept linked devices as objects): the
    // devices the load created besides the object, which the caller now owns.
    static std::vector<CDeviceOwner> LoadWithObjects(CObject& object, std::vector<BYTE> bytes);

    // The number of messages the general list holds.
    static size_t GeneralMessageCount();

private:
    platform::testing::MessageBoxRecorder m_boxes;
};

// Little-endian bytes as the archive writes them.
class ArchiveBytes {
public:
    ArchiveBytes& Dword(DWORD value);
    // An IEEE double, little-endian.
    ArchiveBytes& Double(double value);
    // The class library's form of a string: 0xFF, 0xFFFE, a length byte and UTF-16 units.
    ArchiveBytes& Text(const std::u16string& text);
    ArchiveBytes& Raw(std::initializer_list<BYTE> bytes);
    const std::vector<BYTE>& Get() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};
