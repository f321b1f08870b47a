#pragma once
// The error that store operations throw to their callers: a code whose text comes from the library's
// string table.

#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskException {
public:
    explicit CVeskException(int code);
    virtual ~CVeskException();

    int GetCode() const { return m_code; }
    CVeskString GetDescription() const;
    // The table's text, or "Unexpected Vessamo error.", then "\r\nVesk Error Code:" and the code.
    static CVeskString GetDescription(int code);

private:
    int m_code;
};

} // namespace KetraVessamo
