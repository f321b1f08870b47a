#pragma once
// The grid of a button bar: two rows of 48-pixel cells on a horizontal bar, two columns on a vertical
// one. Cell p lies in column (p - 1) / 2, in the first row when odd and the second when even; a large
// button covers four cells from an odd one. The strategy of the bar's orientation lays the buttons out
// from their cells, finds the cell a drop at a point goes to, inserts a button into the list (kept in
// grid order) and describes the grid's fields for the insertion marker.

#include "Applications/core/FieldRect.h"
#include "workspace/core/DescriptorControl.h"

#include <vector>

class CButtonBar;

using FieldList = std::vector<CFieldRect>;

class CDescriptionButtonBarStrategy {
public:
    CDescriptionButtonBarStrategy() = default;
    CDescriptionButtonBarStrategy(const CDescriptionButtonBarStrategy&) = delete;
    CDescriptionButtonBarStrategy& operator=(const CDescriptionButtonBarStrategy&) = delete;
    virtual ~CDescriptionButtonBarStrategy() = default;

    // The window whose coordinates the screen points are converted into.
    void SetBar(CButtonBar* bar) { m_bar = bar; }

    // The cell a drop at the screen point would take: the first free one in the pointer's row after
    // the last button whose middle the pointer has passed. Of the bar rectangle only its extent across
    // the bar counts.
    virtual int GetInsertCell(int x, int y, const ButtonList& buttons, const RECT& barRect,
                              bool overHole) const;
    // The row (1, 2; columns 3, 4 on a vertical bar) of the point; a one-row bar has only the first.
    virtual int GetSide(int x, int y, const RECT& barRect) const;
    // Whether the point lies over the middle half of a free field.
    virtual bool IsOverHoleCentre(int x, int y, const FieldList& fields, const RECT& clientRect) const;
    // Puts the button before the first one at or behind the cell and moves that one and all after it on
    // by a column (a large button: two), unless the button fills a hole.
    virtual void InsertIntoList(int cellCount, int cell, bool overHole, ButtonList& buttons,
                                std::unique_ptr<CDescriptorControl> button) const;
    // Every valid button's rectangle from its cells, in the list's order. Given a length, the columns
    // that would reach past it go on in bands below (beside, on a vertical bar) the first, each band as
    // deep as the rows the bar uses, so that every button lies within the length where one column fits.
    std::vector<RECT> ButtonRects(const ButtonList& buttons, int length = 0) const;
    // Every button's rectangle: ButtonRects.
    virtual void Layout(ButtonList& buttons, int length = 0) const;
    // One field per button, a flagged one per free cell and the two where each row goes on.
    virtual void BuildFields(const ButtonList& buttons, FieldList& fields) const;

    // The rectangle of a button of the cell count at its first cell, in the bar's client coordinates.
    RECT CellRect(int cell, int cellCount) const;

protected:
    // A vertical bar is the horizontal grid with x and y exchanged.
    virtual bool IsVertical() const = 0;

private:
    RECT Across(const RECT& rect) const;
    POINT Across(POINT point) const;
    // The screen point in the bar's client coordinates, exchanged on a vertical bar.
    POINT ClientPoint(int x, int y) const;

    CButtonBar* m_bar = nullptr;
};

class CDescriptionButtonBarX : public CDescriptionButtonBarStrategy {
protected:
    bool IsVertical() const override { return false; }
};

class CDescriptionButtonBarY : public CDescriptionButtonBarStrategy {
protected:
    bool IsVertical() const override { return true; }
};
