/*
 * Keeps button bars as descriptors that outlive their windows, lays out their buttons in numbered
 * cells, and arranges several bars along a host widget. In a bar, changes to buttons, edit mode or
 * fold length lead to a layout that sets the button rectangles, sizes the window from them and
 * then moves or creates the button windows. A strip measures its bars, places them in lines and
 * passes each its fold length. Dragging works on copies, which are matched again by id or button
 * likeness. Archive records must be read in the order in which they were written.
 */
#include "workspace/core/ButtonBar.h"

#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/UISupport.h"

#include <algorithm>
#include <utility>

namespace {

// Bars in a host start this far from its edge.
constexpr int kHostMargin = 2;

// The right edge is left plus width because QRect::right() lies one less: left 10 and width 5 give
// 15 here, where right() gives 14.
RECT ToRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The right and bottom edges do not count as inside, so the all-zero rectangle returned for an
// absent window contains no point.
bool Contains(const RECT& rect, POINT point) {
    return PtInRect(rect, point);
}

// Serialize writes this number first and refuses a bar record that begins with another one.
constexpr WORD kBarVersion = 1;
// A visible child clipping its siblings and children.
constexpr DWORD kBarStyle = 0x56000000;

// A static inside the function is built at the first call, so the slot can be used whatever the
// order in which static objects are initialised.
CDescriptorButtonBar::FloatingFrameCreator& FloatingFrameCreatorSlot() {
    static CDescriptorButtonBar::FloatingFrameCreator creator;
    return creator;
}

// The size a bar's window takes around its buttons' rectangles: at least that of one column and row
// of cells, a grid's two rows (columns) once a button lies in the second, and every band below.
SIZE FittedSize(const std::vector<RECT>& rects, bool vertical) {
    // These are the sizes of a bar without buttons before the padding below: a horizontal bar
    // becomes 81 by 54, a vertical one 62 by 84.
    LONG height = vertical ? 79 : 52;
    LONG width = vertical ? 52 : 79;
    for (const RECT& r : rects) {
        if (vertical) {
            height = std::max(height, r.bottom);
            if (Width(r) > width)
                width = Width(r);
            else if (r.right > 90)
                width = std::max<LONG>(width, 100);
            width = std::max(width, r.right > 100 ? r.right : 0);
        } else {
            // Across a horizontal bar the height goes in steps, not to the exact bottom edge. A
            // button 40 high that ends at 95 gives 100, thus a window 102 high; one that ends at
            // 60 leaves 52, thus 54. GetDockingInfo tells one row from two by whether this size is
            // below 100.
            if (Height(r) > height)
                height = Height(r);
            else if (r.bottom > 90)
                height = std::max<LONG>(height, 100);
            height = std::max(height, r.bottom > 100 ? r.bottom : 0);
            width = std::max(width, r.right);
        }
    }
    return {width + (vertical ? 10 : 2), height + (vertical ? 5 : 2)};
}

// The length a bar's buttons may take within the window's length along it.
int ButtonLength(int windowLength, bool vertical) {
    // Takes off the padding that FittedSize adds along the bar, so a horizontal window of 81
    // leaves 79 for buttons. Zero stays zero, because it stands for no limit.
    return windowLength > 0 ? windowLength - (vertical ? 5 : 2) : 0;
}

// A large button fills two pairs of cells, any other a single cell of one pair.
int CellCount(const CDescriptorControl& button) {
    return button.GetSizeClass() == CDescriptorControl::kLarge ? 4 : 1;
}

// Renumbers the buttons from the given index to the end of the list. The sum is made in int so
// that a negative shift works on the unsigned cell numbers.
void ShiftCells(ButtonList& buttons, size_t from, int by) {
    for (size_t i = from; i < buttons.size(); ++i)
        for (int c = 0; c < buttons[i]->GetExtraIdCount(); ++c)
            buttons[i]->SetExtraIdAt(size_t(c), DWORD(int(buttons[i]->GetExtraIdAt(size_t(c))) + by));
}

} // namespace

CDescriptorButtonBar::~CDescriptorButtonBar() {
    DeleteButtons();
}

CDescriptorButtonBar::FloatingFrameCreator
CDescriptorButtonBar::SetFloatingFrameCreator(FloatingFrameCreator creator) {
    // The former creator is handed back, so a caller can put it in again later.
    return std::exchange(FloatingFrameCreatorSlot(), std::move(creator));
}

void CDescriptorButtonBar::SetId(int id) {
    m_id = id;
    // The id is kept in the descriptor and in the window; both must agree, and a window made later
    // gets it from CreateBar.
    if (m_bar)
        m_bar->SetId(id);
}

void CDescriptorButtonBar::SetName(const CString& name) {
    m_name = name;
    if (m_floatingFrame)
        m_floatingFrame->setWindowTitle(QString::fromStdWString(name.GetString()));
    if (m_bar)
        m_bar->setToolTip(QString::fromStdWString(name.GetString()));
}

int CDescriptorButtonBar::GetSizeClass() const {
    // A bar with exactly one button counts as that button's size; an empty bar or one with several
    // counts as large.
    return m_buttons.size() == 1 ? m_buttons.front()->GetSizeClass() : CDescriptorControl::kLarge;
}

