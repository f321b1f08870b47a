/*
 * Lays out a viewer's button strips and LUT window inside the rectangle the caller passes, and
 * settles what becomes of the strips' bars when they are cleared. Creating and moving a strip both
 * go through HostRect, where the bottom strip asks the left one for its real width. Bars join
 * through AddLoadedBars, which records their ids, or through AddBarCopy, which does not. ClearBars
 * relies on that record to choose between keeping a copy and closing the gap in the workspace's
 * ids.
 */
#include "workspace/core/ViewerButtonHosts.h"

#include "platform/dc/DC.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/UISupport.h"

#include <algorithm>

// ClearBars works through m_workspace, so a workspace that is set must still exist here.
CDescriptorMirellViewerButtons::~CDescriptorMirellViewerButtons() {
    ClearBars();
}

void CDescriptorMirellViewerButtons::CreateHost(QWidget* window, const RECT& rect, bool leftShown,
                                                int lutWidth, CButtonBarEvents* events) {
    if (window == nullptr)
        return;
    window->setGeometry(ToQRect(HostRect(rect, leftShown, lutWidth)));
    SetFrame(window);
    SetHost(window, events);
    window->show();
}

void CDescriptorMirellViewerButtons::MoveHost(const RECT& rect, bool leftShown, int lutWidth) {
    if (QWidget* host = GetHost()) {
        // The last layout's minimum would hold the host at the depth of its rows then; another length
        // may wrap the bars otherwise.
        host->setMinimumSize(0, 0);
        host->setGeometry(ToQRect(HostRect(rect, leftShown, lutWidth)));
        Relayout();
    }
}

void CDescriptorMirellViewerButtons::SetParentWindow(QWidget* parent) {
    if (QWidget* host = GetHost()) {
        // Qt hides a widget when its parent changes, hence the show afterwards.
        host->setParent(parent);
        host->show();
    }
}

void CDescriptorMirellViewerButtons::DestroyWindows() {
    for (const auto& bar : GetBars())
        bar->DestroyWindows();
    CDescriptorBaseClass::DestroyWindows();
}

void CDescriptorMirellViewerButtons::AddLoadedBars(ButtonBarList bars) {
    for (auto& bar : bars) {
        bar->SetOwner(GetOwner());
        // The id is noted before the bar is moved away; ClearBars later treats bars with these ids
        // as read from the template.
        m_loadedIds.push_back(bar->GetId());
        AddBar(std::move(bar));
    }
}

RECT CDescriptorMirellViewerButtons::GetHostRect() const {
    const QWidget* host = GetHost();
    if (host == nullptr)
        return {0, 0, 0, 0};
    const QPoint corner = host->mapToGlobal(QPoint(0, 0));
    // Right and bottom are exclusive: a host at x 100 that is 50 wide ends at 150.
    return {corner.x(), corner.y(), corner.x() + host->width(), corner.y() + host->height()};
}

// The strip takes the full height and grows beyond kLeftWidth when its bars need more depth at
// that height.
RECT CDescriptorMirellViewerLeftButtons::HostRect(const RECT& rect, bool, int) const {
    return {rect.left, rect.top, rect.left + std::max(kLeftWidth, DepthFor(rect.bottom - rect.top)),
            rect.bottom};
}

// Starts where the left strip ends, so the two do not overlap. With a rectangle from 0 to 1000, a
// left strip 60 wide and a LUT of 100, it runs from 60 to 900, and its depth is worked out for
// those 840.
RECT CDescriptorMirellViewerBottomButtons::HostRect(const RECT& rect, bool leftShown, int lutWidth) const {
    const int leftWidth = !leftShown          ? 0
                          : m_left != nullptr ? m_left->HostRect(rect, true, 0).right - rect.left
                                              : kLeftWidth;
    const int left = rect.left + leftWidth, right = rect.right - lutWidth;
    return {left, rect.bottom - std::max(kBottomHeight, DepthFor(right - left)), right, rect.bottom};
}

void CDescriptorMirellViewerButtons::AddBarCopy(const CDescriptorButtonBar& source) {
    auto bar = std::make_unique<CDescriptorButtonBar>(source.GetId(), source.GetName());
    bar->SetOwner(GetOwner());
    bar->SetRect(source.GetRect());
    // The reference is taken before the move empties the pointer; the bar gets its buttons once it
    // is in the strip.
    CDescriptorButtonBar& added = *bar;
    AddBar(std::move(bar));
    added.SetButtons(source.GetButtons());
    Relayout();
    added.SetEditMode(false);
}

