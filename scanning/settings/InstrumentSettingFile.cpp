/*
 * Stores the filter and scanner settings as one archive and reads them back in the same order
 * behind a version word. Save builds the archive in memory before it touches the file, and Load
 * turns its failures into one error code that carries the path.
 */
#include "scanning/settings/InstrumentSettingFile.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/Archive.h"

#include <mutex>

namespace instrument_setting_file {

namespace {

constexpr WORD kVersion = 1;
const wchar_t* const kSource = L"ScanSettingsResponder";

[[noreturn]] void ThrowFileError(DWORD code, const CString& path, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kSource, line)->AppendText(path));
}

// Clears under the setting's own lock, which is released again on return.
template <typename Setting> void Empty(Setting& setting) {
    std::lock_guard lock(setting.GetLock());
    setting.clear();
}

} // namespace

bool Save(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) {
    platform::MemoryArchiveStream bytes;
    {
        CArchive archive(bytes, CArchive::store);
        archive << kVersion;
        filter.Serialize(archive);
        scanner.Serialize(archive);
        // Flushes what the archive still buffers, so that bytes is complete when it is written
        // below.
        archive.Close();
    }
    bool existed = false;
    if (!platform::ReplaceFileContents(path.ToUtf8(), bytes.Bytes(), &existed))
        ThrowFileError(E_CANNOTSAVEFILE, path, __LINE__);
    return !existed;
}

void Load(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) {
    Empty(filter);
    Empty(scanner);
    platform::FileArchiveStream file;
    if (!file.Open(path.ToUtf8(), platform::FileArchiveStream::Mode::Read))
        ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
    try {
        CArchive archive(file, CArchive::load);
        WORD version = 0;
        archive >> version;
        // The error thrown here is no CArchiveException and passes the handler below; both
        // settings are still empty at this point.
        if (version != kVersion)
            ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
        filter.Serialize(archive);
        scanner.Serialize(archive);
    } catch (const CArchiveException&) {
        // A cut or damaged file must not leave half of a setting behind.
        Empty(filter);
        Empty(scanner);
        ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
    }
}

} // namespace instrument_setting_file