std::unique_ptr<CDescriptorButtonBar> CDescriptorButtonBar::CloneElement() const {
    auto copy = std::make_unique<CDescriptorButtonBar>(m_id, m_name);
    // The copy has no window and no strategy yet, so adding the buttons causes no layout. It keeps
    // the id, by which Take refuses a bar that the strip already holds and GiveUp finds the
    // original.
    copy->SetButtons(m_buttons);
    copy->m_rect = m_rect;
    copy->m_bBuiltIn = m_bBuiltIn;
    return copy;
}

std::unique_ptr<CDescriptorButtonBar> CDescriptorButtonBar::ElementAt(POINT screen) const {
    auto element = CloneElement();
    // On a button the element carries a copy of that button alone, though still under the bar's id
    // and name; elsewhere on the bar it carries all the buttons.
    if (const CDescriptorControl* button = ButtonFromPoint(screen)) {
        element->DeleteButtons();
        element->AddButtonCopy(*button);
    }
    return element;
}

CDescriptorControl* CDescriptorButtonBar::ButtonFromPoint(POINT screen) const {
    if (!m_bar)
        return nullptr;
    // Button rectangles are in the bar window's own coordinates, so the screen point is converted
    // first. Without a window there is nothing to convert with, and no button is found.
    const QPoint client = m_bar->mapFromGlobal(QPoint(screen.x, screen.y));
    for (const auto& button : m_buttons)
        if (CLValidObject<0>::IsValid(button.get()) && PtInRect(button->GetRect(), {client.x(), client.y()}))
            return button.get();
    return nullptr;
}

CDescriptorControl* CDescriptorButtonBar::FindButton(const CDescriptorControl& copy) const {
    // Compares by likeness, not by address, so that a dragged copy leads back to the bar's own
    // button.
    for (const auto& button : m_buttons)
        if (button->IsSameButton(copy))
            return button.get();
    return nullptr;
}

void CDescriptorButtonBar::SetRect(const RECT& rect) {
    m_rect = rect;
}

RECT CDescriptorButtonBar::UpdateRect() {
    // Replaces the stored rectangle with screen coordinates, whereas FitToButtons and CreateBar
    // store coordinates of the parent. Without a window the last stored rectangle is returned.
    if (m_bar)
        m_rect = GetScreenRect();
    return m_rect;
}

void CDescriptorButtonBar::MoveBar(const RECT& rect) {
    if (m_bar)
        m_bar->setGeometry(ToQRect(rect));
}

bool CDescriptorButtonBar::CreateFloatingFrame(QWidget* parent, const RECT& screen) {
    QWidget* frame = nullptr;
    // An installed creator decides about the frame, and a null result from it makes the call fail.
    if (FloatingFrameCreatorSlot()) {
        frame = FloatingFrameCreatorSlot()(parent, screen, *this);
    } else if (parent != nullptr) {
        // The stand-in floats inside the parent, where the customise drag of the main window reaches it.
        frame = new QWidget(parent);
        const QPoint corner = parent->mapFromGlobal(QPoint(screen.left, screen.top));
        frame->setGeometry(corner.x(), corner.y(), screen.right - screen.left, screen.bottom - screen.top);
    }
    if (frame == nullptr)
        return false;
    // The frame has to be stored before SetName, which writes the title to it, and before
    // CreateBar, which puts an undocked bar into it.
    m_floatingFrame = frame;
    SetFrame(frame);
    SetName(m_name);
    frame->show();
    return true;
}

bool CDescriptorButtonBar::CreateBar(QWidget* parent, bool docked, int orientation,
                                     CButtonBarEvents* events) {
    // An undocked bar fills the floating frame and ignores the given parent; docking forgets the
    // frame. An undocked bar without a frame uses the given parent and the stored rectangle.
    if (!docked && m_floatingFrame) {
        parent = m_floatingFrame;
        m_rect = {0, 0, m_floatingFrame->width(), m_floatingFrame->height()};
    } else if (docked) {
        m_floatingFrame = nullptr;
    }
    // The old windows go before new ones are made, so calling this again moves the bar to another
    // parent. If creation then fails, the descriptor and its buttons remain, without a window.
    DestroyBar();
    m_events = events;
    auto* bar = new CButtonBar;
    if (!bar->Create(kBarStyle, docked, orientation, m_rect, parent, m_id, events)) {
        delete bar;
        return false;
    }
    m_bar = bar;
    if (!m_floatingFrame)
        SetFrame(bar);
    bar->SetEditMode(m_bEditMode);
    bar->setToolTip(QString::fromStdWString(m_name.GetString()));
    // The strategy fits one orientation and must be in place before Relayout, since LayOutButtons
    // does nothing without one.
    if (orientation == CButtonBar::kVertical)
        m_strategy = std::make_unique<CDescriptionButtonBarY>();
    else
        m_strategy = std::make_unique<CDescriptionButtonBarX>();
    m_strategy->SetBar(bar);
    Relayout();
    bar->update();
    return true;
}

