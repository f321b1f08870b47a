#pragma once
// The statistics grid that the quantification views fill, as those views see it: rows and columns
// counted from 1 with the grid's own header row and column 0, cell texts, and painting suspended while
// the table is rebuilt. The Qt table of the quantification window implements it.

#include "platform/classlib/CString.h"

#include <cstdint>

class CGXGridWnd {
public:
    virtual ~CGXGridWnd() = default;

    virtual void SetRowCount(uint32_t rows) = 0;
    virtual void SetColCount(uint32_t columns) = 0;
    virtual uint32_t GetRowCount() const = 0;
    virtual uint32_t GetColCount() const = 0;
    // False outside the table.
    virtual bool SetValueRange(uint32_t row, uint32_t column, const CString& text) = 0;
    virtual CString GetValueRowCol(uint32_t row, uint32_t column) const = 0;
    // While locked, changes are not painted; returns the previous state.
    virtual bool LockUpdate(bool lock) = 0;
    virtual bool IsLockUpdate() const = 0;
    virtual void Redraw() = 0;
};
