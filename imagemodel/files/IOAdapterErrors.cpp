/*
 * Files adapter errors with the message manager under one origin. The line is the caller's, since
 * the default argument is evaluated at the call; a wrapper would record its own.
 */
#include "imagemodel/files/IOAdapterErrors.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

namespace {
constexpr const wchar_t* kOrigin = L"IOImageFileAdapter";
}

void RaiseAdapterError(const CString& text, std::source_location where) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kOrigin, int32_t(where.line())));
}

void LogAdapterError(const CString& text, std::source_location where) {
    CLMessageManager::GetInstance()->AddGenericError(text, kOrigin, int32_t(where.line()));
}