void CDescriptorButtonBar::DestroyBar() {
    // The button windows were created inside the bar's window, so they are deleted before it. The
    // button descriptors stay, and PlaceButtons makes new windows for them after the next
    // CreateBar.
    for (auto& button : m_buttons)
        button->DeleteWindow();
    delete m_bar.data();
    m_bar = nullptr;
}

void CDescriptorButtonBar::SetEditMode(bool on) {
    // Worked out before the flag is overwritten, as the comparison needs the old value. A new
    // layout is needed only when the mode really changes on a bar with a fold length.
    const bool refold = on != m_bEditMode && m_foldLength > 0;
    m_bEditMode = on;
    // Without a window just the flag is kept; CreateBar and PlaceButtons apply it later.
    if (!m_bar)
        return;
    m_bar->SetEditMode(on);
    for (auto& button : m_buttons) {
        button->SetEditMode(on);
        button->UpdateButton();
    }
    if (refold)
        Relayout();
}

void CDescriptorButtonBar::RefreshStates(const NMHDR* context) {
    for (auto& button : m_buttons)
        button->UpdateState(true, context);
}

void CDescriptorButtonBar::LayOutButtons() {
    if (m_strategy)
        m_strategy->Layout(m_buttons,
                           ButtonLength(FoldLength(m_foldLength), GetOrientation() == CButtonBar::kVertical));
}

void CDescriptorButtonBar::SetFoldLength(int length) {
    // A strip passes the length at each of its layouts, so an unchanged one must not cost another
    // layout here. Without a window the value waits for the Relayout in CreateBar.
    if (length == m_foldLength)
        return;
    m_foldLength = length;
    if (m_bar)
        Relayout();
}

SIZE CDescriptorButtonBar::SizeWithin(int length) const {
    if (!m_bar || !m_strategy)
        return {0, 0};
    const bool vertical = GetOrientation() == CButtonBar::kVertical;
    // Measures with rectangles calculated for the asked length, leaving the buttons and the window
    // as they are. This lets a strip try a length before it applies it with SetFoldLength.
    return FittedSize(m_strategy->ButtonRects(m_buttons, ButtonLength(FoldLength(length), vertical)),
                      vertical);
}

void CDescriptorButtonBar::Relayout() {
    // The order matters: the layout sets the buttons' rectangles, the fit derives the window's
    // size from them, and the placing brings the button windows to them.
    LayOutButtons();
    FitToButtons();
    PlaceButtons();
}

void CDescriptorButtonBar::FitToButtons() {
    if (!m_bar)
        return;
    std::vector<RECT> rects;
    for (const auto& button : m_buttons)
        rects.push_back(button->GetRect());
    const SIZE size = FittedSize(rects, m_bar->GetOrientation() == CButtonBar::kVertical);
    const QRect old = m_bar->geometry();
    // The top left corner stays where it is and only the size follows the buttons; moving the bar
    // is left to MoveBar.
    const RECT fitted{old.left(), old.top(), old.left() + size.cx, old.top() + size.cy};
    m_bar->SetMarkerShown(false);
    if (ToQRect(fitted) == old) {
        m_bar->update(ToQRect(m_bar->MarkerArea(m_bar->GetMarkerRect())));
    } else {
        m_bar->setGeometry(ToQRect(fitted));
        m_bar->UpdateDrawRect();
        m_rect = fitted;
        // The frame grows by the same difference as the bar, which preserves the room it has
        // around it: a bar going from 81 to 151 wide widens the frame by 70.
        if (m_floatingFrame)
            m_floatingFrame->resize(m_floatingFrame->width() + fitted.right - fitted.left - old.width(),
                                    m_floatingFrame->height() + fitted.bottom - fitted.top - old.height());
    }
    // With no buttons there are no fields to offer, so the window's pointer to them is cleared.
    if (m_buttons.empty() || !m_strategy) {
        m_bar->SetFields(nullptr);
        return;
    }
    m_strategy->BuildFields(m_buttons, m_fields);
    // The window is handed the address of the descriptor's own list, which BuildFields has just
    // filled for the new rectangles.
    m_bar->SetFields(&m_fields);
}

void CDescriptorButtonBar::PlaceButtons() {
    if (!m_bar)
        return;
    for (auto& button : m_buttons) {
        // Windows that exist are moved only if their geometry differs. A button that was added or
        // whose window was deleted gets one here, with the edit mode set beforehand.
        if (QWidget* window = button->GetWindow()) {
            if (window->geometry() != ToQRect(button->GetRect()))
                window->setGeometry(ToQRect(button->GetRect()));
        } else {
            button->SetEditMode(m_bEditMode);
            button->CreateButtonAtPosition(m_bar);
        }
        if (m_bCheckedFaceOfStyle)
            button->SetCheckedFaceOfStyle(true);
        button->UpdateButton();
    }
}

