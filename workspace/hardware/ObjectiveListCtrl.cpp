/*
 * Shows objectives as a sortable table with one marked row. Row i stands for m_objectives[i]: Fill
 * sorts that vector, rebuilds all rows from it and finds the selection again by objective number,
 * since row numbers change. Clicks on the state picture and double clicks lead to SetMarkedRow,
 * and m_owner is told about drags and property requests if it is set. Menu commands alter the
 * style bits and flags, from which IsCommandChecked reads its answers back.
 */
#include "workspace/hardware/ObjectiveListCtrl.h"

#include "devices/logical/Objective.h"
#include "workspace/hardware/ListPictures.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <cmath>
#include <fmt/format.h>

namespace {

// State pictures count from 1, so these stand for the first and second mark picture.
constexpr int kUnmarked = 1;
constexpr int kMarked = 2;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Q(const CString& text) {
    return QString::fromStdWString(text.Str());
}

bool IsWhole(double value) {
    return value - std::trunc(value) == 0.0;
}

// Whole values lose their decimals: 63 gives "63x", 2.5 gives "2.5x".
std::string MagnificationText(double magnification) {
    return (IsWhole(magnification) ? fmt::format("{:.0f}", magnification)
                                   : fmt::format("{:.1f}", magnification)) +
           "x";
}

// One decimal where that is exact, else two: 0.5 gives "0.5", while 1.25 times 10 is 12.5, not
// whole, and gives "1.25".
std::string ApertureText(double aperture) {
    return IsWhole(aperture * 10) ? fmt::format("{:.1f}", aperture) : fmt::format("{:.2f}", aperture);
}

// Character by character over the shorter length; a text that is the start of the other comes first,
// so that sorting twice gives the same order.
bool TextBefore(const CString& a, const CString& b) {
    return a.Str() < b.Str();
}

template <class Key> bool KeyBefore(const CObjective* a, const CObjective* b, Key key) {
    return key(*a) < key(*b);
}

// A strict "comes before", false for equal keys, which SortObjectives needs to keep their order.
// Numbers are compared as values, not as shown: 63 comes before 100, though "100.0" is the smaller
// text. A null on either side also answers false, so a null entry keeps its place and no objective
// moves past it.
bool Before(const CObjective* a, const CObjective* b, int column) {
    if (!a || !b)
        return false;
    switch (column) {
    case 0:
        return ULONG(a->GetID()) < ULONG(b->GetID());
    case 1:
        // Compares the stored name, whereas the cell shows the text put together in ColumnTexts.
        return TextBefore(a->GetName(), b->GetName());
    case 2:
        return KeyBefore(a, b, [](const CObjective& o) { return o.GetMagnification(); });
    case 3:
        return KeyBefore(a, b, [](const CObjective& o) { return o.GetNumericalAperture(); });
    case 4:
        return TextBefore(a->GetImmersion(), b->GetImmersion());
    case 5:
        return TextBefore(a->GetCoverGlass(), b->GetCoverGlass());
    case 6:
        return KeyBefore(a, b, [](const CObjective& o) { return o.GetFreeWorkingDistance(); });
    case 7:
        return KeyBefore(a, b, [](const CObjective& o) { return o.GetResolutionXY(); });
    case 8:
        return KeyBefore(a, b, [](const CObjective& o) { return o.GetResolutionXZ(); });
    case 9:
        return KeyBefore(a, b, [](const CObjective& o) { return o.GetOrderNumber(); });
    default:
        return false;
    }
}

} // namespace

CObjectiveListCtrl::CObjectiveListCtrl(QWidget* parent)
    : CListViewExtended(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, parent) {
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { Fill(column); });
    header()->setSectionsClickable(true);
}

// The ten texts stand in the order of the headings in OnInitialUpdate and of the cases in Before;
// a new column has to be added in all three.
QStringList CObjectiveListCtrl::ColumnTexts(const CObjective& o) {
    const std::string coverGlass = o.GetCoverGlass().ToUtf8();
    // An empty cover glass text, "-" and "O" are no thickness, so they are followed by a blank
    // instead of the unit.
    const bool coverGlassHasUnit = !coverGlass.empty() && coverGlass != "-" && coverGlass != "O";
    const std::string coverGlassUnit =
        coverGlassHasUnit ? CString(CObjective::GetCoverGlassUnit()).ToUtf8() : std::string(" ");
    const std::string resolutionUnit = CString(CObjective::GetResolutionUnit()).ToUtf8();
    const std::string name = o.GetType().ToUtf8() + " " + MagnificationText(o.GetMagnification()) + " " +
                             ApertureText(o.GetNumericalAperture()) + " " + o.GetImmersion().ToUtf8();
    return {
        Q(fmt::format("{}.", o.GetID())),
        Q(name),
        Q(fmt::format("{:.1f}", o.GetMagnification())),
        Q(fmt::format("{:.2f}", o.GetNumericalAperture())),
        Q(o.GetImmersion()),
        Q(fmt::format("{} {}", coverGlass, coverGlassUnit)),
        Q(fmt::format("{:.2f} {}", o.GetFreeWorkingDistance(),
                      CString(CObjective::GetFreeWorkingDistanceUnit()).ToUtf8())),
        Q(fmt::format("{:.1f} {}", o.GetResolutionXY(), resolutionUnit)),
        Q(fmt::format("{:.1f} {}", o.GetResolutionXZ(), resolutionUnit)),
        Q(fmt::format("{}", o.GetOrderNumber())),
    };
}

