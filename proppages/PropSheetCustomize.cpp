/*
 * Lets the operator rearrange the workspace's button bars while the sheet is open. The commands
 * page shows the button pool by category and carries the picture of the removal area; the toolbars
 * page lists shown and hidden bars and removes, renames, shows or hides them. Both act on the
 * workspace itself, so there is no apply step. The sheet registers itself with the workspace as
 * the removal area and passes those calls on to the commands page. The toolbar list holds plain
 * pointers to the workspace's bars, so it is refilled after each change the page makes.
 */
#include "proppages/PropSheetCustomize.h"

#include "proppages/PropProfile.h"

#include "commands/core/MainWindow.h"
#include "controls/PressBtnCtrl.h"
#include "dialogs/BarDialogs.h"
#include "dialogs/TextDialogs.h"
#include "foundation/gui/BitmapDrawer.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "shell/core/WindowMessage.h"
#include "shell/views/ViewButtonPool.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <array>

namespace {

// Every bar of the operator's that shows: on the surface, docked in the tool-bar view, on any page of the
// menu view and in the image windows' strips. The main window's own bars are not his to hide or remove.
std::vector<CDescriptorButtonBar*> ShownBars(const CUISupport& workspace) {
    // The pointers are borrowed from the workspace and hold only until its bars change, so the
    // list is collected anew for each use.
    std::vector<CDescriptorButtonBar*> shown;
    const auto addAll = [&shown](const auto& bars) {
        for (const auto& bar : bars)
            if (!bar->IsBuiltIn())
                shown.push_back(&*bar);
    };
    if (const ButtonBarList* bars = workspace.GetButtonBarList())
        addAll(*bars);
    if (const CDescriptorToolBarView* toolBar = workspace.FindToolBarViewDescriptor())
        addAll(toolBar->GetBars());
    if (const CDescriptorMirellMenuView* menu = workspace.FindMenuViewDescriptor())
        addAll(menu->CollectButtonBars());
    // A strip that is absent or is not a CButtonBarStrip gives null in the cast and is passed
    // over.
    for (CViewerButtonStrips* viewer : workspace.GetViewerDescriptors())
        for (CButtonContainer* strip : {viewer->GetBottomButtons(), viewer->GetLeftButtons()})
            if (const auto* bars = dynamic_cast<const CButtonBarStrip*>(strip))
                addAll(bars->GetBars());
    return shown;
}

// In the order of the pool's categories 1 to 13.
constexpr std::array kCategories{L"File",          L"Basic Scan", L"Serial Scan", L"Hardware", L"View",
                                 L"3D Navigation", L"3D",         L"ROIs",        L"Quantify", L"Physiology",
                                 L"Multicolor",    L"Annotation", L"All Commands"};
constexpr COLORREF kTransparentWhite = 0xFFFFFF;
constexpr int kFlashMs = 1000;

} // namespace

CPropCommands::CPropCommands(CButtonPool& pool) {
    setWindowTitle(QStringLiteral("Commands"));
    setFixedSize(kWidth, kHeight);
    const RECT client{0, 0, kWidth, kHeight};
    // The views end inside the page, so that the buttons at their right edge are not cut off.
    const RECT viewArea{150, client.top + 10, client.right - 10, client.bottom - 10};
    // An area of 100 by 80 pixels in the lower left of the page, 10 above its bottom edge. The
    // category list above it starts at 28 and is 38 shorter than this top, so it ends 10 pixels
    // before the area.
    m_removalArea = {30, client.bottom - 90, 130, client.bottom - 10};
    m_removalPicture = LoadBitmapResource(kRemovalPicture);
    m_highlightedPicture = LoadBitmapResource(kRemovalHighlighted);
    m_flashTimer.setSingleShot(true);
    m_flashTimer.setInterval(kFlashMs);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] { HighlightRemovalArea(false); });

    auto* label = new QLabel(QStringLiteral("Category:"), this);
    label->move(10, 10);
    m_categories = new QListWidget(this);
    SetDlgCtrlID(*m_categories, kCategoryListId);
    m_categories->setGeometry(10, 28, 130, m_removalArea.top - 38);
    for (const wchar_t* name : kCategories)
        m_categories->addItem(QString::fromWCharArray(name));
    // One view per category is made up front and hidden; choosing a category later only switches
    // visibility. The view of category n sits at index n - 1 of m_views.
    for (int category = 1; category <= int(kCategories.size()); ++category) {
        auto* view = new CViewButtonPool;
        view->SetCategory(category);
        view->Create(this, viewArea, &pool);
        view->hide();
        m_views.push_back(view);
    }
    // The row is set before the signal is connected, so the first view has to be shown by the
    // direct call below.
    m_categories->setCurrentRow(0);
    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { ShowSelectedView(); });
    ShowSelectedView();
}

