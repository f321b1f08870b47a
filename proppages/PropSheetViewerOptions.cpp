/*
 * Offers sets of option pages for the active image window and keeps the offer in step with that
 * window's state. The constructor adds the sets, prepares the refresh timer and subscribes to GUI
 * updates; OnInitDialog must follow, as it makes the Show all box. Each update message restarts
 * the timer, and its timeout runs Refresh, which asks IsSetIdVisible about each id, compares the
 * answers with the previous ones and may select another set. Closing does not destroy the sheet
 * here but posts a notice to the command dispatcher. RegisterViewerOptionsSheet supplies the
 * makers that put the sheet into a mini frame or a pane.
 */
#include "proppages/PropSheetViewerOptions.h"

#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/core/CommandDispatcher.h"
#include "controls/Button.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "proppages/ChartPages.h"
#include "proppages/ProjectionPages.h"
#include "proppages/PropPageMulticolor.h"
#include "proppages/PropPageMulticolorPages.h"
#include "proppages/SurfacePages.h"
#include "proppages/View3DPages.h"
#include "proppages/ViewerDisplayPages.h"
#include "proppages/ViewerPageSupport.h"
#include "shell/frames/MiniFrames.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DockDescriptors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <memory>

namespace {

// The sets' icons, drawn for their resource ids: a frame with the set's mark in it.
QIcon SetIcon(int resourceId) {
    // The shapes below use fixed coordinates that suit a 32-pixel square, with the frame running
    // from 1.5 to 30.5. A different icon size would need them scaled.
    QPixmap pixmap(CPropSheetIconList::kIconSize, CPropSheetIconList::kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(235, 235, 245));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 4, 4);
    switch (resourceId) {
    case 611: // 3-D: a cube
        painter.setBrush(QColor(120, 160, 230));
        painter.drawPolygon(QPolygonF({{8, 12}, {20, 12}, {20, 25}, {8, 25}}));
        painter.drawPolygon(QPolygonF({{8, 12}, {13, 7}, {25, 7}, {20, 12}}));
        painter.drawPolygon(QPolygonF({{20, 12}, {25, 7}, {25, 20}, {20, 25}}));
        break;
    case 620: // display: a screen
        painter.setBrush(QColor(60, 60, 60));
        painter.drawRect(QRectF(6, 7, 20, 14));
        painter.drawLine(QPointF(16, 21), QPointF(16, 25));
        painter.drawLine(QPointF(10, 25), QPointF(22, 25));
        break;
    case 613: // charts: a curve
        painter.drawLine(QPointF(6, 25), QPointF(26, 25));
        painter.drawLine(QPointF(6, 25), QPointF(6, 6));
        painter.setPen(QPen(QColor(200, 40, 40), 2));
        painter.drawPolyline(QPolygonF({{7, 22}, {12, 14}, {17, 18}, {25, 8}}));
        break;
    case 869: // projections: a stack
        painter.setBrush(QColor(110, 200, 120));
        // Each layer lies 3 pixels further right and 4 higher than the one before, at (6, 16), (9,
        // 12) and (12, 8), and partly covers it.
        for (int layer = 0; layer < 3; ++layer)
            painter.drawRect(QRectF(6 + 3 * layer, 16 - 4 * layer, 14, 10));
        break;
    case 612: // overlay: three discs
        painter.setPen(Qt::NoPen);
        // The alpha of 160 lets the discs show through each other where they overlap.
        painter.setBrush(QColor(255, 0, 0, 160));
        painter.drawEllipse(QPointF(12, 13), 6, 6);
        painter.setBrush(QColor(0, 200, 0, 160));
        painter.drawEllipse(QPointF(20, 13), 6, 6);
        painter.setBrush(QColor(0, 0, 255, 160));
        painter.drawEllipse(QPointF(16, 20), 6, 6);
        break;
    case 614: // multicolor: a cytofluorogram's cloud of points
        painter.setPen(Qt::NoPen);
        for (const QPointF& point : {QPointF(9, 22), QPointF(12, 19), QPointF(14, 20), QPointF(16, 15),
                                     QPointF(19, 14), QPointF(21, 11), QPointF(24, 9), QPointF(18, 17)}) {
            // The colour runs from blue to red with x: 9 gives (81, 40, 174) and 24 gives (216,
            // 40, 39). The products stay within 255 only up to x = 28.
            painter.setBrush(QColor(int(point.x()) * 9, 40, 255 - int(point.x()) * 9));
            painter.drawEllipse(point, 2, 2);
        }
        break;
    default: // surface view: a hill
        painter.setBrush(QColor(220, 170, 90));
        painter.drawPolygon(QPolygonF({{5, 25}, {12, 12}, {17, 18}, {22, 9}, {27, 25}}));
        break;
    }
    return QIcon(pixmap);
}

