#include "drivers/scanhead/Hadrel2CalibrationFile.h"

#include "foundation/LErrorPtr.h"
#include "platform/UiHooks.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"
#include "platform/profile/Profile.h"

#include <filesystem>
#include <optional>

namespace hadrel2 {
namespace {

constexpr uint32_t kFlashWords = 0x10000;
constexpr DWORD kValueSize = 101;

// Comment lines end at a line break: a serial number or build text must not start a section.
CString Printable(const CString& text) {
    std::wstring printable = text.Str();
    for (wchar_t& character : printable)
        if (character < L' ' || character == 0x7F)
            character = L' ';
    return CString(printable);
}

void Write(std::ostream& file, const CString& text) {
    file << text.ToUtf8();
}

void WriteDevice(std::ostream& file, CString* copy, const SMotorDevice& device,
                 const CHadrel2CalibrationPoints& points) {
    LONG number = 0;
    platform::Scan(device.number.Str(), L"%d", &number);
    CString section = L"\r\n[Device " + device.number + L"]\r\n";
    section +=
        CString(platform::Format(L"DeviceNumber=%s\r\nDeviceType=%d\r\n", device.number.Str(), device.type));
    section += CString(platform::Format(L"NumberOfCalPoints=%d\r\n", kCalibrationPoints));
    for (LONG point = 0; point < kCalibrationPoints && device.type != 0; ++point) {
        LONG a = 0, b = 0, c = 0;
        double value = 0;
        if (device.type == 1) {
            points.GetLinear(number, point, a, value);
            section += CString(platform::Format(L"CalibPoint%d=%d %g\r\n", point, a, value));
        } else if (device.type == 2) {
            points.GetSlot(number, point, a);
            section += CString(platform::Format(L"CalibPoint%d=%d\r\n", point, a));
        } else {
            points.GetSP(number, point, a, b, c);
            section += CString(platform::Format(L"CalibPoint%d=%d %d %d\r\n", point, a, b, c));
        }
    }
    Write(file, section);
    if (copy)
        *copy += section + L"\r\n";
}

// A block that cannot be read is left out; a header that cannot be read, or one that breaks the chain,
// ends the walk.
CString BlockText(const CHadrel2Flash* flash) {
    CString text = L"\r\n'Flash Data is divided in following logical blocks:";
    if (!flash)
        return text;
    LONG counter = 0;
    for (uint32_t address = 0; address + CHadrel2Flash::kHeaderWords <= kFlashWords;) {
        uint16_t identity = 0, length = 0, version = 0;
        try {
            identity = flash->ReadWord(uint16_t(address));
            if (identity == CHadrel2Flash::kEndOfChain)
                break;
            length = flash->ReadWord(uint16_t(address + 1));
            version = flash->ReadWord(uint16_t(address + 2));
        } catch (const CLErrorPtr&) {
            break;
        }
        if (length < CHadrel2Flash::kHeaderWords || address + length > kFlashWords)
            break;
        try {
            CString block =
                CString(platform::Format(L"\r\n[Block %d]\r\nBlockID=%d\r\nBlockAdr=%d\r\nDataSize=%d"
                                         L"\r\nVersion=%d",
                                         counter, int16_t(identity), address,
                                         int16_t(length - CHadrel2Flash::kHeaderWords), int16_t(version)));
            for (uint32_t word = 0; word + CHadrel2Flash::kHeaderWords < length; ++word)
                block += CString(platform::Format(
                    L"\r\nData%d=%d", word,
                    flash->ReadWord(uint16_t(address + CHadrel2Flash::kHeaderWords + word))));
            text += block + L"\r\n";
            ++counter;
        } catch (const CLErrorPtr&) {
        }
        address += length;
    }
    return text;
}

} // namespace

std::vector<SMotorDevice> ParseMotorDevices(const CString& reply) {
    const std::wstring& text = reply.Str();
    std::vector<SMotorDevice> devices;
    std::optional<LONG> previous;
    size_t colon = text.find(L':');
    for (LONG colons = 0; colon != std::wstring::npos && colons < kMaxMotorDevices; ++colons) {
        const size_t digits = previous && *previous >= 9 ? 2 : 1;
        const size_t start = colon >= digits ? colon - digits : 0;
        const CString number(text.substr(start, colon - start));
        const size_t next = text.find(L':', colon + 1);
        const std::wstring section =
            text.substr(colon + 1, next == std::wstring::npos ? std::wstring::npos : next - colon - 1);
        // A section without a number before its colon names no device that could be addressed.
        LONG value = 0;
        const bool numbered = platform::Scan(number.Str(), L"%d", &value) == 1;
        if (numbered)
            previous = value;
        if (numbered && section.find(L"NULL") == std::wstring::npos) {
            LONG type = 0;
            if (section.find(L"LINEAR") != std::wstring::npos)
                type = 1;
            if (section.find(L"DISCRETE") != std::wstring::npos)
                type = 2;
            if (section.find(L"SP unit") != std::wstring::npos)
                type = 3;
            devices.push_back({number, type});
        }
        colon = next;
    }
    return devices;
}

void ExportCalibrationFile(std::ostream& file, CString* copy, const SCalibrationHeader& header,
                           const CString& motorDevices, const CHadrel2CalibrationPoints& points,
                           const CHadrel2Flash* flash) {
    Write(file, L"' Varnok Quorvel " + header.generation +
                    L" Microcontroller calibration file\r\n' Copyright Varnok");
    Write(file, L"\r\n' Serial Number: " + Printable(header.serial));
    Write(file, L"\r\n' Quorvel Build Number: " + Printable(header.buildNumber));
    Write(file, L"\r\n' Created: " + header.created + L"\r\n");
    Write(file, L"' This is a generated file. Don't modify it manually!\r\n\r\n\r\n");
    CString versions = CString(platform::Format(L"MaxNumberOfDevices = %d\r\n", kMaxMotorDevices));
    versions += CString(
        platform::Format(L"Version<0> (Firmware Rev.) = %d\r\nVersion<1> (FPGA 0 Rev.) = %d\r\n"
                         L"Version<2> (FPGA 1 Rev.) = %d\r\nVersion<3> (FPGA 2 Rev.) = %d\r\n",
                         header.versions[0], header.versions[1], header.versions[2], header.versions[3]));
    Write(file, L"[Microcontroller]\r\n" + versions);
    if (copy)
        *copy += versions;
    for (const SMotorDevice& device : ParseMotorDevices(motorDevices))
        WriteDevice(file, copy, device, points);
    const CString blocks = BlockText(flash);
    Write(file, blocks);
    if (copy)
        *copy += blocks;
}

namespace {

class CCalibrationImport {
public:
    CCalibrationImport(const CString& path, CString& log, CHadrel2CalibrationPoints& points,
                       const CalibrationBlockStore& store)
        : m_file(std::filesystem::path(path.ToUtf8())), m_log(log), m_points(points), m_store(store) {}