// Categories count from 1: 1 gives the first view, while 0 or 14 gives null. With no row selected,
// currentRow is -1, which GetShownView turns into 0, and so no view is shown.
CViewButtonPool* CPropCommands::GetView(int category) const {
    return category >= 1 && category <= int(m_views.size()) ? m_views[size_t(category - 1)] : nullptr;
}

CViewButtonPool* CPropCommands::GetShownView() const {
    return GetView(m_categories->currentRow() + 1);
}

void CPropCommands::ShowSelectedView() {
    for (CViewButtonPool* view : m_views)
        view->hide();
    if (CViewButtonPool* shown = GetShownView())
        shown->show();
}

// The point comes in screen coordinates and is compared in the page's own. The right and bottom
// edges do not belong to the area, and while another page is in front isVisible is false, so no
// point counts as over it.
bool CPropCommands::IsOverRemovalArea(POINT screen) const {
    const QPoint at = mapFromGlobal(QPoint(screen.x, screen.y));
    return isVisible() && at.x() >= m_removalArea.left && at.x() < m_removalArea.right &&
           at.y() >= m_removalArea.top && at.y() < m_removalArea.bottom;
}

void CPropCommands::HighlightRemovalArea(bool on) {
    if (on == m_bHighlighted)
        return;
    m_bHighlighted = on;
    update(ToQRect(m_removalArea));
}

// Starting a running timer begins its interval again: a second flash after 600 ms keeps the
// highlight until 1600 ms after the first.
void CPropCommands::FlashRemovalArea() {
    HighlightRemovalArea(true);
    m_flashTimer.start();
}

void CPropCommands::paintEvent(QPaintEvent*) {
    const QImage& picture = m_bHighlighted ? m_highlightedPicture : m_removalPicture;
    if (picture.isNull())
        return;
    // The picture's white shows the page: drawn on an image of the page's ground, whose pixels the
    // transparent copy reads, then shown.
    QImage ground(picture.size(), QImage::Format_RGB32);
    ground.fill(palette().color(backgroundRole()));
    {
        // The inner block ends the drawing context before the image it draws on is painted to the
        // page.
        CDC dc(ground);
        CLBitmapDrawer(dc).DrawTransparentScaled(picture, 0, 0, 1.0, kTransparentWhite);
    }
    QPainter(this).drawImage(QPoint(m_removalArea.left, m_removalArea.top), ground);
}

CPropToolBars::CPropToolBars(CUISupport& workspace) : m_workspace(workspace) {
    setWindowTitle(QStringLiteral("Toolbars"));
    auto* label = new QLabel(QStringLiteral("Toolbars:"), this);
    m_bars = new QListWidget(this);
    SetDlgCtrlID(*m_bars, kBarListId);
    // The rows are sorted by name and not in the workspace's order, so an item finds its bar by
    // the stored pointer, never by its row number.
    m_bars->setSortingEnabled(true);
    auto* newBar = new QPushButton(QStringLiteral("New toolbar"), this);
    SetDlgCtrlID(*newBar, kNewToolBarId);
    m_remove = new QPushButton(QStringLiteral("Remove toolbar"), this);
    SetDlgCtrlID(*m_remove, kRemoveToolBarId);
    m_rename = new QPushButton(QStringLiteral("Rename toolbar"), this);
    SetDlgCtrlID(*m_rename, kRenameToolBarId);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_bars, 1, 0, 4, 1);
    layout->addWidget(newBar, 1, 1);
    layout->addWidget(m_remove, 2, 1);
    layout->addWidget(m_rename, 3, 1);
    layout->setRowStretch(4, 1);
    connect(newBar, &QPushButton::clicked, this, [this] {
        // SendMessage returns after the main window has handled the message, so the refill that
        // follows can already list a new bar.
        SendMessage(GetMainWnd(), kMessageNewToolBar, 0, 0);
        Fill();
        UpdateButtons();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_bars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnCheckChanged(item); });
    connect(m_bars, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    Fill();
    UpdateButtons();
}

