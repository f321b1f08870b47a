#pragma once
// Sinks of the store's diagnostic log. CVeskLogFile_Vessamo appends to a text file that is copied to
// "<name>.old" and emptied once it grows beyond 2 MiB.

#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {
class TextFile;
}

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskLogFile {
public:
    virtual ~CVeskLogFile();
    virtual bool Create(const CVeskString& path) = 0;
    virtual void AddString(const CVeskString& text) = 0;
};

class VESSAMO_BASE_API CVeskLogFile_Vessamo : public CVeskLogFile {
public:
    static constexpr int64_t kMaximumLength = 2097152;

    CVeskLogFile_Vessamo();
    ~CVeskLogFile_Vessamo() override;

    // Opens the file for appending, creating its folder; does nothing while a file is open. True when
    // a file is open.
    bool Create(const CVeskString& path) override;
    // Writes in text mode (UTF-8, "\n" stored as CR LF) and flushes.
    void AddString(const CVeskString& text) override;

private:
    void StartAfresh();

    std::mutex m_lock;
    std::unique_ptr<platform::TextFile> m_file;
    CVeskString m_path;
};

} // namespace KetraVessamo
