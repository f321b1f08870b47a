#pragma once
// The error that store operations throw to their callers: a code whose text comes from the library's
// string table.

#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskException {
public:
    explicit CVeskException(int code);
    // With the errno of the failure that caused it, which the description then names; and the store's
    // folder when the failure was the folder's, which the description then names with what to do.
    CVeskException(int code, int cause, CVeskString folder = {});
    virtual ~CVeskException();

    int GetCode() const { return m_code; }
    int GetCause() const { return m_cause; }
    // The code's text, a line of the cause when there is one ("Too many open files", or the folder that
    // could not be used and why), then the code.
    CVeskString GetDescription() const;
    // The table's text, or "Unexpected Vessamo error.", then "\r\nVesk Error Code:" and the code.
    static CVeskString GetDescription(int code);

private:
    static CVeskString Text(int code);
    static CVeskString CodeLine(int code);

    CVeskString CauseLine() const;

    int m_code;
    int m_cause = 0;
    CVeskString m_folder;
};

} // namespace KetraVessamo