void CPropToolBars::UpdateButtons() {
    const bool selected = !m_bars->selectedItems().isEmpty();
    m_remove->setEnabled(selected);
    m_rename->setEnabled(selected);
}

// Refills the list before reading the pointer, so the caller gets a bar the workspace holds now.
// Clearing the list drops the selection, so the row is taken first. Null means that nothing was
// selected or that the row no longer exists.
CDescriptorButtonBar* CPropToolBars::SelectedBarAfterFill() {
    const int row = m_bars->currentRow();
    if (row < 0 || m_bars->selectedItems().isEmpty())
        return nullptr;
    Fill();
    QListWidgetItem* item = m_bars->item(row);
    return item != nullptr ? static_cast<CDescriptorButtonBar*>(item->data(Qt::UserRole).value<void*>())
                           : nullptr;
}

// Restores a selection after a refill: with the last of five rows removed, row 4 becomes 3. Fill
// blocks the list's signals, and setting the row need not signal a change, so the buttons are
// updated here directly.
void CPropToolBars::SelectRowNear(int row) {
    if (m_bars->count() > 0)
        m_bars->setCurrentRow(std::clamp(row, 0, m_bars->count() - 1));
    UpdateButtons();
}

// Asks for confirmation, closes the gap in the bar numbers and then removes the bar. A cancelled
// dialog changes no bar, but the list is still refilled and the selection put back.
void CPropToolBars::OnRemove() {
    const int row = m_bars->currentRow();
    CDescriptorButtonBar* bar = SelectedBarAfterFill();
    if (bar == nullptr)
        return;
    platform::DialogRecord record{{CDlgDeleteButtonBar::kItemBarName, bar->GetName().Str()}};
    if (platform::DoModalDialog(CDlgDeleteButtonBar::kId, record) == IDOK) {
        // The numbers stay without a gap: the bar of the highest number takes the removed bar's.
        CDescriptorButtonBar* highest = nullptr;
        const auto consider = [&highest](CDescriptorButtonBar& candidate) {
            if (highest == nullptr || candidate.GetId() > highest->GetId())
                highest = &candidate;
        };
        // Hidden bars carry numbers too, so both groups are searched for the highest.
        for (CDescriptorButtonBar* shown : ShownBars(m_workspace))
            consider(*shown);
        for (const auto& hidden : m_workspace.GetHidePool().GetBars())
            consider(*hidden);
        // With bars 1 to 5 and bar 2 removed, bar 5 becomes 2 and 1 to 4 remain. When the removed
        // bar has the highest number itself, there is no gap to close. The number is read here
        // because the bar may be gone after the removal below.
        if (highest != nullptr && highest != bar)
            highest->SetId(bar->GetId());
        // The workspace is tried first; when it reports that it removed nothing, the bar is taken
        // from the hide pool.
        if (!m_workspace.RemoveElement(*bar))
            m_workspace.GetHidePool().RemoveBar(bar);
    }
    Fill();
    SelectRowNear(row);
}

void CPropToolBars::OnRename() {
    const int row = m_bars->currentRow();
    CDescriptorButtonBar* bar = SelectedBarAfterFill();
    if (bar == nullptr)
        return;
    // The record serves both ways: it brings the present name into the dialog and holds the
    // entered text under the same key afterwards.
    platform::DialogRecord record{{CDlgChangeButtonBarCaption::kItemCaption, bar->GetName().Str()}};
    if (platform::DoModalDialog(CDlgChangeButtonBarCaption::kId, record) == IDOK)
        bar->SetName(CString(record[CDlgChangeButtonBarCaption::kItemCaption].c_str()));
    Fill();
    SelectRowNear(row);
}