CPropSheetIconList::CPropertyPageSet MakeSet(const char* name, int32_t id, int icon,
                                             std::initializer_list<CPropPageBase*> pages) {
    CPropSheetIconList::CPropertyPageSet set;
    set.name = QString::fromLatin1(name);
    set.id = id;
    set.icon = SetIcon(icon);
    set.pages = pages;
    return set;
}

bool IsApplicationBusy() {
    return CModelApplication::GetInstance()->IsBusy();
}

} // namespace

CPropSheetViewerOptions::CPropSheetViewerOptions(QWidget* parent, bool preferences)
    : CPropSheetIconList(QStringLiteral(" Parameter "), parent, 0), m_preferences(preferences) {
    // The order of these calls is independent of the ids, which select the visibility rule and the
    // priority. An id must therefore match its case in IsSetIdVisible and its place in
    // kPriorities.
    AddPageSet(MakeSet("3D", kSet3D, 611, {new CPropPage3DNavigation, new CPropPage3DCoordSystem}));
    AddPageSet(MakeSet("Display", kSetDisplay, 620, {new CPropPageDisp, new CPropPageMovie}));
    AddPageSet(MakeSet("Charts", kSetCharts, 613, {new CPropPageInteractiveMeasurement}));
    AddPageSet(MakeSet("Projections", kSetProjections, 869, {new CPropPageProjection, new CPropPageSFP}));
    AddPageSet(MakeSet("Overlay", kSetOverlay, 612, {new CPropPageOverlay}));
    AddPageSet(MakeSet("Surface\nView", kSetSurfaceView, 610, {new CPropPage25DMesh}));
    AddPageSet(MakeSet("Surface\nCalculation", kSetSurfaceCalculation, 869, {new CPropPageTopo}));
    AddPageSet(MakeSet("Multicolor", kSetMulticolor, 614,
                       {new CPropPageMulticolorInput, new CPropPageMulticolorColoring,
                        new CPropPageMulticolorView, new CPropPageMulticolorMasking}));
    // Single shot, so that starting it again while it runs only moves the one timeout further
    // back.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { FireRefreshTimer(); });
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CPropSheetViewerOptions::~CPropSheetViewerOptions() {
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
}

bool CPropSheetViewerOptions::OnInitDialog() {
    CPropSheetIconList::OnInitDialog();
    QWidget* owner = parentWidget();
    m_showAllBox = new QCheckBox(QStringLiteral("Show all"), this);
    SetDlgCtrlID(*m_showAllBox, kShowAllId);
    QFont font = m_showAllBox->font();
    font.setPointSize(8);
    m_showAllBox->setFont(font);
    OnIconListPlaced();
    m_showAllBox->setChecked(m_showAll);
    // The offered sets change under the person's pointer: the box stays in front.
    connect(m_showAllBox, &QCheckBox::clicked, this, [this] {
        // The box has already toggled itself at this point; OnShowAll flips m_showAll and sets the
        // box to match. Its setChecked call does not lead back here, because clicked, unlike
        // toggled, is not emitted for changes made by code.
        OnShowAll();
        TellOpened(*m_showAllBox);
    });
    // In its mini frame the sheet has its program buttons in a strip under the pages.
    if (!m_preferences) {
        // The strip has to be added before the buttons are made, since CreateProgramButton
        // measures their top from the sheet's height.
        GrowSheet(kButtonStripHeight);
        CreateDefButton();
        CreateCloseButton();
    }
    move(0, 0);
    // Only an owner that is a window of its own is moved, resized and titled; one embedded in
    // another widget keeps its place.
    if (owner && owner->isWindow()) {
        owner->move(m_preferences ? 300 : 200, 200);
        owner->resize(GetSheetSize());
        owner->setWindowTitle(QStringLiteral("Viewer Options"));
    }
    return true;
}

void CPropSheetViewerOptions::OnIconListPlaced() {
    // The list can be placed before OnInitDialog has made the box; OnInitDialog calls this again
    // once the box exists.
    if (m_showAllBox == nullptr)
        return;
    const QRect list = GetIconList().geometry();
    // No wider than its text: a click beside the text does not reach the box.
    m_showAllBox->setGeometry(list.left() + 5, list.bottom() + 1,
                              std::min(list.width() - 5, m_showAllBox->sizeHint().width()), 30);
}

// Places the button from the sheet's current right and bottom edges, so the sheet must have its
// final size. On a sheet 500 wide and 462 high, an offset of 60 puts the left edge at 440 and the
// top at 400.
CLButton* CPropSheetViewerOptions::CreateProgramButton(UINT id, int rightOffset, const wchar_t* text,
                                                       bool enabled) {
    auto button = std::make_unique<CLButton>();
    constexpr int32_t kSmall = 1;
    // On failure the unique_ptr destroys the half-made button and the caller's member stays null,
    // so a later call may try again.
    if (!button->CreateAtPoint(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kSmall, width() - rightOffset,
                               height() - kButtonStripHeight, CLButton::TypeToggle, 0, this, id))
        return nullptr;
    button->SetText(text);
    button->SetSubText(text);
    button->SetTextColor(RGB(0, 0, 0));
    button->SetSubTextColor(RGB(0, 0, 0));
    button->SetTextFormat(3);
    button->SetEnabled(enabled);
    button->SetAutoToggle(false);
    button->show();
    return button.release();
}

bool CPropSheetViewerOptions::CreateCloseButton() {
    // A second call keeps the existing button and reports success.
    if (!m_closeButton)
        m_closeButton = CreateProgramButton(kCloseButtonId, 60, L"Close", true);
    return m_closeButton != nullptr;
}

bool CPropSheetViewerOptions::CreateDefButton() {
    if (!m_defButton)
        m_defButton = CreateProgramButton(kDefButtonId, 193, L"Def.", false);
    return m_defButton != nullptr;
}

bool CPropSheetViewerOptions::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            const auto* header = ParamPointer<const NMHDR>(message.LParam());
            // The code is compared as well as the id, so other notifications from the Close button
            // do not close the sheet. Every WM_NOTIFY counts as handled, whether or not it
            // matched.
            if (header && header->idFrom == kCloseButtonId && header->code == CLButton::CLBN_RELEASED)
                close();
            return true;
        }
    }
    return CPropSheetIconList::event(event);
}

