#pragma once
// The error that store operations throw to their callers: a code whose text comes from the library's
// string table.

#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskException {
public:
    explicit CVeskException(int code);
    // With the errno of the failure that caused it, which the description then names.
    CVeskException(int code, int cause);
    virtual ~CVeskException();

    int GetCode() const { return m_code; }
    int GetCause() const { return m_cause; }
    // The code's text, the cause's text when there is one ("Too many open files"), then the code.
    CVeskString GetDescription() const;
    // The table's text, or "Unexpected Vessamo error.", then "\r\nVesk Error Code:" and the code.
    static CVeskString GetDescription(int code);

private:
    static CVeskString Text(int code);
    static CVeskString CodeLine(int code);

    int m_code;
    int m_cause = 0;
};

} // namespace KetraVessamo