void CPropToolBars::Fill() {
    // Clearing and filling would otherwise signal selection changes to the page while the list is
    // half built.
    const QSignalBlocker quiet(m_bars);
    m_bars->clear();
    auto add = [this](CDescriptorButtonBar& bar, bool shown) {
        auto* item = new QListWidgetItem(QString::fromStdWString(bar.GetName().Str()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        // The item does not own the bar. The pointer is stored as void* and has to be cast back to
        // exactly CDescriptorButtonBar*.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(&bar)));
        m_bars->addItem(item);
    };
    for (CDescriptorButtonBar* bar : ShownBars(m_workspace))
        add(*bar, true);
    for (const auto& bar : m_workspace.GetHidePool().GetBars())
        add(*bar, false);
}

// Runs when the operator ticks or unticks a bar: a ticked one floats on the surface and leaves the
// hide pool, an unticked one goes the other way.
void CPropToolBars::OnCheckChanged(QListWidgetItem* item) {
    const auto* bar = static_cast<const CDescriptorButtonBar*>(item->data(Qt::UserRole).value<void*>());
    CButtonBarHidePool& hidden = m_workspace.GetHidePool();
    if (item->checkState() == Qt::Checked) {
        // The bar is the hide pool's own, so it is floated before the pool gives it up; the
        // reverse order would pass on a reference to a removed bar.
        m_workspace.FloatElement(m_placement, *bar);
        hidden.RemoveBar(bar);
        // Each bar floated in turn appears one step further right and down at the same size, so
        // that they do not cover each other fully. Once the left edge passes the limit, the next
        // one starts at the first placement again.
        m_placement = {m_placement.left + kPlacementStep, m_placement.top + kPlacementStep,
                       m_placement.right + kPlacementStep, m_placement.bottom + kPlacementStep};
        if (m_placement.left > kPlacementLimit)
            m_placement = kFirstPlacement;
    } else {
        // Copied into the pool while the shown bar still exists; after RemoveElement there may be
        // nothing left to copy.
        hidden.AddBarCopy(*bar);
        m_workspace.RemoveElement(*bar);
    }
    // The item goes with the list's refill: not while its own signal runs.
    QMetaObject::invokeMethod(
        this, [this] { Fill(); }, Qt::QueuedConnection);
}

CPropSheetCustomize::CPropSheetCustomize(const std::wstring& caption, CUISupport& workspace, int startPage)
    : CPropSheetFrame(QString::fromStdWString(caption), nullptr, Buttons::CloseAsCancel),
      m_workspace(workspace) {
    m_workspace.SetRemovalArea(this);
    // What the operator does takes effect at once; Close ends the sheet.
    m_commands = new CPropCommands(workspace.GetButtonPool());
    // The order of the AddPage calls gives the page numbers that startPage refers to: 0 commands,
    // 1 toolbars, 2 profile.
    AddPage(m_commands);
    m_toolBars = new CPropToolBars(workspace);
    AddPage(m_toolBars);
    m_profile = new CPropProfile;
    AddPage(m_profile);
    FinishPages(startPage);
}

// Clears the workspace's pointer to this sheet, which would otherwise dangle. If another removal
// area has been set meanwhile, it is left in place.
CPropSheetCustomize::~CPropSheetCustomize() {
    if (m_workspace.GetRemovalArea() == this)
        m_workspace.SetRemovalArea(nullptr);
}

bool CPropSheetCustomize::IsOverRemovalArea(POINT screen) const {
    return m_commands->IsOverRemovalArea(screen);
}

void CPropSheetCustomize::HighlightRemovalArea(bool on) {
    m_commands->HighlightRemovalArea(on);
}

bool CPropSheetCustomize::IsRemovalAreaHighlighted() const {
    return m_commands->IsRemovalAreaHighlighted();
}

void CPropSheetCustomize::FlashRemovalArea() {
    m_commands->FlashRemovalArea();
}

void RegisterCustomizeSheet() {
    CDialogMakers::Register(
        CPropSheetCustomize::kId, [](const platform::DialogRequest& request) -> std::unique_ptr<QWidget> {
            // The sheet keeps a reference to this workspace, so the workspace has to outlive it.
            // Without one, no sheet is made and the request gets null.
            CDescriptorSurface* workspace = CDescriptorSurface::Get();
            if (workspace == nullptr)
                return nullptr;
            return std::make_unique<CPropSheetCustomize>(L"Customize", *workspace, int(request.startPage));
        });
}
