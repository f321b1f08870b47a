#pragma once
// The one process-wide message manager: creates every message, files it in a named list ("general"
// unless another is named), opens, flushes and trims the lists' log files, and loads the texts of the
// program's own codes. Its lock comes before any log file's named mutex.

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorList.h"
#include "foundation/LErrorPtr.h"

#include <map>
#include <memory>
#include <mutex>
#include <span>

class CLMessageManager {
public:
    static CLMessageManager* GetInstance();
    static void DestroyInstance();

    CLMessageBase* AddErrorGeneral(DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddErrorCritical(DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddWarning(DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddNotify(DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddGenericError(const CString& text, const CString& file, int32_t line);

    CLMessageBase* AddErrorGeneralToList(const CString& list, DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddErrorCriticalToList(const CString& list, DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddWarningToList(const CString& list, DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddNotifyToList(const CString& list, DWORD code, const CString& file, int32_t line);
    CLMessageBase* AddGenericErrorToList(const CString& list, const CString& text, const CString& file,
                                         int32_t line);

    // The list of that name, created when missing.
    CLErrorList* GetList(const CString& name);
    // Whether a list of that name exists; creates none.
    bool HasList(const CString& name);

    // A maximum size of 0 keeps the list's current limit.
    bool OpenLog(const CString& list, const CString& path, DWORD maxSize);
    bool OpenGeneralLog(const CString& path, DWORD maxSize);
    void CloseLog(const CString& list);
    void FlushLogs();
    void TrimLogs();

    // Reads the token text file and stores the text of each table code; missing tokens get a
    // placeholder text, a missing file leaves the table empty.
    void LoadMessageTexts(const CString& path, std::span<const SMessageToken> table);

private:
    CLMessageManager() = default;
    ~CLMessageManager();

    template <typename Message>
    CLMessageBase* AddCoded(const CString& list, DWORD code, const CString& file, int32_t line);
    CLErrorList* FindOrCreate(const CString& name);

    std::recursive_mutex m_lock;
    std::map<CString, std::unique_ptr<CLErrorList>> m_lists;
};

// Raises the internal-consistency error where a condition that must hold does not.
#define LLASSERT(condition)                                                                                  \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)",  \
                                                                              __FILE__, __LINE__));          \
    } while (false)
