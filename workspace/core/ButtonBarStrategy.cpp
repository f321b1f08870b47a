/*
 * Computes where buttons stand on a bar's two-row grid and which cell a drop lands in. Cells are
 * numbered down each column, odd ones in the first row and even ones in the second, and all
 * arithmetic is done as if the bar were horizontal; Across turns the results for a vertical one.
 * Button rectangles come from the cell numbers in Layout, and GetInsertCell later compares a drop
 * point with those rectangles, so the layout must be current before a drop is resolved. Whether
 * the point is over a hole decides both the cell chosen and whether InsertIntoList moves the later
 * buttons.
 */
#include "workspace/core/ButtonBarStrategy.h"

#include "foundation/gui/RectHelpers.h"
#include "workspace/core/ButtonBarWindow.h"

#include <algorithm>

namespace {

constexpr int kPitch = 50;
constexpr int kStart = 15;
constexpr int kSmall = 48;
// A bar less deep than this has one row.
constexpr int kTwoRows = 100;

// Cells 1 and 2 give column 0, cells 3 and 4 column 1.
int Column(int cell) {
    return (cell - 1) / 2;
}

// A large button occupies four cells, two columns by two rows; a small one has a single cell.
bool IsLarge(const CDescriptorControl& button) {
    return button.GetExtraIdCount() == 4;
}

// The horizontal grid; a vertical bar exchanges x and y.
RECT HorizontalCell(int cell, int cellCount) {
    const int left = kPitch * Column(cell) + kStart;
    if (cellCount == 4)
        return {left, 2, left + 2 * kSmall + 2, 100};
    return cell % 2 != 0 ? RECT{left, 2, left + kSmall, 50} : RECT{left, 52, left + kSmall, 100};
}

} // namespace

// The exchange is its own inverse, so the same call turns bar coordinates into grid coordinates
// and back.
RECT CDescriptionButtonBarStrategy::Across(const RECT& rect) const {
    return IsVertical() ? RECT{rect.top, rect.left, rect.bottom, rect.right} : rect;
}

POINT CDescriptionButtonBarStrategy::Across(POINT point) const {
    return IsVertical() ? POINT{point.y, point.x} : point;
}

// Without a window the point is taken as already being in client coordinates.
POINT CDescriptionButtonBarStrategy::ClientPoint(int x, int y) const {
    const QPoint client = m_bar != nullptr ? m_bar->mapFromGlobal(QPoint(x, y)) : QPoint(x, y);
    return Across(POINT{client.x(), client.y()});
}

RECT CDescriptionButtonBarStrategy::CellRect(int cell, int cellCount) const {
    return Across(HorizontalCell(cell, cellCount));
}

// Yields 1 or 2 for a horizontal bar and 3 or 4 for a vertical one, so an odd result means the
// first row either way. The rectangle supplies only the depth; the position comes from the window.
int CDescriptionButtonBarStrategy::GetSide(int x, int y, const RECT& barRect) const {
    const int firstSide = IsVertical() ? 3 : 1;
    const LONG depth = Height(Across(barRect));
    if (depth < kTwoRows || m_bar == nullptr)
        return firstSide;
    const QPoint corner = m_bar->mapToGlobal(QPoint(0, 0));
    const POINT window = Across(POINT{corner.x(), corner.y()});
    return Across(POINT{x, y}).y < window.y + depth / 2 ? firstSide : firstSide + 1;
}

int CDescriptionButtonBarStrategy::GetInsertCell(int x, int y, const ButtonList& buttons, const RECT& barRect,
                                                 bool overHole) const {
    int cell = GetSide(x, y, barRect) % 2 != 0 ? 1 : 2;
    if (buttons.empty())
        return cell;
    const POINT point = ClientPoint(x, y);
    // No cell precedes the first button, so this value cannot match p - 1 and a lone button in
    // cell 2 still counts as a column.
    DWORD previous = DWORD(-1);
    for (const auto& button : buttons) {
        if (!CLValidObject<0>::IsValid(button.get()))
            continue;
        const RECT rect = Across(button->GetRect());
        const LONG w = Width(rect);
        const bool small = button->GetSizeClass() == CDescriptorControl::kSmall;
        // Over a hole the limit moves from the middle to three quarters of the small button, 36
        // instead of 24 of its 48 pixels. The central half of the hole thus stays before the
        // limit, and the walk stops at the hole's own column.
        const LONG decision = small && overHole ? rect.left + w / 4 + w / 2 : rect.left + w / 2;
        if (point.x < decision)
            break;
        if (button->GetExtraIdCount() == 1) {
            const DWORD p = button->GetExtraIdAt(0);
            // Two buttons in one column advance the cell once: with buttons in 1, 2 and 3, a point
            // beyond them all in the first row gives 1 + 2 + 2 = 5.
            if (p % 2 != 0 || previous != p - 1)
                cell += 2;
            previous = p;
        } else if (IsLarge(*button)) {
            cell += 4;
        }
    }
    return cell;
}

bool CDescriptionButtonBarStrategy::IsOverHoleCentre(int x, int y, const FieldList& fields,
                                                     const RECT& clientRect) const {
    if (fields.empty())
        return false;
    const POINT point = ClientPoint(x, y);
    const bool oneRow = Height(Across(clientRect)) < kTwoRows;
    bool over = false;
    for (const CFieldRect& field : fields) {
        RECT rect = Across(field);
        // On a one-row bar the second row cannot be hit and the first reaches below the bar.
        if (oneRow) {
            if (rect.top < 50)
                rect.bottom = 120;
            else
                rect.top = 120;
        }
        const LONG w = Width(rect);
        // Only the central half counts: in a field from 15 to 63, x must lie between 27 and 51,
        // both excluded.
        if (field.GetFlag() && PtInRect(rect, point) && rect.left + w / 4 < point.x &&
            point.x < rect.left + w / 4 + w / 2)
            over = true;
    }
    return over;
}

