/*
 * Registers a generic error with the message manager and throws the result as a CLErrorPtr.
 */
#include "imagetools/framework/core/ToolAssertion.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

void RaiseToolAssertion(const wchar_t* source, int32_t line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)", source, line));
}