void CObjectiveListCtrl::OnInitialUpdate() {
    // Kept as a member because ToggleStateImageMode takes the pictures out of the list and later
    // puts them back.
    m_markImages = ObjectiveMarkPictures();
    SetStateImages(m_markImages);
    const struct {
        const char* title;
        Qt::Alignment alignment;
        int width;
    } columns[kColumnCount] = {
        {"No.", Qt::AlignRight, 40},
        {"Name", Qt::AlignLeft, 200},
        {"Magnification", Qt::AlignRight, 80},
        {"NA", Qt::AlignRight, 50},
        {"Immersion", Qt::AlignRight, 80},
        {"Coverglass", Qt::AlignRight, 80},
        {"Free Working distance", Qt::AlignRight, 120},
        {"Resolution XY", Qt::AlignRight, 80},
        {"Resolution Z", Qt::AlignRight, 80},
        {"Order number", Qt::AlignRight, 80},
    };
    for (int column = 0; column < kColumnCount; ++column)
        InsertColumn(column, QString::fromUtf8(columns[column].title), columns[column].alignment,
                     columns[column].width);
    // The columns must exist by now. The first view is sorted by magnification.
    Fill(2);
}

// A column out of range leaves the order as it is. Magnifications 40, 10, 63, 10 become 10, 40,
// 63, 10 in the first step; the last 10 then passes 63 and 40 and stops behind the equal 10.
void CObjectiveListCtrl::SortObjectives(int column) {
    if (column < 0 || column >= kColumnCount)
        return;
    // Insertion sort, ascending; equal entries keep their order.
    for (size_t i = 1; i < m_objectives.size(); ++i) {
        CObjective* inserted = m_objectives[i];
        size_t j = i;
        while (j > 0 && Before(inserted, m_objectives[j - 1], column)) {
            m_objectives[j] = m_objectives[j - 1];
            --j;
        }
        m_objectives[j] = inserted;
    }
}

void CObjectiveListCtrl::Fill(int column) {
    m_sortColumn = column;
    // Has to be read before the sort and the deletion, since it looks up the number in the old
    // rows.
    const LONG selected = GetSelectedObjective();
    SortObjectives(column);
    DeleteAllRows();
    // The mark does not survive a refill: the row numbers are new and every row starts unmarked.
    m_markedRow = -1;
    for (size_t i = 0; i < m_objectives.size(); ++i) {
        const int row = InsertRow(int(i), QString(), int(i), kUnmarked);
        // Rows of null entries keep the data 0 and stay without texts.
        if (const CObjective* objective = m_objectives[i])
            SetItemData(row, objective->GetID());
    }
    for (int row = 0; row < GetRowCount(); ++row)
        if (const CObjective* objective = m_objectives[size_t(row)]) {
            const QStringList texts = ColumnTexts(*objective);
            for (int c = 0; c < kColumnCount; ++c)
                SetRowText(row, c, texts[c]);
        }
    // 0 would be the row of a null entry, which is not selected again. With no selection the value
    // is -1, and SelectObjective leaves the list alone if no row has that number.
    if (selected != 0)
        SelectObjective(selected);
}

LONG CObjectiveListCtrl::GetSelectedObjective() const {
    for (int row = 0; row < GetRowCount(); ++row)
        if (IsRowSelected(row))
            return LONG(GetItemData(row));
    return -1;
}

void CObjectiveListCtrl::SelectObjective(LONG number) {
    for (int row = 0; row < GetRowCount(); ++row)
        if (GetItemData(row) == number) {
            SelectRow(row, true);
            return;
        }
}

// Marking works as a toggle with at most one marked row. With row 2 marked, a call for 5 unmarks 2
// and marks 5; a second call for 5 leaves none marked. A call for -1 clears the mark.
void CObjectiveListCtrl::SetMarkedRow(int row) {
    if (m_markedRow >= 0) {
        SetStateImage(m_markedRow, kUnmarked);
        // The overlay carries the mark just while the state pictures are switched off.
        if (!m_stateImageMode)
            SetOverlayImage(m_markedRow, 0);
    }
    if (row != m_markedRow) {
        m_markedRow = row;
        if (row != -1) {
            SetStateImage(row, kMarked);
            if (!m_stateImageMode)
                SetOverlayImage(row, 1);
        }
    } else {
        m_markedRow = -1;
    }
    viewport()->update();
}

