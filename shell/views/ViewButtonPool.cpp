/*
 * Fills a child window with pool buttons in rows or with a list of commands, and turns a press and
 * release on one of them into a drop on the workspace. SetCategory has to come before Create,
 * since OnCreate chooses the contents by the category. Press and release reach event as WM_NOTIFY
 * and go on to OnNotify, which keeps the drag in m_bDragging and m_draggedKind; in between,
 * WM_NCHITTEST feeds the pointer's position to the workspace. At the release a bar holding a copy
 * of the pool entry is handed over.
 */
#include "shell/views/ViewButtonPool.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "workspace/core/ButtonBar.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/hardware/ListBoxAllComands.h"

#include <QApplication>
#include <algorithm>

namespace {

constexpr int kMargin = 10;
constexpr int kRowGap = 5;
constexpr int kColumnGap = 2;
// The first cell of a button bar.
constexpr DWORD kFirstCell = 1;

// An unknown class takes over the side of the button before it; as LayOutButtons starts with 0, an
// unknown class in first place gets a side of 0.
int SideOf(int sizeClass, int previous) {
    if (sizeClass == CDescriptorControl::kLarge)
        return 98;
    if (sizeClass == CDescriptorControl::kSmall)
        return 48;
    return previous;
}

COLORREF ButtonFaceColor() {
    CColorFactory colors;
    colors.Initialize();
    return colors.GetButtonFaceColor();
}

} // namespace

std::vector<POINT> CViewButtonPool::LayOutButtons(const std::vector<int>& sizeClasses, int clientRight) {
    std::vector<POINT> corners;
    int x = kMargin, y = kMargin, rowHeight = 0, side = 0;
    for (const int sizeClass : sizeClasses) {
        side = SideOf(sizeClass, side);
        rowHeight = std::max(rowHeight, side);
        // With clientRight 220 the limit is 210: large buttons at x 10 and 110 end at 108 and 208
        // and fit; a third would end at 308 and goes to (10, 113), as 10 + 98 + 5 = 113.
        if (x + side > clientRight - kMargin) {
            y += rowHeight + kRowGap;
            rowHeight = side;
            x = kMargin;
        }
        corners.push_back({x, y});
        x += side + kColumnGap;
    }
    return corners;
}

bool CViewButtonPool::Create(QWidget* parent, const RECT& rect, CButtonPool* pool) {
    // Stored ahead of the base call because OnCreate gives up with -1 while the pool is null.
    m_pool = pool;
    return CBaseDlgControl::Create(rect, parent, 0);
}

int CViewButtonPool::OnCreate() {
    // The view draws its own plain background: nothing of the panels' look.
    if (m_pool == nullptr)
        return -1;
    if (m_category == kAllCommandsCategory)
        FillCommandList();
    else
        CreateButtons();
    return 0;
}

void CViewButtonPool::CreateButtons() {
    const std::vector<const CDescriptorControl*> entries = m_pool->GetGroup(m_category);
    std::vector<int> sizeClasses;
    for (const CDescriptorControl* entry : entries)
        sizeClasses.push_back(entry->GetSizeClass());
    const std::vector<POINT> corners = LayOutButtons(sizeClasses, width());
    const COLORREF face = ButtonFaceColor();
    // Entries and corners run in parallel, so an entry whose window cannot be made leaves its
    // place empty and the others stay put.
    for (size_t i = 0; i < entries.size(); ++i) {
        CLButton* button = m_pool->CreateButtonWindow(entries[i]->GetCommandId(), this, corners[i]);
        if (button == nullptr)
            continue;
        button->SetBorderColor(face);
        // Buttons of this category are shown disabled; event drops their notifications as well, so
        // no drag starts from them.
        if (m_category == kFileCategory) {
            button->SetDragMode(false);
            button->SetEnabled(false);
        }
        button->show();
    }
}

