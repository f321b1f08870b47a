/*
 * Puts the UTF-8 text of a numeric failure into a warning of the message manager.
 */
#include "numerics/core/NumericError.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

void ReportNumericError(const char* text) {
    CLMessageBase* message = CLMessageManager::GetInstance()->AddWarning(E_GENERALMESSAGE, L"Numerics", 0);
    message->SetText(CString::FromUtf8(text));
}
