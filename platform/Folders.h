#pragma once
// Where the system keeps its files on this platform: the temp path, the per-user runtime folder of
// named objects, configuration and writable data, and the program's own folder.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// TMPDIR, else /tmp.
std::filesystem::path TempPath();
// The per-user runtime folder of named objects: XDG_RUNTIME_DIR when it is absolute, else a folder
// "varnok-<uid>" under the temp path, else one under $HOME/.cache, each created 0700 on demand and
// taken only when it is the user's own and closed to others. Never relative. Empty, with errno set and
// the folders refused named, when none is usable.
struct RuntimeFolder {
    std::filesystem::path folder;
    std::vector<std::filesystem::path> refused;
};
RuntimeFolder FindRuntimeDir();
std::filesystem::path RuntimeDir();
// A real folder (no link) of the user, closed to group and others.
bool IsPrivateFolder(const std::filesystem::path& folder);
// XDG_CONFIG_HOME, else $HOME/.config.
std::filesystem::path ConfigHome();
// VARNOK_DATA_DIR, else $XDG_DATA_HOME/varnok, else $HOME/.local/share/varnok.
std::filesystem::path DataDir();
// The running program's file (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path ProgramFile();
// The folder of the running program.
std::filesystem::path ProgramDir();
// The read-only defaults beside the program: VARNOK_SHARE_DIR, else <program folder>/../share/varnok.
std::filesystem::path ShareDir();
// The program's plug-in libraries, built beside it: <program folder>/../lib/varnok/plugins. The only
// folder from which a library named by a setting is loaded.
std::filesystem::path PluginDir();
// The login name from the password database.
std::string UserName();
// The home folder that the password database gives the user; empty when it names none.
std::filesystem::path PasswordHome();

// Copies the file to the target unless the target exists: an existing file is never replaced, not even
// by a copy made at the same time, and no half-written target is ever seen. The target's folder is
// created when missing. True when the target exists afterwards (copied now or there before).
bool CopyFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target);
// Moves the file to the target unless the target exists, in one step: an existing file is never
// replaced. False, with errno set, when the move failed.
bool MoveFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target);
// The same, and across file systems a copy that is on disk before the source is deleted; an existing
// target is never replaced. False, with errno set, when the move failed: the source is then kept.
bool MoveFileAllowingCopy(const std::filesystem::path& source, const std::filesystem::path& target);
// Copies the share folder's default file at the relative path to the same path below the data folder
// when the data folder lacks it; false when the data folder lacks it afterwards.
bool InstallDefaultFile(const std::filesystem::path& relative);

// The files directly in the folder whose extension equals the given one ignoring case (".IPS" finds
// "a.ips"), sorted by name; none for a missing folder.
std::vector<std::filesystem::path> FindFilesWithExtension(const std::filesystem::path& folder,
                                                          const std::wstring& extension);

// Creates the folder and its missing parents with the given mode for new levels; true when it exists.
bool CreateFolders(const std::filesystem::path& folder, unsigned mode = 0700);

} // namespace platform