void CViewButtonPool::FillCommandList() {
    m_commandList = new CListBoxAllComands(this);
    SetDlgCtrlID(*m_commandList, kCommandListId);
    m_commandList->setGeometry(rect());
    m_commandList->setSortingEnabled(true);
    m_commandList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const CDescriptorControl* entry : m_pool->GetGroup(m_category)) {
        auto* item = new QListWidgetItem(QString::fromStdWString(entry->GetHelpText().Str()));
        // The id is kept in the item because sorting changes the rows, so a row number does not
        // lead back to the pool entry.
        item->setData(Qt::UserRole, entry->GetCommandId());
        m_commandList->addItem(item);
    }
    m_commandList->show();
}

void CViewButtonPool::OnDraw(CDC& dc) {
    CColorFactory colors;
    colors.Initialize();
    const COLORREF fill =
        m_category == kAllCommandsCategory ? GetSysColor(COLOR_WINDOW) : colors.GetButtonFaceColor();
    const LogPen oldPen = dc.SelectPen(LogPen{PS_SOLID, 1, colors.GetFrameLineColor()});
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, fill});
    dc.Rectangle(ClientRect());
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

bool CViewButtonPool::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return CBaseDlgControl::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY) {
        if (const auto* header = ParamPointer<const NMHDR>(message.LParam());
            header != nullptr && m_category != kFileCategory)
            OnNotify(UINT(message.WParam()), header->code);
        return true;
    }
    if (message.Message() == WM_NCHITTEST && m_bDragging) {
        // The code tells the workspace the size of the dragged button; a kind that is neither
        // small nor large passes on the message's own WPARAM.
        const UINT code = m_draggedKind == CDescriptorControl::kSmall   ? CUISupport::kSmallDrag
                          : m_draggedKind == CDescriptorControl::kLarge ? CUISupport::kLargeDrag
                                                                        : UINT(message.WParam());
        // The position is packed as two signed 16-bit halves; the SHORT casts keep coordinates
        // left of or above the primary screen negative, so 0xFFF6 becomes -10 and not 65526.
        const LPARAM at = message.LParam();
        if (CDescriptorSurface* workspace = CDescriptorSurface::Get())
            workspace->DragOver(code, POINT{SHORT(at & 0xFFFF), SHORT((at >> 16) & 0xFFFF)});
        return true;
    }
    return CBaseDlgControl::event(event);
}

void CViewButtonPool::OnNotify(UINT commandId, UINT code) {
    const CDescriptorControl* entry = m_pool->FindButton(commandId);
    if (entry == nullptr)
        return;
    if (code == CLButton::CLBN_PRESSED) {
        // Qt stacks override cursors, so this one needs its matching restore in EndDrag;
        // m_bDragging lets a release without a drag pass without restoring anything.
        QApplication::setOverrideCursor(Qt::DragCopyCursor);
        m_bDragging = true;
        m_draggedKind = entry->GetSizeClass();
        return;
    }
    if (code != CLButton::CLBN_RELEASED || !m_bDragging)
        return;
    const POINT drop = DropPoint(commandId);
    // Ended before the drop is judged, so the cursor and the workspace's drag display are reset
    // even when the button goes nowhere.
    EndDrag();
    CDescriptorSurface* workspace = CDescriptorSurface::Get();
    // Let go over the sheet itself, the button goes nowhere.
    if (workspace == nullptr || window()->frameGeometry().contains(QPoint(drop.x, drop.y)))
        return;
    // Where it lands on a strip's free space it becomes a bar of its own, which needs a number no
    // other bar has: a second one dropped there would clash with the first and ask for a new bar.
    CDescriptorButtonBar element(workspace->NextFreeBarId(), L"");
    element.AddButtonCopy(*entry);
    // In the first cell of that bar: the pool's entries hold none, and a button in no cell lies under
    // the one dropped beside it.
    element.GetButtons().front()->SetExtraIds({kFirstCell});
    workspace->DropAtPoint(drop.x, drop.y, element);
}

POINT CViewButtonPool::DropPoint(UINT commandId) {
    if (m_commandList != nullptr) {
        const QPoint point = m_commandList->GetDropPoint();
        return {point.x(), point.y()};
    }
    return m_pool->GetButtonPoint(commandId);
}

void CViewButtonPool::EndDrag() {
    QApplication::restoreOverrideCursor();
    m_bDragging = false;
    if (CDescriptorSurface* workspace = CDescriptorSurface::Get())
        workspace->EndDragOver();
}