void CDescriptorMirellViewerButtons::BroadcastMessage(WPARAM wParam, LPARAM lParam) {
    // Large elements are not announced to the bars, so these show no landing for them.
    if (wParam != CButtonBar::kLargeDrag)
        CButtonBarStrip::BroadcastMessage(wParam, lParam);
}

// Needs a workspace and at least one bar in the strip. Ids count from 0, so the highest is the
// number of bars less one; a strip the workspace no longer lists adds its own bars to that number
// and is searched first.
CDescriptorButtonBar* CDescriptorMirellViewerButtons::FindHighestBar() const {
    // A viewer that is going may have left the workspace's lists before its bars go.
    const CDescriptorButtonBar* first = GetBars().front().get();
    const bool listed = m_workspace->FindButton(first->GetId()) == first;
    const int highest = m_workspace->CountButtons() - 1 + (listed ? 0 : CountButtons());
    if (CDescriptorButtonBar* own = Find(highest))
        return own;
    return m_workspace->FindButton(highest);
}

// Keeps the workspace's ids without gaps. With ids 0 to 9, when template bar 4 goes, bar 9 becomes
// 4 and 0 to 8 remain. A bar that is itself the highest just goes.
void CDescriptorMirellViewerButtons::ClearBars() {
    // Whether a bar was read from the template is decided by the id it has now: renumbering would
    // change it.
    std::vector<bool> loaded;
    for (const auto& bar : GetBars())
        loaded.push_back(std::find(m_loadedIds.begin(), m_loadedIds.end(), bar->GetId()) !=
                         m_loadedIds.end());
    for (const bool fromTemplate : loaded) {
        // The front bar is taken each time because GiveUp shortens the list; the flags gathered
        // above follow the same order.
        CDescriptorButtonBar* bar = GetBars().front().get();
        if (m_workspace != nullptr) {
            // Kept in the pool under its id: the count of bars stays, and so do the ids.
            if (!fromTemplate)
                m_workspace->GetHidePool().AddBarCopy(*bar);
            else if (CDescriptorButtonBar* highest = FindHighestBar(); highest != nullptr && highest != bar)
                highest->SetId(bar->GetId());
        }
        GiveUp(*bar);
    }
    m_loadedIds.clear();
}

void CDescriptorMirellViewerButtons::Serialize(CArchive& archive, CUISupport& workspace) {
    if (archive.IsStoring()) {
        archive << kVersion;
        WriteBarRecords(archive, GetBars());
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kVersion)
        ThrowLayoutFormatError(RecordSource(), RecordLine());
    // Bars read are added to those the strip already holds. The id is asked of the workspace for
    // each call, not fixed beforehand.
    ReadBarRecords(
        archive, [&workspace] { return workspace.NextFreeBarId(); },
        [this](std::unique_ptr<CDescriptorButtonBar> bar) {
            ButtonBarList read;
            read.push_back(std::move(bar));
            AddLoadedBars(std::move(read));
        });
}

bool CDescriptorMirellLUT::CreateLUT(QWidget* window, const RECT& rect) {
    if (window == nullptr)
        return false;
    // Windows from an earlier call go first; a null window returns before this and leaves them
    // alone.
    DestroyWindows();
    SetFrame(window);
    window->setGeometry(rect.right - kCreatedWidth, rect.top, kCreatedWidth, rect.bottom - rect.top);
    ShowLUT(true);
    return true;
}

void CDescriptorMirellLUT::ShowLUT(bool show) {
    // Its own window follows at once; the frame lays the rest out.
    SetVisibleFlag(show);
    ShowWindow(show ? kShowCommand : kHideCommand);
}

void CDescriptorMirellLUT::SetParentWindow(QWidget* parent) {
    if (QWidget* window = GetWindow()) {
        window->setParent(parent);
        // Unlike the strips' host, a LUT that was hidden stays hidden under its new parent.
        window->setVisible(IsVisible());
    }
}

void CDescriptorMirellLUT::MoveLUT(const RECT& rect, int width, bool besideBottomButtons) {
    QWidget* window = GetWindow();
    if (window == nullptr)
        return;
    // Beside the bottom buttons the whole window shifts left and keeps its width.
    const int right = rect.right - (besideBottomButtons ? kBesideBottomButtons : 0);
    window->setGeometry(right - width, rect.top, width, rect.bottom - rect.top);
}