void CPropSheetViewerOptions::OnShowAll() {
    m_showAll = !m_showAll;
    m_showAllBox->setChecked(m_showAll);
    // Refreshes at once instead of through the timer, so the list follows the click directly.
    Refresh();
}

bool CPropSheetViewerOptions::IsSetVisible(const CPropertyPageSet& set) {
    return IsSetIdVisible(set.id, m_showAll);
}

// Show all counts only while the application is idle, and then offers each id even without an
// active image window. While it is busy the rules below decide, whatever the box says, and without
// an active image window they offer nothing.
bool CPropSheetViewerOptions::IsSetIdVisible(int32_t id, bool showAll) {
    const bool busy = IsApplicationBusy();
    if (showAll && !busy)
        return true;
    auto* viewer = dynamic_cast<CModelImageViewer*>(CPropPageBase::GetActiveImageViewer());
    if (!viewer)
        return false;
    const CMIVState& state = viewer->GetState();
    const uint32_t overlay = state.GetOverlayFlags();
    const int32_t rendering = state.GetRenderingMethod();
    const int32_t calculation = state.GetCalculationMethod();
    const int32_t quantification = state.GetQuantificationMethod();
    switch (id) {
    case 0:
        // 28 is 4 + 8 + 16, so any one of these three overlay bits is enough, as is a shown mask.
        return ((overlay & 28) != 0 || state.IsMaskShown()) && !busy;
    case 1:
        return (rendering & 2) != 0 && !busy;
    case 2:
        return ((rendering & 6) != 0 || calculation == eCalcFreeProjection || (overlay & 16) != 0) && !busy;
    case 3:
        // The rules that do not test busy, here and for ids 6, 7, 9 and 10, can keep their sets on
        // offer while the application works.
        return (overlay & 2) != 0;
    case 4:
        return (calculation == eCalcProjection || calculation == eCalcFreeProjection) && !busy;
    case 5:
        return calculation == eCalcDepthMap && !busy;
    case 6:
        return quantification != CMIVState::kNoQuantification;
    case 7:
        return quantification == 2;
    case 8:
        return quantification == 5 && !busy;
    case 9:
        return true;
    case 10:
        return (overlay & 1) != 0;
    case 11: {
        const CModelScanner* scanner = CModelApplication::GetInstance()->GetScanner();
        // Offered only for work other than a running scan; a missing scanner counts as not
        // scanning.
        return busy && !(scanner && scanner->IsScanning() == 1);
    }
    default:
        return false;
    }
}

