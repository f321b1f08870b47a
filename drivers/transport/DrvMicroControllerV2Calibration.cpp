// The backup file of the generation-2 board's calibration data.

#include "drivers/transport/DrvMicroControllerV2.h"

#include "platform/classlib/Scan.h"
#include "platform/profile/Profile.h"

#include <ctime>
#include <ostream>

namespace {

constexpr DWORD kValueSize = 101;
// The parameters an import hands back to the board. An export writes whatever lines the board
// lists, but keys outside this table are ignored on the way back.
const wchar_t* const kParameterKeys[] = {L"noFullsteps", L"noMicrostepsPerFullstep", L"Amplitude",
                                         L"CurrentReduceFactor", L"Function"};

// A value handed on to the board in a command line: one token of printable characters, so that it
// cannot end the command or add arguments of its own.
bool IsToken(const CString& value) {
    if (value.IsEmpty())
        return false;
    // The range runs from just above the space to the tilde, so "12" passes, while "1 2", a tab, a
    // CR or a character beyond ASCII fails.
    for (const wchar_t character : value.Str())
        if (character <= L' ' || character > L'~')
            return false;
    return true;
}

} // namespace

// Queries the board while it writes, section by section, so an error from a query leaves the
// stream with the sections written so far.
void CDrvMicroControllerV2::ExportCalibration(std::ostream& file, const CString& header) {
    const auto write = [&](const CString& line) { file << line.ToUtf8(); };
    write(L"' Varnok Mirell/Belmor/Arvoka/Fennix Microcontroller calibration file\r\n");
    write(L"' " + (header.IsEmpty() ? CString(L"Written by the Varnok instrument software") : header) +
          L"\r\n");
    write(L"' Created: " + CalibrationCreationTime() + L"\r\n");
    write(L"' This is a generated file. Don't modify it manually.\r\n\r\n\r\n");

    const std::array<LONG, 3> version = GetFirmwareVersion();
    write(L"[Microcontroller]\r\n");
    write(platform::Format(L"VersionMajor = %d\r\n", version[0]));
    write(platform::Format(L"VersionMinor = %d\r\n", version[1]));
    write(platform::Format(L"VersionRevision = %d\r\n", version[2]));
    write(platform::Format(L"NumDevices = %d\r\n", kDeviceCount));
    write(platform::Format(L"NumMirrorPairs = %d\r\n", kMirrorPairCount));

    for (LONG device = 0; device < kDeviceCount; ++device) {
        write(platform::Format(L"\r\n[Device%d]\r\nDeviceID=%d\r\n", device, device));
        const LONG count = GetNumCalPoints(device);
        write(platform::Format(L"NumCalibPoints=%d\r\n", count));
        for (LONG index = 0; index < count; ++index) {
            const auto [position, value] = GetCalPoint(device, index);
            // The %g format keeps six significant digits: 1.23456789 is written as 1.23457, and an
            // import restores the rounded value.
            write(platform::Format(L"CalibPoint%d=%d %g\r\n", index, position, value));
        }
        // The list begins with CR LF, which leaves a blank line between the calibration points and
        // the parameters.
        write(ListDevParams(device) + L"\r\n");
    }

    for (LONG pair = 0; pair < kMirrorPairCount; ++pair) {
        // The file numbers mirror pairs from 1 and the board from 0, so pair 0 becomes
        // MirrorPairID=1. ImportCalibration subtracts the 1 again.
        write(platform::Format(L"\r\n[MirrorPair%d]\r\nMirrorPairID=%d\r\n", pair, pair + 1));
        // These queries bypass Command, so the busy wait is made here, once for each pair.
        WaitWhileBusy();
        CString reply;
        Query(platform::Format(L"getnumlpcal %d", pair), reply, true, false);
        // A reply without a number leaves the count at 0, and the pair is then written without
        // entries.
        LONG count = 0;
        platform::Scan(reply.Str(), L"%ld", &count);
        write(platform::Format(L"NumCalibEntries = %d\r\n", count));
        for (LONG entry = 0; entry < count; ++entry) {
            Query(platform::Format(L"getlpcal %d %d", pair, entry), reply, true, false);
            std::array<double, 3> values{};
            platform::Scan(reply.Str(), L"%lf %lf %lf", &values[0], &values[1], &values[2]);
            write(platform::Format(L"CalibEntry%d=%g %g %g\r\n", entry, values[0], values[1], values[2]));
        }
    }
}