void CDescriptorButtonBar::InsertButton(int x, int y, std::unique_ptr<CDescriptorControl> button) {
    if (!m_bar || !m_strategy)
        return;
    const RECT client{0, 0, m_bar->width(), m_bar->height()};
    const bool overHole = m_strategy->IsOverHoleCentre(x, y, m_fields, client);
    const bool large = button->GetSizeClass() == CDescriptorControl::kLarge;
    // A hole takes a single cell, so a large button dropped over one is discarded without a
    // message.
    if (overHole && large)
        return;
    const int cell = m_strategy->GetInsertCell(x, y, m_buttons, m_rect, overHole);
    // Cells count from 1 in pairs, and a large button must begin at the first cell of a pair,
    // which is odd. At cell 5 it takes 5 to 8; at cell 6 it would split a pair, so it is refused
    // with a message.
    if (cell % 2 == 0 && large) {
        ShowMessageBox(L"Could not insert button !", L"", 0x800);
        return;
    }
    const int count = CellCount(*button);
    std::vector<DWORD> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back(DWORD(cell + i));
    button->SetExtraIds(cells);
    m_strategy->InsertIntoList(count, cell, overHole, m_buttons, std::move(button));
}

void CDescriptorButtonBar::DropButton(int x, int y, const CDescriptorControl& source) {
    const bool vertical = GetOrientation() == CButtonBar::kVertical;
    // The side under the pointer matters to a small button only; any other gets a fixed one, 3 in
    // a vertical bar and 1 in a horizontal one.
    const int side = source.GetSizeClass() == CDescriptorControl::kSmall && m_strategy
                         ? m_strategy->GetSide(x, y, m_rect)
                         : (vertical ? 3 : 1);
    InsertButton(x, y, source.CopyFor(true, side));
    Relayout();
    // Comes after the insertion, so that the new button gets the edit mode together with the
    // others.
    SetEditMode(true);
}

void CDescriptorButtonBar::DropButtons(POINT screen, const CDescriptorButtonBar& element) {
    if (!m_bar) {
        for (const auto& button : element.GetButtons())
            AddButtonCopy(*button);
        return;
    }
    // Each goes in before the one dropped after it, so that they keep their order.
    const ButtonList& buttons = element.GetButtons();
    for (auto button = buttons.rbegin(); button != buttons.rend(); ++button)
        DropButton(screen.x, screen.y, **button);
}

void CDescriptorButtonBar::AddButtonCopy(const CDescriptorControl& source) {
    m_buttons.push_back(source.CopyFor(false, source.GetEntryFlag()));
    // A strategy exists once a window has been created; before that the button is merely stored
    // and is laid out by CreateBar.
    if (m_strategy)
        Relayout();
}

void CDescriptorButtonBar::SetButtons(const ButtonList& buttons) {
    // The own buttons are deleted before the copying starts, so the list passed in must not be
    // this bar's own.
    DeleteButtons();
    for (const auto& button : buttons)
        if (CLValidObject<0>::IsValid(button.get()))
            AddButtonCopy(*button);
}

bool CDescriptorButtonBar::RemoveButton(const CDescriptorControl* button) {
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                                    [button](const auto& own) { return own.get() == button; });
    const bool removed = found != m_buttons.end();
    // Erasing destroys the descriptor, so the caller's pointer is invalid once true is returned. A
    // null or foreign pointer erases nothing and gives false, but the layout below still runs.
    if (removed)
        m_buttons.erase(found);
    CloseGaps();
    LayOutButtons();
    if (m_bar) {
        FitToButtons();
        PlaceButtons();
        m_bar->update();
    }
    return removed;
}

void CDescriptorButtonBar::CloseGaps() {
    // The cell at which the next button is expected, if there were no gap.
    int c = 1;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const int f = int(m_buttons[i]->GetExtraIdAt(0));
        const int n = m_buttons[i]->GetExtraIdCount();
        // One missing pair moves this button and all after it back by 2. With small buttons at 1,
        // 3 and 5 and the one at 3 removed, the expected cell is 3 and the found one 5, so 5
        // becomes 3. The odd differences cover a button in the second cell of its pair.
        if (f - c == 2 || f - c == 3) {
            // The shift covers the rest of the list at once, so the buttons after this one are
            // compared with cells already moved.
            ShiftCells(m_buttons, i, -2);
        } else if (f - c == 4 || f - c == 5) {
            // Two missing pairs are the room of a large button. With large ones at 1, 5 and 9 and
            // the middle one removed, 5 is expected and 9 found, so cells 9 to 12 become 5 to 8.
            ShiftCells(m_buttons, i, -4);
            c += 2;
        }
        // Moves past a large button by 4 and past a pair by 2. The second button of a pair must
        // not count again: after cell 1 the expected cell is 3, and a button at cell 2 leaves it
        // at 3.
        if (f % 2 != 0 || c < f)
            c += n == 4 ? 4 : 2;
    }
}

void CDescriptorButtonBar::DeleteButtons() {
    m_buttons.clear();
}

RECT CDescriptorButtonBar::GetScreenRect() const {
    if (!m_bar)
        return {0, 0, 0, 0};
    return ToRect(QRect(m_bar->mapToGlobal(QPoint(0, 0)), m_bar->size()));
}

bool CDescriptorButtonBar::ContainsScreenPoint(POINT screen) const {
    return Contains(GetScreenRect(), screen);
}

