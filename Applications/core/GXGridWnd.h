#pragma once
// The statistics grid that the quantification views fill, as those views see it: rows and columns
// counted from 1 with the grid's own header row and column 0, cell texts and numbers, cell styles, and
// painting suspended while the table is rebuilt. The Qt table of the quantification window implements it.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <optional>

// The formats a numeric cell is shown in.
enum class EGXNumberFormat : int32_t {
    kGeneral = 0,
    // Groups of three digits separated by ",", "." before the decimals, whatever the locale.
    kThousands = 1,
    // The value times 100 with the decimals and "%".
    kPercent = 2,
};

enum class EGXHorizontalAlignment : int32_t { kLeft = 0, kCentre = 1, kRight = 2 };

// What a style sets of a cell; unset members leave the cell's own. Applying a style merges it in.
struct SGXStyle {
    std::optional<bool> readOnly;
    std::optional<COLORREF> background;
    // A solid pen of one pixel on all four sides of the cell.
    std::optional<COLORREF> borderColour;
    // A solid pen of one pixel under the cell only.
    std::optional<COLORREF> bottomBorder;
    std::optional<CString> fontName;
    // In points.
    std::optional<int32_t> fontSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<EGXHorizontalAlignment> alignment;
    std::optional<EGXNumberFormat> numberFormat;
    std::optional<int32_t> decimals;

    // This style with the set members of the other one over it.
    SGXStyle& Merge(const SGXStyle& other) {
        auto take = [](auto& mine, const auto& theirs) {
            if (theirs)
                mine = theirs;
        };
        take(readOnly, other.readOnly);
        take(background, other.background);
        take(borderColour, other.borderColour);
        take(bottomBorder, other.bottomBorder);
        take(fontName, other.fontName);
        take(fontSize, other.fontSize);
        take(bold, other.bold);
        take(italic, other.italic);
        take(alignment, other.alignment);
        take(numberFormat, other.numberFormat);
        take(decimals, other.decimals);
        return *this;
    }
};

// Cells from (top, left) to (bottom, right), both included.
struct SGXRange {
    uint32_t top = 0;
    uint32_t left = 0;
    uint32_t bottom = 0;
    uint32_t right = 0;

    static SGXRange Cell(uint32_t row, uint32_t column) { return {row, column, row, column}; }
    static SGXRange Cells(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right) {
        return {top, left, bottom, right};
    }
};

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
    // Every cell of the range, clipped to the table, gets the text.
    void SetValueRange(const SGXRange& range, const CString& text) {
        for (uint32_t row = range.top; row <= range.bottom && row <= GetRowCount(); ++row)
            for (uint32_t column = range.left; column <= range.right && column <= GetColCount(); ++column)
                SetValueRange(row, column, text);
    }
    // The cell keeps the number, its text the "%.13g" form; its style's number format shows it.
    virtual bool SetNumberRowCol(uint32_t row, uint32_t column, double value) = 0;
    // False for a cell that holds no number.
    virtual bool GetNumberRowCol(uint32_t row, uint32_t column, double& value) const = 0;
    // The range is clipped to the table.
    virtual void SetStyleRange(const SGXRange& range, const SGXStyle& style) = 0;
    virtual SGXStyle GetStyleRowCol(uint32_t row, uint32_t column) const = 0;
    // Every cell of the table, the header row and column included.
    SGXRange GetTableRange() const { return {0, 0, GetRowCount(), GetColCount()}; }
    // Widths and heights fitted to the cells' contents.
    virtual void ResizeColWidthsToFit() = 0;
    virtual void ResizeRowHeightsToFit() = 0;
    // In pixels; 0 hides.
    virtual void SetColWidth(uint32_t first, uint32_t last, int32_t width) = 0;
    virtual void SetRowHeight(uint32_t first, uint32_t last, int32_t height) = 0;
    virtual int32_t GetColWidth(uint32_t column) const = 0;
    virtual int32_t GetRowHeight(uint32_t row) const = 0;
    // While locked, changes are not painted; returns the previous state.
    virtual bool LockUpdate(bool lock) = 0;
    virtual bool IsLockUpdate() const = 0;
    virtual void Redraw() = 0;
};