// Sends each value to the board as soon as it has been read and checked. A code thrown half way
// therefore leaves the earlier sections already changed on the board. The parameters are not saved
// here: a caller who wants that must call SaveParameters afterwards.
void CDrvMicroControllerV2::ImportCalibration(const std::filesystem::path& path) {
    const auto integer = [&](const CString& section, const wchar_t* key, int32_t fallback) {
        return platform::GetPrivateProfileInt(section, key, fallback, path);
    };
    const auto text = [&](const CString& section, const CString& key) {
        CString value;
        platform::GetPrivateProfileString(section, key, CString(), value, kValueSize, path);
        return value;
    };

    // The fallback -1 marks a missing key, so a count of -1 in the file is treated as missing too.
    const int32_t devices = integer(L"Microcontroller", L"NumDevices", -1);
    if (devices == -1)
        throw 1;
    // Mirror pairs are optional: without the key the count is 0 and the second loop does not run.
    const int32_t pairs = integer(L"Microcontroller", L"NumMirrorPairs", 0);

    for (int32_t index = 0; index < devices; ++index) {
        // The section is found by its running number, but the board is addressed by the DeviceID
        // inside it: a [Device0] with DeviceID=5 is written to device 5.
        const CString section = platform::Format(L"Device%d", index);
        const int32_t id = integer(section, L"DeviceID", -1);
        if (id < 0 || id >= kDeviceCount)
            throw 1;
        const int32_t points = integer(section, L"NumCalibPoints", -1);
        if (points == -1)
            throw 2;
        // Clearing waits until the ID and the point count have been read, so a section that lacks
        // either does not cost the device its points. Without it, old points beyond the new count
        // could stay.
        ClearAllCalPoints(id);
        for (int32_t point = 0; point < points; ++point) {
            std::pair<LONG, double> value;
            if (platform::Scan(text(section, platform::Format(L"CalibPoint%d", point)).Str(), L"%ld %lf",
                               &value.first, &value.second) != 2)
                throw 3;
            SetCalPoint(id, point, value.first, value.second);
        }
        for (const wchar_t* key : kParameterKeys) {
            const CString value = text(section, key);
            // A missing or empty parameter is skipped, and the board keeps the value it has.
            if (value.IsEmpty())
                continue;
            if (!IsToken(value))
                throw 3;
            SetDevParam(id, key, value);
        }
    }

    for (int32_t index = 0; index < pairs; ++index) {
        const CString section = platform::Format(L"MirrorPair%d", index);
        const int32_t id = integer(section, L"MirrorPairID", -1);
        if (id < 1 || id > kMirrorPairCount)
            throw 3;
        const int32_t entries = integer(section, L"NumCalibEntries", 0);
        // Mirror pairs are not cleared first, unlike the devices: their entries are overwritten
        // from 0 upwards.
        for (int32_t entry = 0; entry < entries; ++entry) {
            std::array<double, 3> values{};
            if (platform::Scan(text(section, platform::Format(L"CalibEntry%d", entry)).Str(), L"%lf %lf %lf",
                               &values[0], &values[1], &values[2]) != 3)
                throw 4;
            SetMirrorPairCal(id - 1, entry, values[0], values[1], values[2]);
        }
        // One all-zero entry follows the last one read, also when the file has none. With three
        // entries, 0 to 2 carry the file's values and entry 3 gets the zeros.
        SetMirrorPairCal(id - 1, entries, 0, 0, 0);
    }
}