void CDescriptorButtonBar::DragOver(UINT dragCode, POINT screen) {
    // The point travels in one message parameter as two 16-bit halves, as PackedPoint builds it.
    SendMessage(m_bar, CButtonBar::kDragOverMessage, WPARAM(dragCode), PackedPoint(screen));
}

CDockingRectInfo* CDescriptorButtonBar::GetDockingInfo() {
    const CDescriptorSurface* surface = CDescriptorSurface::Get();
    return surface != nullptr ? GetDockingInfo(*surface) : nullptr;
}

bool CDescriptorButtonBar::MoveWindowTo(int, const RECT& rect) {
    QWidget* frame = m_floatingFrame.data();
    if (frame == nullptr)
        return false;
    // A floating window goes to the screen point; the stand-in, a child, stays in its parent's coordinates.
    QPoint corner(rect.left, rect.top);
    if (frame->isWindow() && frame->parentWidget() != nullptr)
        corner = frame->parentWidget()->mapToGlobal(corner);
    frame->setGeometry(corner.x(), corner.y(), rect.right - rect.left, rect.bottom - rect.top);
    frame->update();
    return true;
}

CDockingRectInfo* CDescriptorButtonBar::GetDockingInfo(const CUISupport& workspace) {
    // The record is created once, owned by the bar and refilled at each call, so a pointer
    // returned earlier shows the new contents.
    if (!m_dockingInfo)
        m_dockingInfo = std::make_unique<CDockingRectInfo>();
    CDockingRectInfo& info = *m_dockingInfo;
    info.RemoveAllRectInfos();
    const RECT bar = GetScreenRect();
    const int orientation = m_bar ? m_bar->GetOrientation() : CButtonBar::kHorizontal;
    info.SetOrientation(orientation);
    info.SetBarRect(bar);
    // The floating frame adds its caption above the bar.
    info.SetFrameRect({bar.left, bar.top - 20, bar.right, bar.bottom});
    // The entries' positions follow a pattern: an empty one first, then the menu's dock, then two
    // for each viewer that has bottom buttons. Empty rectangles hold the place of targets that do
    // not apply.
    info.AddRectInfo({{0, 0, 0, 0}, 0});

    const CDescriptorMirellMenuView* menu = workspace.FindMenuViewDescriptor();
    if (const QWidget* dock = menu != nullptr ? menu->GetFrame() : nullptr;
        dock != nullptr && dock->isVisible()) {
        // The top 50 pixels of the dock are left out, so the area starts 50 lower and is 50 less
        // high.
        const QPoint corner = dock->mapToGlobal(QPoint(0, 50));
        const RECT area{corner.x(), corner.y(), corner.x() + dock->width(), corner.y() + dock->height() - 50};
        info.AddRectInfo({InflatedRect(area, -2, -2), BYTE(menu->GetPlacement().orientation != 2)});
    } else {
        info.AddRectInfo({{0, 0, 0, 0}, 0});
    }

    // The thickness tells the number of rows: a horizontal bar with one row is 54 high, one with
    // two at least 102. Only a bar with one row is offered the viewers' bottom strips.
    const bool oneRow = orientation == CButtonBar::kVertical ? Width(bar) < 100 : Height(bar) < 100;
    for (CViewerButtonStrips* viewer : workspace.GetViewerDescriptors()) {
        CButtonContainer* bottom = viewer->GetBottomButtons();
        if (bottom == nullptr)
            continue;
        if (oneRow)
            info.AddRectInfo({InflatedRect(bottom->GetScreenRect(), -2, -2), 1});
        else
            info.AddRectInfo({{0, 0, 0, 0}, info.GetRectInfo(info.GetRectInfoCount() - 1).flag});
        const CButtonContainer* left = viewer->GetLeftButtons();
        info.AddRectInfo(
            {InflatedRect(left != nullptr ? left->GetScreenRect() : RECT{0, 0, 0, 0}, -2, -2), 0});
    }
    return &info;
}

void CDescriptorButtonBar::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The stored rectangle is the one on the screen, taken afresh from the window if there is
        // one.
        if (m_bar)
            m_rect = GetScreenRect();
        archive << kBarVersion;
        WriteRect(archive, m_rect);
        archive << DWORD(m_id) << m_name << DWORD(m_buttons.size());
        for (auto& button : m_buttons)
            button->Serialize(archive);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kBarVersion)
        ThrowLayoutFormatError(L"ButtonBarDescriptor", 546);
    // The fields are read in the order in which the storing branch writes them. Buttons are
    // appended to the list, so the bar read into should be a new, empty one.
    m_rect = ReadRect(archive);
    DWORD id = 0, count = 0;
    archive >> id >> m_name >> count;
    m_id = int(id);
    for (DWORD i = 0; i < count; ++i) {
        auto button = std::make_unique<CDescriptorControl>();
        button->Serialize(archive);
        // A button the pool does not know is dropped only after it has been read, since the
        // archive must move past its record.
        if (button->IsKnownToButtonPool())
            m_buttons.push_back(std::move(button));
    }
}