// Rows keep their state picture numbers in both modes, so the mark reappears when the pictures
// return. Without pictures the state area has no width, and a press can no longer hit it.
void CObjectiveListCtrl::ToggleStateImageMode() {
    m_stateImageMode = !m_stateImageMode;
    if (m_stateImageMode) {
        SetStateImages(m_markImages);
        if (m_markedRow >= 0)
            SetOverlayImage(m_markedRow, 0);
    } else {
        SetStateImages({});
        if (m_markedRow >= 0)
            SetOverlayImage(m_markedRow, 1);
    }
    viewport()->update();
}

// The type is a number in two bits, so the old one is cleared as a whole; selection and owner-draw
// bits stay.
void CObjectiveListCtrl::SetView(DWORD view) {
    ModifyStyle(LVS_TYPEMASK, view);
}

// True means the command belongs to this list, even when it changed nothing.
bool CObjectiveListCtrl::OnCommand(UINT id) {
    const DWORD view = GetStyle() & LVS_TYPEMASK;
    switch (id) {
    case kIconView:
        SetView(LVS_ICON);
        return true;
    case kSmallIconView:
        SetView(LVS_SMALLICON);
        return true;
    case kListView:
        SetView(LVS_LIST);
        return true;
    case kReportView:
    case kReportFullRowView: {
        const bool fullRow = id == kReportFullRowView;
        if (view == LVS_REPORT && GetFullRowSel() == fullRow)
            return true;
        SetFullRowSel(fullRow);
        SetView(LVS_REPORT);
        return true;
    }
    case kToggleStateImages:
        ToggleStateImageMode();
        return true;
    case kToggleSelectionToClientWidth:
        SetSelectionToClientWidth(!GetSelectionToClientWidth());
        viewport()->update();
        return true;
    default:
        return false;
    }
}

// The two report commands share one view type and differ by full-row selection, so exactly one of
// the five view commands is checked.
bool CObjectiveListCtrl::IsCommandChecked(UINT id) const {
    const DWORD view = GetStyle() & LVS_TYPEMASK;
    switch (id) {
    case kIconView:
        return view == LVS_ICON;
    case kSmallIconView:
        return view == LVS_SMALLICON;
    case kListView:
        return view == LVS_LIST;
    case kReportView:
        return view == LVS_REPORT && !GetFullRowSel();
    case kReportFullRowView:
        return view == LVS_REPORT && GetFullRowSel();
    case kToggleStateImages:
        return m_stateImageMode;
    case kToggleSelectionToClientWidth:
        return GetSelectionToClientWidth();
    default:
        return false;
    }
}

// The highlight reaches the window's edge only in the full-row report view, so its switch is
// offered just there.
bool CObjectiveListCtrl::IsCommandEnabled(UINT id) const {
    if (id == kToggleSelectionToClientWidth)
        return (GetStyle() & LVS_TYPEMASK) == LVS_REPORT && GetFullRowSel();
    return true;
}

void CObjectiveListCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    UINT flags = 0;
    const int row = HitTest(point, flags);
    bool toggle = false;
    // Compared as a whole value: a press right of the first column answers LVHT_ONITEM, which
    // includes the state picture's bit, and the test in the else branch would take it for a press
    // on the mark.
    if (flags == LVHT_ONITEM && GetFullRowSel())
        toggle = m_stateImageMode && point.x() < GetItemRect(row, kIcon).left();
    else
        toggle = (flags & LVHT_ONITEMSTATEICON) != 0;
    if (row >= 0) {
        m_dragging = true;
        if (m_owner)
            m_owner->BeginDragFromTable(LONG(GetItemData(row)));
    }
    // A press on the mark does not reach the base class, so it leaves the selection unchanged.
    if (toggle)
        SetMarkedRow(row);
    else
        CListViewExtended::mousePressEvent(event);
}

void CObjectiveListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    UINT flags = 0;
    const int row = HitTest(event->position().toPoint(), flags);
    const DWORD view = GetStyle() & LVS_TYPEMASK;
    // While the state pictures are shown in a report or list view, the mark is set by clicking
    // them, so a double click there leaves it alone.
    if (row >= 0 && (flags & LVHT_ONITEM) && (!m_stateImageMode || view == LVS_ICON || view == LVS_SMALLICON))
        SetMarkedRow(row);
    if (row >= 0 && m_owner)
        m_owner->ShowObjectiveProperties(LONG(GetItemData(row)));
    CListViewExtended::mouseDoubleClickEvent(event);
}