    // 0 when done, else the number of the error that ended it.
    LONG Run() {
        const LONG devices = Int(L"Microcontroller", L"MaxNumberOfDevices");
        if (devices == kMissing)
            return 1;
        m_log += L"\r\nImporting all motor devices...\r\n";
        for (LONG index = 0; index < std::min(devices, kMaxMotorDevices); ++index)
            if (const LONG error = ImportDevice(index))
                return error;
        m_log += L"\r\nImporting all blocks of flash data...\r\n";
        CString record;
        for (LONG index = 0; index < kImportedBlocks; ++index)
            if (const LONG error = ImportBlock(index, record))
                return error;
        m_log += record;
        return 0;
    }

private:
    static constexpr LONG kMissing = -1;

    LONG Int(const CString& section, const wchar_t* key) const {
        return platform::GetPrivateProfileInt(section, key, kMissing, m_file);
    }
    CString Text(const CString& section, const CString& key) const {
        CString value;
        platform::GetPrivateProfileString(section, key, L"", value, kValueSize, m_file);
        return value;
    }

    LONG ImportDevice(LONG index) {
        const CString section(platform::Format(L"Device %d", index));
        m_points.ClearCommandRecord();
        const LONG number = Int(section, L"DeviceNumber");
        if (number == kMissing)
            return 0;
        m_log += CString(platform::Format(L"Import Device<%d>:\r\n", index));
        const LONG count = Int(section, L"NumberOfCalPoints");
        if (count == kMissing)
            return 2;
        const LONG type = Int(section, L"DeviceType");
        if (type == kMissing)
            return 3;
        for (LONG point = 0; point < std::min(count, kCalibrationPoints); ++point) {
            const CString key(platform::Format(L"CalibPoint%d", point));
            const CString value = Text(section, key);
            LONG a = 0, b = 0, c = 0;
            double real = 0;
            if (type == 3) {
                if (platform::Scan(value.Str(), L"%ld %ld %ld", &a, &b, &c) != 3)
                    return 6;
                m_points.SetSP(number, point, a, b, c);
            } else if (type == 2) {
                m_points.SetSlot(number, point, Int(section, key.Str().c_str()));
            } else if (type == 1) {
                if (platform::Scan(value.Str(), L"%ld %lf", &a, &real) != 2)
                    return 4;
                m_points.SetLinear(number, point, a, real);
            }
        }
        m_log += L"\r\n" + m_points.GetCommandRecord();
        return 0;
    }

    LONG ImportBlock(LONG index, CString& record) {
        const CString section(platform::Format(L"Block %d", index));
        const auto missing = [](LONG value) { return (value & 0xFFFF) == 0xFFFF; };
        const LONG identity = Int(section, L"BlockID");
        if (missing(identity))
            return 0;
        const LONG size = Int(section, L"DataSize");
        const LONG version = Int(section, L"Version");
        if (missing(size) || missing(version) || size < 0)
            return 7;
        if (size > LONG(kFlashWords) - CHadrel2Flash::kHeaderWords)
            return 8;
        std::vector<CFlashEntry> entries;
        for (LONG word = 0; word < size; ++word)
            entries.emplace_back(Int(section, CString(platform::Format(L"Data%d", word)).Str().c_str()));
        try {
            if (!m_store(uint16_t(identity), size, uint16_t(version), entries))
                return 8;
        } catch (const CLErrorPtr&) {
            return 8;
        }
        record += CString(platform::Format(L"Imported Block #%d (ID=%d) !\r\n", index, identity));
        return 0;
    }

    std::filesystem::path m_file;
    CString& m_log;
    CHadrel2CalibrationPoints& m_points;
    const CalibrationBlockStore& m_store;
};

} // namespace

LONG ImportCalibrationFile(const CString& path, CString& log, CHadrel2CalibrationPoints& points,
                           const CHadrel2Flash& flash) {
    return ImportCalibrationFile(
        path, log, points,
        [&](uint16_t identity, LONG size, uint16_t version, std::span<const CFlashEntry> entries) {
            flash.WriteBlock(identity, size, version, entries);
            return true;
        });
}

LONG ImportCalibrationFile(const CString& path, CString& log, CHadrel2CalibrationPoints& points,
                           const CalibrationBlockStore& store) {
    const LONG error = CCalibrationImport(path, log, points, store).Run();
    if (error)
        platform::ShowMessageBox(platform::Format(L"Import Calibration error!\nError code: %d", error), L"",
                                 MB_OK | MB_ICONEXCLAMATION);
    return error;
}

} // namespace hadrel2