void WriteBarRecords(CArchive& archive, const ButtonBarList& bars) {
    const auto saved =
        std::count_if(bars.begin(), bars.end(), [](const auto& bar) { return !bar->IsBuiltIn(); });
    // The count must match the records that follow, so both use the same test for built-in bars.
    archive << DWORD(saved);
    for (const auto& bar : bars)
        if (!bar->IsBuiltIn())
            bar->Serialize(archive);
}

void ReadBarRecords(CArchive& archive, const NextBarId& nextId, const KeepBar& keep) {
    DWORD count = 0;
    archive >> count;
    for (DWORD i = 0; i < count; ++i) {
        auto bar = std::make_unique<CDescriptorButtonBar>(0, CString());
        bar->Serialize(archive);
        // The id from the record is replaced after reading, because Serialize sets the stored one.
        bar->SetId(nextId());
        keep(std::move(bar));
    }
}

void WriteBuiltInButtons(CArchive& archive, const ButtonBarList& bars) {
    archive << DWORD(
        std::count_if(bars.begin(), bars.end(), [](const auto& bar) { return bar->IsBuiltIn(); }));
    for (const auto& bar : bars) {
        if (!bar->IsBuiltIn())
            continue;
        // No id is written with the buttons; the position among the built-in bars is what ties a
        // record to its bar.
        archive << DWORD(bar->GetButtons().size());
        for (const auto& button : bar->GetButtons())
            button->Serialize(archive);
    }
}

namespace {

// The read button as the bar shows it: the pool's, else the bar's own of that command; null for neither.
std::unique_ptr<CDescriptorControl> BuiltInButtonFor(const CDescriptorButtonBar* bar,
                                                     std::unique_ptr<CDescriptorControl> read) {
    if (read->IsKnownToButtonPool())
        return read;
    if (bar == nullptr)
        return nullptr;
    for (const auto& own : bar->GetButtons())
        if (own->GetCommandId() == read->GetCommandId()) {
            // The copy comes from the bar's own button, but its cells come from the record, so the
            // saved position survives.
            auto button = own->CopyFor(false, own->GetEntryFlag());
            button->SetExtraIds(read->GetExtraIds());
            return button;
        }
    return nullptr;
}

} // namespace

void ReadBuiltInButtons(CArchive& archive, const ButtonBarList& bars) {
    std::vector<CDescriptorButtonBar*> builtIn;
    for (const auto& bar : bars)
        if (bar->IsBuiltIn())
            builtIn.push_back(bar.get());
    DWORD barCount = 0;
    archive >> barCount;
    for (DWORD b = 0; b < barCount; ++b) {
        // The first record goes to the first built-in bar, and so on. A record beyond the last bar
        // is still read through, to keep the archive in step, and its buttons are dropped.
        CDescriptorButtonBar* bar = b < builtIn.size() ? builtIn[b] : nullptr;
        DWORD count = 0;
        archive >> count;
        ButtonList buttons;
        for (DWORD i = 0; i < count; ++i) {
            auto read = std::make_unique<CDescriptorControl>();
            read->Serialize(archive);
            if (auto button = BuiltInButtonFor(bar, std::move(read)))
                buttons.push_back(std::move(button));
        }
        // Replaces the bar's buttons, so it has to wait until the loop has finished looking up the
        // bar's own ones. A record with no buttons empties the bar; a bar without a record keeps
        // what it has.
        if (bar != nullptr)
            bar->SetButtons(buttons);
    }
}

void CButtonBarStrip::SetHost(QWidget* host, CButtonBarEvents* events) {
    m_host = host;
    m_events = events;
    // CreateBar removes a bar's earlier window, so bars already shown elsewhere are rebuilt in the
    // new host.
    for (auto& bar : m_bars)
        CreateWindowOf(*bar);
    Relayout();
}

void CButtonBarStrip::AddBar(std::unique_ptr<CDescriptorButtonBar> bar) {
    // The strip takes over the bar. Without a host it is just kept, and its window is made by
    // SetHost.
    CreateWindowOf(*bar);
    bar->SetEditMode(m_bCustomize);
    m_bars.push_back(std::move(bar));
    Relayout();
}

ButtonBarList CButtonBarStrip::ReleaseSavedBars() {
    ButtonBarList saved;
    for (auto& bar : m_bars)
        if (!bar->IsBuiltIn()) {
            // The windows belong in this host, so they go before the bar is handed to its new
            // owner.
            bar->DestroyWindows();
            saved.push_back(std::move(bar));
        }
    // Moving the bars out leaves null pointers in the list, which must be gone before Relayout
    // goes through it.
    std::erase(m_bars, nullptr);
    Relayout();
    return saved;
}

void CButtonBarStrip::CreateWindowOf(CDescriptorButtonBar& bar) {
    if (!m_host)
        return;
    // One pixel is enough to start with: CreateBar fits the window to the buttons, and the strip's
    // Relayout then gives it its place.
    bar.SetRect({kHostMargin, kHostMargin, kHostMargin + 1, kHostMargin + 1});
    bar.SetCheckedFaceOfStyle(m_checkedFaceOfStyle);
    bar.CreateBar(m_host, true,
                  m_direction == Direction::Row ? CButtonBar::kHorizontal : CButtonBar::kVertical, m_events);
}

