#include "platform/Folders.h"

#include "platform/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return {};
    return value;
}

std::filesystem::path Home() {
    if (auto home = FromEnvironment("HOME"); !home.empty())
        return home;
    if (auto home = PasswordHome(); !home.empty())
        return home;
    return TempPath();
}

} // namespace

std::filesystem::path TempPath() {
    if (auto tmp = FromEnvironment("TMPDIR"); !tmp.empty())
        return tmp;
    return "/tmp";
}

RuntimeFolder FindRuntimeDir() {
    RuntimeFolder found;
    if (auto runtime = FromEnvironment("XDG_RUNTIME_DIR"); runtime.is_absolute()) {
        found.folder = runtime;
        return found;
    }
    // A folder in the shared temp path counts only when it is ours and closed to others: another user
    // could have made it first to reach our named objects. The user's own home is the fall-back.
    const std::string name = "varnok-" + std::to_string(getuid());
    for (const std::filesystem::path& folder : {TempPath() / name, Home() / ".cache" / name}) {
        if (!folder.is_absolute())
            continue;
        CreateFolders(folder, 0700);
        if (IsPrivateFolder(folder)) {
            found.folder = folder;
            return found;
        }
        found.refused.push_back(folder);
    }
    errno = EACCES;
    return found;
}

std::filesystem::path RuntimeDir() {
    return FindRuntimeDir().folder;
}

bool IsPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

std::filesystem::path ConfigHome() {
    if (auto config = FromEnvironment("XDG_CONFIG_HOME"); !config.empty())
        return config;
    return Home() / ".config";
}

std::filesystem::path DataDir() {
    if (auto data = FromEnvironment("VARNOK_DATA_DIR"); !data.empty())
        return data;
    if (auto data = FromEnvironment("XDG_DATA_HOME"); !data.empty())
        return data / "varnok";
    return Home() / ".local" / "share" / "varnok";
}

std::filesystem::path ProgramFile() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe;
}

std::filesystem::path ProgramDir() {
    const auto exe = ProgramFile();
    std::error_code error;
    return exe.empty() ? std::filesystem::current_path(error) : exe.parent_path();
}

std::filesystem::path ShareDir() {
    if (auto share = FromEnvironment("VARNOK_SHARE_DIR"); !share.empty())
        return share;
    return ProgramDir().parent_path() / "share" / "varnok";
}

std::filesystem::path PluginDir() {
    return ProgramDir().parent_path() / "lib" / "varnok" / "plugins";
}

std::string UserName() {
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return std::to_string(geteuid());
}

std::filesystem::path PasswordHome() {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

std::vector<std::filesystem::path> FindFilesWithExtension(const std::filesystem::path& folder,
                                                          const std::wstring& extension) {
    const auto lower = [](std::wstring text) {
        std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
        return text;
    };
    const std::wstring wanted = lower(extension);
    std::vector<std::filesystem::path> files;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        if (entry.is_regular_file(failed) && lower(entry.path().extension().wstring()) == wanted)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool CreateFolders(const std::filesystem::path& folder, unsigned mode) {
    if (folder.empty())
        return false;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    const auto parent = folder.parent_path();
    if (parent != folder && !parent.empty() && !CreateFolders(parent, mode))
        return false;
    if (mkdir(folder.c_str(), mode) == 0)
        return true;
    return std::filesystem::is_directory(folder, error);
}

bool CopyFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        return true;
    const std::filesystem::path folder = target.parent_path();
    if (!CreateFolders(folder))
        return false;
    // The copy is made under a temporary name and linked into place: link() refuses an existing name.
    const std::filesystem::path temporary = CreateTempFileName(folder, "CPY");
    if (temporary.empty())
        return false;
    bool done = std::filesystem::copy_file(source, temporary,
                                           std::filesystem::copy_options::overwrite_existing, error) &&
                (link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST);
    std::filesystem::remove(temporary, error);
    return done;
}

bool MoveFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target) {
    return renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

bool MoveFileAllowingCopy(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (MoveFileNoReplace(source, target))
        return true;
    if (errno != EXDEV)
        return false;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
        errno = EEXIST;
        return false;
    }
    // Copied under a temporary name, flushed, and linked into place: link() refuses an existing name.
    const std::filesystem::path temporary = CreateTempFileName(target.parent_path(), "MOV");
    if (temporary.empty())
        return false;
    bool done = std::filesystem::copy_file(source, temporary,
                                           std::filesystem::copy_options::overwrite_existing, error);
    if (done) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
        done = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    done = done && link(temporary.c_str(), target.c_str()) == 0;
    const int failure = errno;
    std::filesystem::remove(temporary, error);
    if (!done) {
        errno = failure ? failure : EIO;
        return false;
    }
    std::filesystem::remove(source, error);
    return true;
}

bool InstallDefaultFile(const std::filesystem::path& relative) {
    return CopyFileNoReplace(ShareDir() / relative, DataDir() / relative);
}

} // namespace platform