// Keeps the list in grid order. The new button's own cells are not set here; only those of the
// buttons behind it change.
void CDescriptionButtonBarStrategy::InsertIntoList(int cellCount, int cell, bool overHole,
                                                   ButtonList& buttons,
                                                   std::unique_ptr<CDescriptorControl> button) const {
    // Outside a hole, insertion begins at the top of the column, so that both of its buttons move
    // together. In a hole the exact cell decides the order within the column.
    const DWORD first = cell % 2 != 0 || overHole ? DWORD(cell) : DWORD(cell - 1);
    const auto behind = std::find_if(buttons.begin(), buttons.end(), [first](const auto& other) {
        const auto& cells = other->GetExtraIds();
        return CLValidObject<0>::IsValid(other.get()) &&
               std::any_of(cells.begin(), cells.end(), [first](DWORD c) { return c >= first; });
    });
    // Must be read before the insert, which invalidates the iterator.
    const bool found = behind != buttons.end();
    const auto inserted = buttons.insert(behind, std::move(button));
    if (overHole || !found)
        return;
    // A small button opens a whole column, so the shift is even and each moved button keeps its
    // row: inserting at cell 4 sends 3 and 4 to 5 and 6.
    const DWORD shift = cellCount == 1 ? 2 : DWORD(cellCount);
    for (auto moved = inserted + 1; moved != buttons.end(); ++moved)
        for (int i = 0; i < (*moved)->GetExtraIdCount(); ++i)
            (*moved)->SetExtraIdAt(size_t(i), (*moved)->GetExtraIdAt(size_t(i)) + shift);
}

// One rectangle per valid button, in list order. A length of 0 keeps a single band.
std::vector<RECT> CDescriptionButtonBarStrategy::ButtonRects(const ButtonList& buttons, int length) const {
    std::vector<RECT> rects;
    LONG depth = 0;
    for (const auto& button : buttons)
        if (CLValidObject<0>::IsValid(button.get())) {
            rects.push_back(HorizontalCell(int(button->GetExtraIdAt(0)), button->GetExtraIdCount()));
            depth = std::max(depth, rects.back().bottom);
        }
    // The list keeps grid order: a column's buttons follow one another, so a band begins at a column.
    LONG shift = 0, down = 0;
    for (RECT& rect : rects) {
        // The second condition keeps a band from starting again at its own first column, so a
        // button wider than the length still gets a place. With length 120 and one row, the button
        // at 115 to 163 exceeds it: shift becomes 100, down 50, and it lands at 15 to 63, 52 to
        // 100.
        if (length > 0 && rect.right - shift > length && rect.left - shift > kStart) {
            shift = rect.left - kStart;
            down += depth;
        }
        rect = Across(RECT{rect.left - shift, rect.top + down, rect.right - shift, rect.bottom + down});
    }
    return rects;
}

void CDescriptionButtonBarStrategy::Layout(ButtonList& buttons, int length) const {
    const std::vector<RECT> rects = ButtonRects(buttons, length);
    auto rect = rects.begin();
    // The validity test has to match the one in ButtonRects, or rectangles would go to the wrong
    // buttons.
    for (auto& button : buttons)
        if (CLValidObject<0>::IsValid(button.get()))
            button->SetRect(*rect++);
}

// Lists occupied cells with the flag off and holes with it on, the flag IsOverHoleCentre looks
// for. The rectangles are those of a single band.
void CDescriptionButtonBarStrategy::BuildFields(const ButtonList& buttons, FieldList& fields) const {
    fields.clear();
    auto add = [this, &fields](int cell, int cellCount, bool free) {
        fields.emplace_back(CellRect(cell, cellCount), free);
    };
    int cursor = 1, nextTop = 0, nextBottom = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const CDescriptorControl* button = buttons[i].get();
        if (!CLValidObject<0>::IsValid(button))
            continue;
        const CDescriptorControl* next = i + 1 < buttons.size() ? buttons[i + 1].get() : nullptr;
        const int p = int(button->GetExtraIdAt(0));
        const int n = button->GetExtraIdCount();
        add(p, n, false);
        // Cells skipped before this button are holes.
        for (; cursor < p; ++cursor)
            add(cursor, 1, true);
        // The button stands in the first row, so the cell below it is a hole unless the next
        // button fills it or this one is large.
        if (cursor % 2 != 0) {
            const bool below =
                next != nullptr && next->GetExtraIdCount() == 1 && int(next->GetExtraIdAt(0)) == cursor + 1;
            add(cursor + 1, 1, !IsLarge(*button) && !below);
        }
        cursor = p + n;
        if (cursor % 2 != 0 && cursor > nextTop) {
            nextTop = cursor;
            nextBottom = cursor + 1;
        } else if (cursor % 2 == 0 && cursor >= nextBottom) {
            nextBottom = cursor + 2;
            nextTop = cursor + 1;
        }
    }
    // Where the next button of each row would go; the first row's column is nextTop / 2.
    add(2 * (nextTop / 2) + 1, 1, false);
    add(2 * ((nextBottom - 1) / 2) + 2, 1, false);
}
