#include "store/base/VeskLogFile.h"

#include "platform/Folders.h"
#include "platform/TextFile.h"

#include <filesystem>

namespace KetraVessamo {
namespace {

std::filesystem::path FilePath(const CVeskString& path) {
    return std::filesystem::path(path.ToUtf8());
}

} // namespace

CVeskLogFile::~CVeskLogFile() = default;

CVeskLogFile_Vessamo::CVeskLogFile_Vessamo() : m_file(std::make_unique<platform::TextFile>()) {}

CVeskLogFile_Vessamo::~CVeskLogFile_Vessamo() = default;

bool CVeskLogFile_Vessamo::Create(const CVeskString& path) {
    std::lock_guard guard(m_lock);
    if (m_file->IsOpen())
        return true;
    m_path = path;
    const std::filesystem::path file = FilePath(path);
    if (file.has_parent_path())
        platform::CreateFolders(file.parent_path());
    return m_file->Open(file, platform::TextFile::Mode::Append, platform::TextFile::Access::Private);
}

void CVeskLogFile_Vessamo::AddString(const CVeskString& text) {
    std::lock_guard guard(m_lock);
    if (!m_file->IsOpen())
        return;
    m_file->Write(text.ToWide());
    m_file->Flush();
    if (m_file->Length() > kMaximumLength)
        StartAfresh();
}

void CVeskLogFile_Vessamo::StartAfresh() {
    m_file->Close();
    const std::filesystem::path file = FilePath(m_path);
    // Only the file name's own extension is replaced: a dot in a folder name never moves the copy.
    if (file.has_extension()) {
        std::error_code ignored;
        std::filesystem::copy_file(file, std::filesystem::path(file).replace_extension(".old"),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    // Emptied, then appended to again, so that other processes writing the same log stay in order.
    if (m_file->Open(file, platform::TextFile::Mode::Write, platform::TextFile::Access::Private))
        m_file->Open(file, platform::TextFile::Mode::Append, platform::TextFile::Access::Private);
}

} // namespace KetraVessamo
