#pragma once
// Errors, warnings and notifications of the program: a code, a text with "|" placeholders, the source
// position that raised it and the moment it was made. The message manager creates every message and
// files it in a list that owns it; code that raises an error never deletes one, it throws it wrapped
// in a CLErrorPtr. The message's reference count only tells its list whether a CLErrorPtr still holds it.

#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <atomic>
#include <cstdint>

namespace platform {
class NamedMutex;
class TextFile;
} // namespace platform

constexpr DWORD kNoMessageCode = 0xFFFFFFFF;

class CLMessageBase : public CObject {
public:
    CLMessageBase();
    CLMessageBase(const CLMessageBase&) = delete;
    CLMessageBase& operator=(const CLMessageBase&) = delete;

    // Shows the message in a box (nothing while the quiet flag is set: then 1); a style of 0 takes the
    // kind's default. Writes and trims the logs first, so the log already holds what the user sees.
    virtual int Show(const wchar_t* caption = nullptr, UINT style = 0);
    virtual CString GetTypeTag() const = 0;

    // Stores the code and fills the text from it at once.
    void SetCode(DWORD code);
    DWORD GetCode() const { return m_code; }
    // Keeps only the file name and extension of the path.
    void SetFile(const CString& path);
    const CString& GetFile() const { return m_file; }
    void SetLine(int32_t line) { m_line = line; }
    int32_t GetLine() const { return m_line; }
    void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    CString GetTextCopy() const { return m_text; }

    // Each fills the first remaining "|" of the text and returns the message, so calls chain.
    CLMessageBase* AddParam(const CString& value);
    CLMessageBase* AddParamInt(int32_t value);
    CLMessageBase* AddParamHex(uint32_t value);
    CLMessageBase* AddParamDouble(double value);
    // Append a blank and the value.
    CLMessageBase* AppendText(const CString& text);
    CLMessageBase* AppendInt(int32_t value);

    void AddRef() { ++m_references; }
    // Never deletes; a count of 0 stays 0.
    void Release();
    bool IsReferenced() const { return m_references.load() > 0; }

    // The creation time as local time, for example "20.12.06 14:03:07:045".
    CString GetTimeString() const;
    int64_t GetCreationTime() const { return m_created; }
    uint16_t GetMilliseconds() const { return m_milliseconds; }
    void SetCreationTime(int64_t seconds, uint16_t milliseconds);

    // One log entry, written and flushed under the log's mutex; nothing without a mutex or open file.
    void WriteToLog(platform::TextFile& file, DWORD sequence, platform::NamedMutex* mutex) const;
    static void WriteSessionSeparator(platform::TextFile& file, platform::NamedMutex* mutex);
    // The entry text after the hyphen line: header line and the text on one line.
    CString FormatLogEntry(DWORD sequence) const;

    // While quiet, no box is shown.
    static void SetQuiet(bool quiet);
    static bool IsQuiet();

protected:
    virtual UINT DefaultStyle() const = 0;

private:
    void LookupText();
    void ReplaceFirst(const CString& value);

    DWORD m_code = kNoMessageCode;
    CString m_text;
    CString m_file;
    int32_t m_line = 0;
    int64_t m_created = 0;
    uint16_t m_milliseconds = 0;
    std::atomic<uint32_t> m_references{0};
};

class CLErrorBase : public CLMessageBase {};

class CLErrorCritical : public CLErrorBase {
public:
    CString GetTypeTag() const override { return L"ErCri"; }

protected:
    UINT DefaultStyle() const override { return 0x1010; }
};

class CLErrorGeneral : public CLErrorBase {
public:
    CString GetTypeTag() const override { return L"ErGen"; }

protected:
    UINT DefaultStyle() const override { return 0x1010; }
};

class CLMessageWarning : public CLMessageBase {
public:
    CString GetTypeTag() const override { return L"MeWar"; }

protected:
    UINT DefaultStyle() const override { return 0x1030; }
};

class CLMessageNotify : public CLMessageBase {
public:
    CString GetTypeTag() const override { return L"MeNot"; }

protected:
    UINT DefaultStyle() const override { return 0x1040; }
};

class CLGenericError : public CLMessageBase {
public:
    CString GetTypeTag() const override { return L"Gener"; }

protected:
    UINT DefaultStyle() const override { return 0x1010; }
};

// The process-wide texts of the program's own codes, filled when the message texts are loaded.
class CLMessageTable {
public:
    static void Set(DWORD code, const CString& text);
    // False when the code has no text.
    static bool Lookup(DWORD code, CString& text);
    static void Clear();
};