void CButtonBarStrip::SetDirection(Direction direction) {
    if (direction == m_direction)
        return;
    m_direction = direction;
    for (auto& bar : m_bars) {
        // A bar gets its orientation and strategy when its window is created, so a change of
        // direction needs new windows.
        bar->DestroyWindows();
        CreateWindowOf(*bar);
    }
    Relayout();
}

int CButtonBarStrip::BarRoom(int length) const {
    // A folding strip gives at least 1, because 0 means no folding. A length of 300 with a start
    // of 2 leaves 296.
    return m_fold ? std::max(length - m_start - kHostMargin, 1) : 0;
}

SIZE CButtonBarStrip::BarSize(const CDescriptorButtonBar& bar, int room) const {
    // A folding bar is measured for the asked room, not by its present window, so that Arrange can
    // answer for lengths the host does not have.
    if (m_fold)
        return bar.SizeWithin(room);
    const CButtonBar* window = bar.GetBar();
    return {window->width(), window->height()};
}

std::vector<CButtonBarStrip::SPlacedBar> CButtonBarStrip::Arrange(int length) const {
    const bool row = m_direction == Direction::Row;
    std::vector<SPlacedBar> placed;
    int along = m_start, across = kHostMargin, lineDepth = 0;
    for (const auto& bar : m_bars) {
        if (bar->GetBar() == nullptr)
            continue;
        const SIZE size = BarSize(*bar, BarRoom(length));
        const int w = size.cx, h = size.cy;
        const int extent = row ? w : h;
        // The first bar of a line is never wrapped, even if it is too long. With start 2, gap 4
        // and length 200, two bars of 120 by 54 go to 2 and, as 126 + 120 + 2 exceeds 200, to a
        // second line at 2 + 54 + 4 = 60.
        if (m_wrap && along > m_start && along + extent + kHostMargin > length) {
            across += lineDepth + m_gap;
            along = m_start;
            lineDepth = 0;
        }
        placed.push_back({bar.get(), row ? RECT{along, across, along + w, across + h}
                                         : RECT{across, along, across + w, along + h}});
        along += extent + m_gap;
        lineDepth = std::max(lineDepth, row ? h : w);
    }
    return placed;
}

int CButtonBarStrip::DepthFor(int length) const {
    // Takes the farthest edge of all lines plus a margin: one row of bars 54 high needs 58, and a
    // strip without bars 4.
    int depth = kHostMargin;
    for (const SPlacedBar& placed : Arrange(length))
        depth = std::max(depth, m_direction == Direction::Row ? placed.rect.bottom : placed.rect.right);
    return depth + kHostMargin;
}

int CButtonBarStrip::LeastLength() const {
    const bool row = m_direction == Direction::Row;
    int along = m_start;
    for (const auto& bar : m_bars) {
        if (bar->GetBar() == nullptr)
            continue;
        const SIZE size = BarSize(*bar, 0);
        const int extent = row ? size.cx : size.cy;
        // Wrapping bars need room for the longest one, others for all in a line. With start 2, gap
        // 4 and bars of 100 and 60, this gives 108 with the final margin if wrapping, else 172.
        along = m_wrap ? std::max(along, m_start + extent + m_gap) : along + extent + m_gap;
    }
    return along + kHostMargin;
}

void CButtonBarStrip::Relayout() {
    const bool row = m_direction == Direction::Row;
    const int length = m_host ? (row ? m_host->width() : m_host->height()) : 0;
    for (const SPlacedBar& placed : Arrange(length)) {
        // Folding comes first because it resizes the window at its old corner and may store that
        // rectangle; the move and SetRect then put the arranged one in force.
        placed.bar->SetFoldLength(BarRoom(length));
        placed.bar->MoveBar(placed.rect);
        placed.bar->SetRect(placed.rect);
    }
    if (m_host) {
        // Bars that fold keep to the host's length.
        const int depth = DepthFor(length), least = m_fold ? 0 : LeastLength();
        // The depth limits the host across the strip and the least length along it, so the two
        // change places with the direction.
        m_host->setMinimumSize(row ? least : depth, row ? depth : least);
    }
}

RECT CButtonBarStrip::GetScreenRect() const {
    if (!m_host || !m_host->isVisible())
        return {0, 0, 0, 0};
    return ToRect(QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size()));
}

void CButtonBarStrip::BroadcastMessage(WPARAM wParam, LPARAM lParam) {
    for (auto& bar : m_bars)
        SendMessage(bar->GetBar(), CButtonBar::kDragOverMessage, wParam, lParam);
}

void CButtonBarStrip::DragOver(UINT sizeCode, POINT screen) {
    BroadcastMessage(WPARAM(sizeCode), PackedPoint(screen));
    ShowDragOver(screen);
}

void CButtonBarStrip::ShowDragOver(POINT screen) {
    const bool over = Contains(GetScreenRect(), screen);
    // The host's background is touched only when the pointer enters or leaves, not at each move.
    if (over == m_bDragOver)
        return;
    m_bDragOver = over;
    if (m_host) {
        m_host->setAutoFillBackground(over);
        m_host->setBackgroundRole(over ? QPalette::Highlight : QPalette::Window);
    }
}