// The selection is touched only when the visibility of some id has changed, so repeated updates
// leave the operator's choice alone. A set that disappears is a change too, and then the first id
// still visible is selected.
void CPropSheetViewerOptions::Refresh() {
    ++m_refreshCount;
    CPropSheetIconList::Refresh();
    std::array<bool, kSetCount> visibility{};
    for (int32_t id = 0; id < kSetCount; ++id)
        visibility[size_t(id)] = IsSetIdVisible(id, m_showAll);
    if (visibility != m_previousVisibility) {
        int32_t choice = -1;
        for (int32_t id = 0; id < kSetCount; ++id) {
            if (!visibility[size_t(id)])
                continue;
            // The first visible id is the starting choice, and a later one replaces it only if it
            // is newly visible and ranks strictly higher. If 2 and 9 were visible and 4 joins
            // them, 2 starts with priority 1 and 4 wins with 2. If 1 and 9 were visible, 1 already
            // has priority 2 and 4 does not displace it.
            const uint16_t current = kPriorities[size_t(choice < 0 ? 0 : choice)];
            if (choice < 0)
                choice = id;
            else if (!m_previousVisibility[size_t(id)] && kPriorities[size_t(id)] > current)
                choice = id;
        }
        // With nothing visible the choice is still -1 and no set is selected.
        if (choice >= 0)
            SelectSet(choice);
    }
    // Starts as all false, so on the first refresh each visible id counts as newly visible.
    m_previousVisibility = visibility;
}

void CPropSheetViewerOptions::FireRefreshTimer() {
    // Matters when this is called directly: a timer left running would refresh a second time.
    m_refreshTimer.stop();
    Refresh();
}

void CPropSheetViewerOptions::OnMessage(CLSubscriptive* message) {
    // Updates at 0, 10 and 25 ms lead to a single refresh at 45 ms. A steady stream with gaps
    // below 20 ms puts it off until the stream pauses.
    if (dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message))
        m_refreshTimer.start();
}

void CPropSheetViewerOptions::closeEvent(QCloseEvent* event) {
    // An accepted close would let Qt hide the sheet itself; ignoring it leaves that to the
    // receiver of the notice.
    event->ignore();
    // The owner destroys the sheet: the notice goes out once the close has been handled.
    const UINT id = m_preferences ? kPreferencesNotice : kOptionsNotice;
    // The call is bound to the application object and captures only the id by value, so it still
    // runs, and touches nothing of the sheet, if the sheet is gone by then. Without a registered
    // dispatcher nothing is sent.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [id] {
            if (CCommandDispatcher* dispatcher = CCommandDispatcher::GetRegistered()) {
                const NMHDR notice{nullptr, id, kClosedCode};
                dispatcher->Execute(id, &notice);
            }
        },
        Qt::QueuedConnection);
}

void RegisterViewerOptionsSheet() {
    CDescriptorPanelView::SetWindowsCreator(
        "CDescriptorViewerOptionsView",
        [](CDescriptorPanelView& descriptor, QWidget* parent,
           const RECT& rect) -> CDescriptorPanelView::SWindows {
            const auto* options = dynamic_cast<const CDescriptorViewerOptionsView*>(&descriptor);
            // The unique_ptr destroys the frame on the early return, where an empty result reports
            // the failure. On success the frame is released to the caller, with the sheet as its
            // child.
            std::unique_ptr<CMiniFrameWnd> frame(CMiniFrameWnd::CreateByClassName("CMiniFrameViewerOptions"));
            if (!options || !frame || !frame->Create(descriptor.GetCaption(), rect, parent))
                return {};
            auto* sheet = new CPropSheetViewerOptions(frame.get(), options->IsPreferences());
            sheet->OnInitDialog();
            sheet->show();
            return {frame.release(), sheet};
        });
    // Below the experiment tree the sheet keeps the room of its own layout and fits the overview's width.
    CViewerOptionsPane::SetContentMaker([](CViewerOptionsPane& pane) {
        // Passing true for preferences leaves out the button strip, and it makes a close send
        // kPreferencesNotice.
        auto* sheet = new CPropSheetViewerOptions(&pane, true);
        sheet->OnInitDialog();
        sheet->show();
        const QRect box = sheet->GetShowAllBox().geometry();
        // The Show all box may reach below the sheet's own layout, so the larger height counts.
        // QRect::bottom() is the last row inside: a box at 300 with height 30 ends at 329 and
        // needs 330.
        pane.SetNeededSize(
            QSize(sheet->GetSheetSize().width(), std::max(sheet->GetSheetSize().height(), box.bottom() + 1)));
        pane.SetContent(*sheet, [sheet](int width) { return sheet->FitToWidth(width); });
        sheet->SetOpenedNotice([&pane](QWidget& part) { pane.BringIntoSight(part); });
    });
}
