#pragma once
// Published by the stand controller when the stand timed out: the stand library's text and error
// number. The microscope-control action shows it and asks to reinitialise the stand.

#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class TM_HW_MicroscopeExecutionError : public CLSubscriptive {
public:
    TM_HW_MicroscopeExecutionError() = default;
    TM_HW_MicroscopeExecutionError(const CString& text, LONG number) : m_text(text), m_nNumber(number) {}

    const CString& GetText() const { return m_text; }
    LONG GetNumber() const { return m_nNumber; }

private:
    CString m_text;
    LONG m_nNumber = 0;
};