std::unique_ptr<CDescriptorButtonBar> CButtonBarStrip::ElementAt(POINT screen) const {
    for (const auto& bar : m_bars)
        if (bar->ContainsScreenPoint(screen))
            return bar->ElementAt(screen);
    return nullptr;
}

bool CButtonContainer::InsertAt(POINT screen, const CDescriptorButtonBar& element) {
    if (!Contains(GetScreenRect(), screen))
        return false;
    // Each goes in before the one dropped after it, so that they keep their order.
    const ButtonList& buttons = element.GetButtons();
    bool dropped = false;
    // The call stands left of the "or", so each button is dropped even after an earlier one was
    // taken. If no bar lies under the point, the element is added as a bar of its own, unless its
    // id is already held.
    for (auto button = buttons.rbegin(); button != buttons.rend(); ++button)
        dropped = DropButton(screen.x, screen.y, **button) || dropped;
    return dropped || Take(element);
}

CDescriptorControl* CButtonBarStrip::ButtonFromPoint(POINT screen) const {
    for (const auto& bar : m_bars)
        if (CDescriptorControl* button = bar->ButtonFromPoint(screen))
            return button;
    return nullptr;
}

bool CButtonBarStrip::DropButton(int x, int y, const CDescriptorControl& button) {
    if (m_bars.empty())
        return false;
    const POINT point{x, y};
    bool taken = false;
    if (Contains(GetScreenRect(), point))
        for (const auto& bar : m_bars)
            if ((taken = bar->ContainsScreenPoint(point))) {
                bar->DropButton(x, y, button);
                break;
            }
    // The bar may have grown, so the others have to make room.
    Relayout();
    return taken;
}

bool CButtonBarStrip::RemoveButton(const CDescriptorControl* button) {
    for (const auto& bar : m_bars)
        if (bar->RemoveButton(button)) {
            Relayout();
            return true;
        }
    return false;
}

void CButtonBarStrip::AddBarCopy(const CDescriptorButtonBar& bar) {
    AddBar(bar.CloneElement());
}

bool CButtonBarStrip::Take(const CDescriptorButtonBar& element) {
    // Ids stay unique here, unlike in AddBarCopy, which adds the clone without looking.
    if (Find(element.GetId()) != nullptr)
        return false;
    AddBar(element.CloneElement());
    return true;
}

bool CButtonBarStrip::GiveUp(const CDescriptorButtonBar& element) {
    // The element may be the strip's own bar or a copy made for dragging, so either the address or
    // the id will do.
    const auto found = std::find_if(m_bars.begin(), m_bars.end(), [&element](const auto& bar) {
        return bar.get() == &element || bar->GetId() == element.GetId();
    });
    // This destroys the bar; if the element was that bar itself, the reference is dead from here
    // on.
    if (found == m_bars.end() || !RemoveBar(found->get()))
        return false;
    Relayout();
    return true;
}

bool CButtonBarStrip::RemoveBar(const CDescriptorButtonBar* bar) {
    // Leaves the remaining bars where they are; a caller that wants the gap closed runs Relayout,
    // as GiveUp does.
    return std::erase_if(m_bars, [bar](const auto& own) { return own.get() == bar; }) != 0;
}

bool CButtonBarStrip::RemoveButton(const CDescriptorButtonBar& bar, const CDescriptorControl& button) {
    const auto held =
        std::find_if(m_bars.begin(), m_bars.end(), [&bar](const auto& own) { return own.get() == &bar; });
    // The bar is matched by address, the button by likeness, as it may be a copy. If no button is
    // like it, a null pointer is passed on and the removal gives false.
    if (held == m_bars.end() || !(*held)->RemoveButton((*held)->FindButton(button)))
        return false;
    Relayout();
    return true;
}

LPARAM PackedPoint(POINT screen) {
    // The low half holds x and the next 16 bits y: x 5 and y 3 give 0x00030005. On a screen left
    // of or above the origin the halves are negative 16-bit numbers, so -1 is packed as 0xFFFF.
    return LPARAM((DWORD(WORD(screen.y)) << 16) | WORD(screen.x));
}

CDescriptorButtonBar* FindBarById(const ButtonBarList& bars, int id) {
    const auto found =
        std::find_if(bars.begin(), bars.end(), [id](const auto& bar) { return bar->GetId() == id; });
    return found != bars.end() ? found->get() : nullptr;
}

CDescriptorButtonBar* CButtonBarStrip::Find(int id) const {
    return FindBarById(m_bars, id);
}

void CButtonBarStrip::RefreshStates() {
    // Named by the host, the states are those of the window the strip lies in (an image window's own).
    const NMHDR context{m_host.data(), 0, 0};
    for (auto& bar : m_bars)
        bar->RefreshStates(&context);
}

void CButtonBarStrip::SetCustomizeMode(bool on) {
    // Kept for bars that AddBar takes in while customising is on.
    m_bCustomize = on;
    for (auto& bar : m_bars)
        bar->SetEditMode(on);
    // The bars unfold while customised, and fold again after.
    if (m_fold)
        Relayout();
}
