/*
 * Shows the objective turret as a row of slots, a card control for each objective and a painted
 * cap for an empty slot, above a table of objectives, and lets the operator change both. m_turret
 * and m_table hold the model's objective pointers; NumberTable gives the objectives running
 * numbers, by which cards, menus and drags name them. Buttons and menus meet in OnCommand, card
 * notices in OnNotify; changes go to the model, and the lists are then read from it again. Slot
 * indexes count from 0 here, while SlotRect and the model's focus functions count from 1.
 */
#include "dialogs/DlgObjective.h"

#include "automation/hardware/ModelMicroscope.h"
#include "commands/cmd/ObjectiveCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/pictures/ObjectiveCards.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/Objective.h"
#include "dialogs/ObjectiveDialogs.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/UiHooks.h"
#include "platform/Utf.h"
#include "platform/dc/WindowHandles.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/MessageBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <fmt/format.h>

namespace {

constexpr UINT kColouredWarning = 0x821;
constexpr UINT kColouredInformation = 0x841;
constexpr UINT kColouredQuestion = 0x884;
// The stand-in of the drag cursor resource 404.
constexpr Qt::CursorShape kDragCursor = Qt::DragMoveCursor;
constexpr QSize kInitialSize{760, 520};
// In a 32-bit LONG this is -1, the value RemoveThreshold writes to take a threshold away.
constexpr LONG kNoThreshold = LONG(0xFFFFFFFF);
// The wheel kind whose filter names are the UV correction lenses.
constexpr LONG kUVLensWheel = 30;
constexpr const wchar_t* kMagnificationMessage =
    L"The magnification of the active objective is not compatible with the currently selected scanner "
    L"settings. Select another objective, scan format, zoom factor or scan mode.";
constexpr const wchar_t* kNoUpperThreshold = L"Can\u00B4t set FocusLowering (no upper threshold is set).";

// A COLORREF keeps red in its lowest byte, the reverse of QRgb, so the channels are taken out one
// by one: 0x0000FF is red here and would be blue if passed to QColor as it stands.
QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// An error without a message is passed over silently.
void ShowError(const CLErrorPtr& error) {
    if (error.GetMessage() != nullptr)
        ShowMessageBox(error->GetText().Str(), nullptr, kColouredWarning);
}

// Runs the command through the command logic; there is none before the main frame registered it.
void Run(CCommand* command) {
    // Both branches give up the reference that the caller's new created, so a caller must not use
    // the command afterwards.
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(command);
    else
        command->Release();
}

// Serves new cards as well as one whose objective was just edited; in the second case the caller
// also asks for the repaint.
void ShowOn(CLObjectiv& control, const CObjective& objective) {
    control.SetColorCode(objective.GetColorRef());
    control.SetTypeText(objective.GetType().Str());
    control.SetMagnification(float(objective.GetMagnification()));
    control.SetNumericalAperture(float(objective.GetNumericalAperture()));
    control.SetImmersionText(objective.GetImmersion().Str());
}

bool IsSet(LONG threshold) {
    return threshold != kNoThreshold;
}

} // namespace

CDlgObjective::CDlgObjective(CModelMicroscope& microscope, QWidget* parent)
    : CDialogWindow(kId, parent), m_microscope(microscope), m_saveTree([] { SaveHardwareTree(); }) {
    setWindowTitle(QStringLiteral("Objective"));
    resize(kInitialSize);
    // mouseMoveEvent looks for moves without a pressed button, which Qt reports only while
    // tracking is on.
    setMouseTracking(true);
}

// OnOK has normally unsubscribed already; this covers a dialog destroyed without it.
CDlgObjective::~CDlgObjective() {
    if (m_subscribed)
        Unsubscribe(typeid(TM_HW_Objective));
}

// Takes the slot counted from 1, so callers with an index into m_turret add 1. The result is 100
// pixels wide and 150 high, from y 30 to y 179, with the lower right corner inside it.
QRect CDlgObjective::SlotRect(int slot) {
    return QRect(QPoint(kSlotWidth * slot - 70, 30), QPoint(kSlotWidth * slot + 30, 180) - QPoint(1, 1));
}

// Null when no card bears the number, as for an objective that is listed in the table but sits in
// no slot.
CLObjectiv* CDlgObjective::GetSlotControl(LONG number) const {
    for (CLObjectiv* control : m_slotControls)
        if (LONG(control->GetPositionId()) == number)
            return control;
    return nullptr;
}

// The order matters: m_keepsData decides what the table lists and whether there is an Add button,
// m_turret is needed for the slot check and the width, and the table has to number the objectives
// before the cards take those numbers as their ids.
void CDlgObjective::OnInitDialog() {
    m_keepsData = m_microscope.StandKeepsObjectiveData();
    m_table.clear();
    CModelMicroscope::GetAllObjectives(m_table);
    m_turret.clear();
    m_microscope.GetObjectives(m_turret);
    // The reported slot may lie outside the turret, so it is checked before it is marked. No
    // command is sent, since this shows the present state.
    const LONG active = m_microscope.GetTurretSlot();
    if (active >= 0 && active < LONG(m_turret.size()))
        SelectSlot(active, false);
    else
        ShowMessageBox(L"No valid Slot selected !", nullptr, SMessageBoxStyle::kIconWarning | 1);
    if (!m_subscribed)
        m_subscribed = Subscribe(typeid(TM_HW_Objective), kSubscribeDecoupled);
    // The window is widened if needed but not narrowed. With this width the last card ends at
    // kSlotWidth * n + 29 and the buttons begin at kSlotWidth * n + 80, which leaves 50 pixels
    // between them.
    const int wanted = kSlotWidth * int(m_turret.size()) + 220;
    if (width() < wanted)
        resize(wanted, height());
    m_largeFont = QFont(QStringLiteral("Arial"));
    m_largeFont.setPixelSize(22);
    m_largeFont.setBold(true);
    m_largeFont.setUnderline(true);
    m_boldFont = QFont(QStringLiteral("Arial"));
    m_boldFont.setPixelSize(16);
    m_boldFont.setBold(true);
    CreateTableControl();
    CreateSlotControls();
    const auto button = [this](UINT id, const char* text) {
        auto* created = new QPushButton(QString::fromLatin1(text), this);
        SetDlgCtrlID(*created, id);
        // Keeps Qt from choosing the button as the one that Enter presses.
        created->setAutoDefault(false);
        connect(created, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        // A child made after its parent became visible stays hidden until it is shown.
        created->show();
    };
    // A stand that keeps the objective data itself gets no Add button; PlaceChildren skips the
    // missing id.
    if (!m_keepsData)
        button(kAdd, "Add");
    button(kProperties, "Properties");
    button(kClose, "Close");
    PlaceChildren();
}

void CDlgObjective::CreateTableControl() {
    delete m_tableControl;
    m_tableControl = new CObjectiveListCtrl(this);
    m_tableControl->SetOwner(this);
    m_tableControl->setFrameShape(QFrame::StyledPanel);
    // For such a stand the table lists the mounted objectives in slot order. Empty slots are left
    // out because NumberTable and TableEntry dereference the entries unchecked. Slots holding A,
    // nothing and B give A number 1 and B number 2.
    if (m_keepsData) {
        m_table.clear();
        std::copy_if(m_turret.begin(), m_turret.end(), std::back_inserter(m_table),
                     [](const CObjective* objective) { return objective != nullptr; });
    }
    NumberTable();
    m_tableControl->SetObjectives(m_table);
    m_tableControl->OnInitialUpdate();
    m_tableControl->show();
}

// Writes the numbers 1 to n into the objectives themselves, so the turret's pointers to the same
// objects show them too. A card made earlier still has its old number as id and must be made
// again.
void CDlgObjective::NumberTable() {
    for (size_t i = 0; i < m_table.size(); ++i)
        m_table[i]->SetID(LONG(i + 1));
}

// The list is handed over before Refill, so that the rows are built from the present contents of
// m_table.
void CDlgObjective::RefillTable() {
    m_tableControl->SetObjectives(m_table);
    m_tableControl->Refill();
    m_tableControl->update();
}

// Empty slots get no control; paintEvent draws their caps. The existing cards have to be gone from
// m_slotControls before this runs, as new ones are appended.
void CDlgObjective::CreateSlotControls() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (size_t slot = 0; slot < m_turret.size(); ++slot) {
        const CObjective* objective = m_turret[slot];
        if (objective == nullptr)
            continue;
        const QRect r = SlotRect(int(slot + 1));
        auto* control = new CLObjectiv(this);
        ShowOn(*control, *objective);
        // QRect's right() and bottom() are the last pixels inside, so 1 is added to pass the edges
        // beyond them. The id is the objective's number, not its slot, and comes back in the
        // card's notices.
        control->Create(r.left(), r.top(), r.right() + 1, r.bottom() + 1, this, UINT(objective->GetID()),
                        face);
        m_slotControls.push_back(control);
    }
}

void CDlgObjective::DestroySlotControls() {
    // A control may be the one whose notice runs this: it goes once its event is done.
    for (CLObjectiv* control : m_slotControls) {
        // Deletion waits for the event loop, so the old card is hidden now and does not cover its
        // successor or a cap.
        control->hide();
        control->deleteLater();
    }
    // Emptied at once, so that no lookup can find a card that is about to be deleted.
    m_slotControls.clear();
}

// Reads the slots from the model again instead of patching m_turret. The repaint is needed for the
// caps, which are not controls; the marker stays as it is.
void CDlgObjective::RebuildTurret() {
    DestroySlotControls();
    m_turret.clear();
    m_microscope.GetObjectives(m_turret);
    CreateSlotControls();
    update();
}

// Also runs from resizeEvent, which can come before OnInitDialog has made the children, hence the
// null checks. The table ends about 30 pixels above the bottom, where paintEvent writes the note
// on capping.
void CDlgObjective::PlaceChildren() {
    const QRect client = rect();
    if (m_tableControl != nullptr)
        m_tableControl->setGeometry(
            QRect(QPoint(10, 200), QPoint(client.right() - 10, client.bottom() - 30)));
    // The bottom is the edge beyond the button: 40 and 75 give a button 35 pixels high, and 10
    // pixels separate it from the next.
    const struct {
        UINT id;
        int top;
        int bottom;
    } buttons[] = {{kAdd, 40, 75}, {kProperties, 85, 120}, {kClose, 130, 165}};
    for (const auto& b : buttons)
        if (QWidget* button = Item(b.id))
            button->setGeometry(
                QRect(QPoint(client.right() + 1 - 140, b.top), QPoint(client.right() - 10, b.bottom - 1)));
}

void CDlgObjective::resizeEvent(QResizeEvent* event) {
    CDialogWindow::resizeEvent(event);
    PlaceChildren();
}

void CDlgObjective::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The records describe one painting, so the previous ones are dropped before new ones are
    // made.
    platform::ForgetPaintedTexts(*this);
    platform::ForgetPaintedFrames(*this);
    int slotRecord = 0;
    // Each text is recorded where the painter puts it, under a slot of its own: the caps share a word.
    const auto text = [&](const QFont& font, const QRect& box, int flags, const QString& shown) {
        painter.setFont(font);
        painter.drawText(box, flags, shown);
        platform::RecordPaintedText(*this, shown, painter.boundingRect(box, flags, shown), slotRecord++, box);
    };
    painter.setPen(Qt::black);
    const QString title = QStringLiteral("Slot:");
    // Above the slots, which begin 30 pixels down.
    text(m_largeFont, QRect(QPoint(10, 4), QFontMetrics(m_largeFont).size(0, title)),
         Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (size_t slot = 0; slot < m_turret.size(); ++slot) {
        // A slot with an objective shows its card, which covers the slot; an empty one its cap.
        if (m_turret[slot] != nullptr)
            continue;
        // The cap: a grey block outlined twice, a band on top with its word, the slot's number below it.
        const QRect cap = SlotRect(int(slot + 1)).adjusted(10, 10, -10, -10);
        // The slot of 100 by 150 pixels, less 10 on each side, leaves a cap of 80 by 130.
        painter.fillRect(cap, Colour(GetSysColor(COLOR_BTNFACE)));
        // White on the upper and left edges and grey on the lower and right ones make the block
        // look raised; the second round repeats it one pixel further in.
        for (int inset = 0; inset < 2; ++inset) {
            const QRect outline = cap.adjusted(inset, inset, -inset, -inset);
            painter.setPen(Qt::white);
            painter.drawLine(outline.topLeft(), outline.topRight());
            painter.drawLine(outline.topLeft(), outline.bottomLeft());
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.drawLine(outline.bottomLeft(), outline.bottomRight());
            painter.drawLine(outline.topRight(), outline.bottomRight());
        }
        painter.setPen(Qt::black);
        // drawRect with a thin pen covers one pixel more than the rectangle's width and height.
        // Growing only the upper left corner therefore puts the black line one pixel outside the
        // cap on all four sides, which is the rectangle recorded below.
        painter.drawRect(cap.adjusted(-1, -1, 0, 0));
        platform::RecordPaintedFrame(*this, cap.adjusted(-1, -1, 1, 1));
        const QRect band(cap.left() + 2, cap.top() + 2, cap.width() - 4, 30);
        painter.fillRect(band, QColor(0x80, 0x80, 0x80));
        painter.setPen(Qt::white);
        text(m_boldFont, band, Qt::AlignCenter, QStringLiteral("Cap"));
        painter.setPen(Qt::black);
        // The number gets what is left between the band and the cap's inner edge and sits at its
        // bottom.
        const QRect inside = cap.adjusted(2, 2, -2, -2);
        text(m_largeFont, QRect(inside.left(), band.bottom() + 1, inside.width(), inside.bottom() - band.bottom()),
             Qt::AlignHCenter | Qt::AlignBottom, QString::number(slot + 1));
    }
    const QRect client = rect();
    text(m_boldFont, QRect(QPoint(10, client.bottom() + 1 - 30), QPoint(client.right() - 10, client.bottom())),
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
         QStringLiteral("All unused positions on the objective nosepiece must be capped !"));
}

// Marks the slot, counted from 0, and with withCommand also asks the microscope to turn to it.
// Callers that merely follow the turret pass false, as a command would ask for a move that has
// already happened. A negative index, which SlotOfNumber gives for an objective in no slot, is
// ignored.
void CDlgObjective::SelectSlot(LONG index, bool withCommand) {
    if (index < 0)
        return;
    try {
        delete m_marker;
        m_marker = new CLObjectiveTable(this);
        // The marker is a strip 16 pixels high that begins at y 180, directly below the slot, and
        // ends above the table at y 200.
        const QRect r = SlotRect(int(index + 1));
        m_marker->Create(r.left(), 180, r.right() + 1, 196, this, kMarkerId, GetSysColor(COLOR_BTNFACE));
        m_activeSlot = index;
        if (withCommand)
            Run(new CCmdSetActiveObjectiveSlot(index, true));
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}

// Follows a turret that was moved from elsewhere. A slot outside the list read last is ignored,
// and the marker then stays where it was.
void CDlgObjective::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_Objective*>(message) == nullptr)
        return;
    Guarded([this] {
        const LONG slot = m_microscope.GetTurretSlot();
        if (slot >= 0 && slot < LONG(m_turret.size()))
            SelectSlot(slot, false);
    });
}

bool CDlgObjective::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        // Card notices arrive as window messages: the header carries the objective's number and
        // the notice code, wParam the cursor position for a right click.
        if (message.Message() == WM_NOTIFY) {
            const auto* header = ParamPointer<const NMHDR>(message.LParam());
            Guarded([&] { OnNotify(header->idFrom, header->code, message.WParam()); });
            message.SetResult(TRUE);
            return true;
        }
    }
    // While OnOK itself ends the window m_ending is set, so a close event caused by done() passes
    // on to the base class instead of running OnOK a second time.
    if (event->type() == QEvent::Close && !m_ending) {
        // The window's close box runs OK, which decides whether the window may go.
        event->ignore();
        Guarded([this] { OnOK(); });
        return true;
    }
    return CDialogWindow::event(event);
}

// The number is the objective's, as given to the card at its creation; the slot has to be found
// with SlotOfNumber.
void CDlgObjective::OnNotify(UINT number, UINT code, WPARAM wParam) {
    switch (code) {
    case CLObjectiv::kDoubleClicked:
        m_tableControl->SelectObjective(LONG(number));
        ShowObjectiveProperties(LONG(number));
        break;
    case CLObjectiv::kRightClicked:
        // The position is packed as two signed 16-bit halves. The casts to short keep coordinates
        // left of or above the main screen negative: 0xFFF6 becomes -10, not 65526.
        ShowContextMenu(QPoint(short(LOWORD(DWORD(wParam))), short(HIWORD(DWORD(wParam)))), LONG(number));
        break;
    case CLObjectiv::kClicked:
        // A press on a card starts a drag towards the table, unless the stand keeps the data and
        // the turret cannot be changed here. Grabbing the mouse brings the release to this dialog
        // even when it happens over the table.
        if (!m_keepsData) {
            QGuiApplication::setOverrideCursor(kDragCursor);
            grabMouse();
            m_draggingFromSlot = true;
            m_contextNumber = LONG(number);
        }
        break;
    case CLObjectiv::kSelected:
        m_tableControl->SelectObjective(LONG(number));
        break;
    default:
        break;
    }
}

// Differs from the drag off a card in the flag it sets, which tells mouseReleaseEvent to put the
// objective into a slot instead of taking it out.
void CDlgObjective::BeginDragFromTable(LONG number) {
    QGuiApplication::setOverrideCursor(kDragCursor);
    grabMouse();
    m_draggingFromTable = true;
    m_contextNumber = number;
}

// Undoes the cursor and the grab of either kind of drag; the flags are left to the caller.
// Override cursors form a stack, so one is taken off for the one that was put on.
void CDlgObjective::EndDrag() {
    if (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
    releaseMouse();
}

void CDlgObjective::mouseMoveEvent(QMouseEvent* event) {
    // A move without a button means that the release went elsewhere. The drag from the table is
    // then given up and nothing is dropped.
    if (m_draggingFromTable && event->buttons() == Qt::NoButton) {
        EndDrag();
        m_draggingFromTable = false;
        m_tableControl->SetDragging(false);
    }
    CDialogWindow::mouseMoveEvent(event);
}

void CDlgObjective::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return CDialogWindow::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    if (m_draggingFromTable) {
        // The grab, the cursor and the flag are cleared before the drop, because DropOnSlot may
        // open a message box, which needs the mouse.
        EndDrag();
        m_draggingFromTable = false;
        m_tableControl->SetDragging(false);
        Guarded([&] { DropOnSlot(point); });
        m_contextNumber = -1;
    } else if (m_draggingFromSlot) {
        EndDrag();
        m_draggingFromSlot = false;
        // A card let go over the table leaves the turret; let go elsewhere, it stays in its slot.
        if (m_tableControl->geometry().contains(point))
            Guarded([this] { RemoveFromTurret(); });
    }
}

// Looks for the slot under the point and does nothing beside the slots. A drop on an occupied slot
// replaces its objective.
void CDlgObjective::DropOnSlot(QPoint point) {
    LONG slot = -1;
    for (size_t i = 0; i < m_turret.size() && slot < 0; ++i)
        if (SlotRect(int(i + 1)).contains(point))
            slot = LONG(i);
    if (slot < 0)
        return;
    // An objective may sit in one slot only, since SlotOfNumber and the cards' ids identify it by
    // number alone.
    if (SlotOfNumber(m_contextNumber) >= 0) {
        ShowMessageBox(L"Selected Objective is already present !", nullptr, kColouredWarning);
        return;
    }
    m_microscope.SetSlotObjective(slot, TableEntry(m_contextNumber));
    RebuildTurret();
}

// Empties the slot of the objective named by m_contextNumber, which a drag or the context menu has
// set; the objective stays in the table. This can run inside a notice from the very card that
// RebuildTurret removes.
void CDlgObjective::RemoveFromTurret() {
    const LONG slot = SlotOfNumber(m_contextNumber);
    if (slot >= 0)
        m_microscope.SetSlotObjective(slot, nullptr);
    RebuildTurret();
    m_contextNumber = -1;
}

// Gives the index counted from 0, or -1 when the objective is in no slot; the focus functions of
// the model need 1 added.
LONG CDlgObjective::SlotOfNumber(LONG number) const {
    for (size_t slot = 0; slot < m_turret.size(); ++slot)
        if (m_turret[slot] != nullptr && m_turret[slot]->GetID() == number)
            return LONG(slot);
    return -1;
}

CObjective* CDlgObjective::TableEntry(LONG number) const {
    for (CObjective* objective : m_table)
        if (objective->GetID() == number)
            return objective;
    return nullptr;
}

void CDlgObjective::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton)
        return CDialogWindow::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    for (size_t slot = 0; slot < m_turret.size(); ++slot) {
        // Occupied slots are passed over, as their cards report right clicks through OnNotify.
        if (m_turret[slot] != nullptr || !SlotRect(int(slot + 1)).contains(point))
            continue;
        m_contextSlot = LONG(slot);
        const QPoint screen = event->globalPosition().toPoint();
        const UINT chosen = platform::TrackPopupMenu({{kMenuActivateSlot, L"Activate Slot"}},
                                                     POINT{screen.x(), screen.y()}, platform::HandleOf(this));
        // 0 means that the menu was closed without a choice.
        if (chosen != 0)
            OnCommand(chosen);
    }
}

std::vector<platform::MenuItem> CDlgObjective::FocusMenus(bool inActiveSlot) {
    using platform::MenuItem;
    // Takes whether an entry is usable, not whether it is grey: true gives no flag.
    const auto greyed = [](bool enabled) { return enabled ? 0u : platform::MF_GRAYED; };
    const bool dipIn = m_microscope.HasDipIn();
    // Dip-in values are tenths of a millimetre. The value -1, used without the feature or without
    // an active slot, matches none of the entries and leaves them unchecked.
    const LONG activeDipIn = dipIn && m_activeSlot >= 0 ? m_microscope.GetDipIn(m_activeSlot + 1) : -1;
    const bool lowering = m_microscope.HasFocusLowering();
    const bool parfocality = m_microscope.HasFocusThresholds();
    std::vector<MenuItem> items;
    items.push_back({0,
                     L"Parfocality",
                     greyed(parfocality),
                     {{kParfocalitySet, L"Set", greyed(inActiveSlot)},
                      {kParfocalityResetAll, L"Reset all"},
                      {kParfocalitySetAll, L"Set all"}}});
    items.push_back({0, L"", platform::MF_SEPARATOR});
    items.push_back({0,
                     L"Threshold",
                     greyed(parfocality),
                     {{kThresholdSetUpper, L"Set Upper"},
                      {kThresholdSetLower, L"Set Lower"},
                      {0, L"", platform::MF_SEPARATOR},
                      {kThresholdRemoveUpper, L"Remove Upper"},
                      {kThresholdRemoveLower, L"Remove Lower"}}});
    items.push_back({0, L"", platform::MF_SEPARATOR});
    // Setting the home position uses the present drive position, so it is offered for the
    // objective in the active slot; resetting or setting the whole turret depends on the feature
    // alone.
    MenuItem home{0, L"Home Position", greyed(lowering), {}};
    home.subMenu.push_back(inActiveSlot ? MenuItem{kHomeSetRelative, L"Set relative", greyed(lowering)}
                                        : MenuItem{kHomeSetRelative, L"Set", platform::MF_GRAYED});
    home.subMenu.push_back({kHomeResetAll, L"Reset all", greyed(lowering)});
    home.subMenu.push_back({kHomeSetAll, L"Set all", greyed(lowering)});
    items.push_back(home);
    if (dipIn) {
        MenuItem dip{0, L"Dip In", greyed(inActiveSlot), {}};
        const wchar_t* texts[] = {L"0.0 mm", L"0.5 mm", L"1.0 mm", L"1.5 mm"};
        // The four ids have to follow one another, because OnCommand works the value back out of
        // the id. Entry 2, "1.0 mm", stands for 10 and is checked when the model reports 10.
        for (UINT i = 0; i < 4; ++i)
            dip.subMenu.push_back(
                {kDipIn00 + i, texts[i], LONG(i * 5) == activeDipIn ? platform::MF_CHECKED : 0u});
        items.push_back(dip);
    }
    return items;
}

void CDlgObjective::ShowContextMenu(QPoint screenPoint, LONG number) {
    // A menu choice reaches OnCommand as a bare id, so the objective it applies to is kept here.
    m_contextNumber = number;
    std::vector<platform::MenuItem> menu{{kMenuProperties, L"Properties"},
                                         {kMenuActivateObjective, L"Activate Objective"}};
    if (!m_keepsData) {
        menu.push_back({0, L"", platform::MF_SEPARATOR});
        menu.push_back({kMenuRemove, L"Remove from Turret"});
        menu.push_back({0, L"", platform::MF_SEPARATOR});
        // The first test is needed because an objective in no slot gives -1, which would equal a
        // negative m_activeSlot.
        const bool inActiveSlot = m_activeSlot >= 0 && SlotOfNumber(number) == m_activeSlot;
        for (platform::MenuItem& item : FocusMenus(inActiveSlot))
            menu.push_back(std::move(item));
    }
    const UINT chosen =
        platform::TrackPopupMenu(menu, POINT{screenPoint.x(), screenPoint.y()}, platform::HandleOf(this));
    if (chosen != 0)
        OnCommand(chosen);
}

// Common entry for the buttons and both context menus. Button commands take the objective from the
// table's selection, menu commands from m_contextNumber or m_contextSlot, which must be set before
// the call.
void CDlgObjective::OnCommand(UINT id) {
    Guarded([&] {
        switch (id) {
        case kAdd:
            AddObjective();
            break;
        case kDelete:
            DeleteObjective();
            break;
        case kProperties:
            ShowObjectiveProperties(m_tableControl->GetSelectedObjective());
            break;
        case kClose:
            OnOK();
            break;
        case kMenuProperties:
            ShowObjectiveProperties(m_contextNumber);
            break;
        case kMenuActivateObjective:
            SelectSlot(SlotOfNumber(m_contextNumber), true);
            break;
        case kMenuRemove:
            RemoveFromTurret();
            break;
        case kMenuActivateSlot:
            SelectSlot(m_contextSlot, true);
            m_contextSlot = -1;
            break;
        case kParfocalitySet:
            SetParfocalityHere();
            break;
        case kParfocalityResetAll:
            ResetParfocality();
            break;
        case kParfocalitySetAll:
            SetParfocalityAll();
            break;
        case kHomeSetRelative:
            SetHomeRelative();
            break;
        case kHomeResetAll:
            ResetHomeAll();
            break;
        case kHomeSetAll:
            SetHomeAll();
            break;
        case kThresholdSetUpper:
        case kThresholdSetLower:
            SetThreshold(id == kThresholdSetUpper);
            break;
        case kThresholdRemoveUpper:
        case kThresholdRemoveLower:
            RemoveThreshold(id == kThresholdRemoveUpper);
            break;
        default:
            // The third dip-in id is kDipIn00 + 2 and gives 2 * 5 = 10, that is 1.0 mm.
            if (id >= kDipIn00 && id <= kDipIn15)
                SetDipIn(LONG(id - kDipIn00) * 5);
            break;
        }
    });
    // Ids in this range use up the remembered objective; a menu id added outside it would leave
    // the number standing for later commands.
    if (id >= kDipIn00 && id <= kMenuActivateSlot)
        m_contextNumber = -1;
}

// Does nothing unless the objective named by the context menu sits in a slot.
void CDlgObjective::SetParfocalityHere() {
    const LONG slot = SlotOfNumber(m_contextNumber);
    if (!m_microscope.HasFocusThresholds() || slot < 0)
        return;
    try {
        // The command hands the slot to the model as it stands, and the model counts slots from 1.
        Run(new CCmdSetParfocality(slot + 1, -10, true));
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}

void CDlgObjective::ResetParfocality() {
    if (!m_microscope.HasFocusThresholds())
        return;
    if (ShowMessageBox(L"Do you really want to remove the parfocality?", nullptr, kColouredQuestion) !=
        kMessageBoxFirstButton)
        return;
    // Runs over the empty slots too, with slot numbers from 1 to the size of the turret.
    for (LONG slot = 1; slot <= LONG(m_turret.size()); ++slot)
        m_microscope.SetParfocality(slot, 0);
}

// Takes the present drive position for the whole turret and then makes it the upper threshold too.
// SetThreshold has its own conditions, so it may refuse after the parfocality has been set.
void CDlgObjective::SetParfocalityAll() {
    if (!m_microscope.HasFocusThresholds())
        return;
    for (LONG slot = 1; slot <= LONG(m_turret.size()); ++slot)
        m_microscope.SetParfocalityOnCurrentPos(slot);
    SetThreshold(true);
}

void CDlgObjective::SetHomeRelative() {
    if (!m_microscope.HasFocusLowering())
        return;
    // Both start as unset, so the test below also holds when the model fills nothing in.
    LONG upper = kNoThreshold, lower = kNoThreshold;
    m_microscope.GetFocusThresholds(upper, lower);
    if (!IsSet(upper)) {
        platform::ShowMessageBox(kNoUpperThreshold, platform::ApplicationName(), MB_OK);
        return;
    }
    // The lowering is the distance from the upper threshold down to the present position: an upper
    // threshold of 5000 and a position of 3200 give 1800.
    const LONG lowering = upper - m_microscope.GetZDrivePosition();
    const LONG slot = SlotOfNumber(m_contextNumber);
    if (slot < 0)
        return;
    m_microscope.SetFocusLowering(slot + 1, lowering);
    if (IsSet(lower) && lower > lowering)
        m_microscope.SetLowerThreshold(lowering);
}

void CDlgObjective::SetHomeAll() {
    if (!m_microscope.HasFocusLowering())
        return;
    LONG upper = kNoThreshold, lower = kNoThreshold;
    m_microscope.GetFocusThresholds(upper, lower);
    if (!IsSet(upper)) {
        platform::ShowMessageBox(kNoUpperThreshold, platform::ApplicationName(), MB_OK);
        return;
    }
    // A drive standing above the threshold would give a negative distance, which is raised to 0:
    // 5000 less 5200 becomes 0. The one result goes to every slot.
    const LONG lowering = std::max<LONG>(0, upper - m_microscope.GetZDrivePosition());
    for (LONG slot = 1; slot <= LONG(m_turret.size()); ++slot)
        m_microscope.SetFocusLowering(slot, lowering);
}

// Sets the same default lowering for the whole turret, with a distance that depends on the type of
// the focus drive.
void CDlgObjective::ResetHomeAll() {
    if (!m_microscope.HasFocusLowering())
        return;
    double distance = 0.0;
    switch (m_microscope.GetZDriveType()) {
    case 104:
    case 109:
    case 115:
    case 116:
        distance = 0.004;
        break;
    case 107:
        distance = 0.005;
        break;
    default:
        break;
    }
    // A drive type not listed keeps the distance 0 and is not converted. That case, like a
    // conversion that comes out below one control unit, ends with kFallbackLowering.
    const LONG converted = distance > 0.0 ? m_microscope.ZDistanceToControl(distance) : 0;
    const LONG lowering = converted >= 1 ? converted : kFallbackLowering;
    try {
        for (LONG slot = 1; slot <= LONG(m_turret.size()); ++slot)
            m_microscope.SetFocusLowering(slot, lowering);
    } catch (const CLErrorPtr&) {
        // The error list has it already; the remaining slots keep what they had.
    }
}

void CDlgObjective::SetThreshold(bool upper) {
    if (!m_microscope.CanSetZThresholds())
        return;
    const LONG position = m_microscope.GetZDrivePosition();
    // Negative positions are refused, since -1 in place of a threshold means that there is none;
    // position 0 is accepted.
    if (position < 0) {
        platform::ShowMessageBox(L"Can\u00B4t set threshold (z-position < 0).", platform::ApplicationName(),
                                 MB_OK);
        return;
    }
    if (upper)
        m_microscope.SetUpperThreshold(position);
    else
        m_microscope.SetLowerThreshold(position);
}

// Writes -1 as the threshold, which IsSet then reads as not set.
void CDlgObjective::RemoveThreshold(bool upper) {
    if (!m_microscope.CanSetZThresholds())
        return;
    if (upper)
        m_microscope.SetUpperThreshold(-1);
    else
        m_microscope.SetLowerThreshold(-1);
}

// Works on the active slot, not on the objective that was clicked. The two agree because the menu
// enables "Dip In" only for the objective in the active slot.
void CDlgObjective::SetDipIn(LONG value) {
    try {
        if (m_microscope.HasDipIn())
            m_microscope.SetDipIn(m_activeSlot + 1, value);
    } catch (const CLErrorPtr&) {
        // The error list has it already; the remaining slots keep what they had.
    }
}

// Chooses the pair of lens accessors for the stand: 0 the old ones, 1 the new ones, -1 neither. A
// stand type not listed counts as new.
LONG CDlgObjective::UVLensKind() const {
    switch (m_microscope.GetStandType()) {
    case 1:
    case 3:
    case 4:
        return 0;
    case 5:
    case 6:
        return -1;
    default:
        return 1;
    }
}

// The source of the names is optional; without it the list is empty.
std::vector<CString> CDlgObjective::UVLensChoices() const {
    std::vector<CString> names;
    if (m_lensNames)
        m_lensNames(kUVLensWheel, names);
    return names;
}

void CDlgObjective::AddObjective() {
    CDlgAddObjective dialog(this);
    dialog.SetCaption(L"Add Objective");
    // One above the last entry's number, so a table ending with 7 gives 8, and an empty table 1.
    const LONG number = m_table.empty() ? 1 : m_table.back()->GetID() + 1;
    dialog.SetNumber(number);
    const LONG kind = UVLensKind();
    dialog.SetUVLensKind(kind);
    dialog.SetUVLensChoices(UVLensChoices());
    dialog.SetTable(&m_table);
    dialog.SetDatabaseLookup(
        [this](CObjective& objective) { return m_microscope.FindObjectiveData(objective); });
    if (dialog.DoModal() != IDOK)
        return;
    // Created after the dialog was confirmed, so cancelling leaves no objective behind in the
    // model.
    CObjective* objective = CModelMicroscope::CreateObjective();
    const SObjectiveFields& fields = dialog.Fields();
    fields.ApplyTo(*objective);
    objective->SetID(number);
    // The resolutions are computed from the objective's own data and therefore have to follow
    // ApplyTo.
    objective->SetResolutionXY(objective->GetLateralResolution(CObjective::kResolutionWavelength, 0));
    objective->SetResolutionXZ(objective->GetAxialResolution(CObjective::kResolutionWavelength, 0, 0));
    if (kind == 0)
        objective->SetUVLensOld(fields.uvLens);
    else if (kind == 1)
        objective->SetUVLensNew(fields.uvLens);
    // Read again from the model, which holds the new objective, rather than appended here. The
    // turret is untouched, as a new objective is in no slot yet.
    m_table.clear();
    CModelMicroscope::GetAllObjectives(m_table);
    RefillTable();
}

// Shows one objective's data and, after OK, writes it back and refreshes the table and the card.
// The number may come from the table, a card or the context menu; 0, a negative one or one not in
// the table brings up the hint instead.
void CDlgObjective::ShowObjectiveProperties(LONG number) {
    CLObjectiv* selected = nullptr;
    for (CLObjectiv* control : m_slotControls)
        if (control->IsSelected())
            selected = control;
    const LONG last = m_table.empty() ? 0 : m_table.back()->GetID();
    CObjective* objective = number > 0 && number <= last ? TableEntry(number) : nullptr;
    if (objective == nullptr) {
        ShowMessageBox(L"Select an entry from the table first !", nullptr, kColouredInformation);
        return;
    }
    CDlgEditObjective dialog(this);
    dialog.SetCaption(L"Objective Properties");
    // With a stand that keeps the data the dialog is for viewing, and the lens is shown as the
    // stand's own text instead of being chosen.
    dialog.SetEditable(!m_keepsData);
    dialog.SetNumberText(CString(std::to_wstring(number).c_str()));
    dialog.SetName(objective->GetTitle());
    dialog.Fields() = SObjectiveFields::Of(*objective);
    dialog.SetPrismText(objective->GetCondenserPrism());
    dialog.SetPinholeOpticText(objective->GetUVLensStand405());
    const LONG kind = UVLensKind();
    dialog.SetUVLensKind(kind);
    dialog.SetUVLensChoices(UVLensChoices());
    if (kind >= 0) {
        if (m_keepsData)
            dialog.SetUVLensText(objective->GetUVLensStand());
        else
            dialog.Fields().uvLens = kind == 0 ? objective->GetUVLensOld() : objective->GetUVLensNew();
    }
    if (dialog.DoModal() == IDOK) {
        const SObjectiveFields& fields = dialog.Fields();
        fields.ApplyTo(*objective);
        if (!m_keepsData) {
            if (kind == 0)
                objective->SetUVLensOld(fields.uvLens);
            else if (kind == 1)
                objective->SetUVLensNew(fields.uvLens);
        }
        objective->SetCondenserPrism(dialog.GetPrismText());
        RefillTable();
        m_turret.clear();
        m_microscope.GetObjectives(m_turret);
        // An objective that is in no slot has no card to refresh.
        if (CLObjectiv* control = GetSlotControl(number)) {
            ShowOn(*control, *objective);
            control->update();
        }
    }
    if (selected != nullptr)
        if (CLObjectiv* again = GetSlotControl(LONG(selected->GetPositionId())))
            again->Select(false);
}

void CDlgObjective::DeleteObjective() {
    const LONG number = m_tableControl->GetSelectedObjective();
    const LONG last = m_table.empty() ? 1 : m_table.back()->GetID();
    if (number <= 0 || number > last) {
        ShowMessageBox(L"Select an entry from the table first !", nullptr, kColouredInformation);
        return;
    }
    const std::wstring question = platform::Utf8ToWide(
        fmt::format("Do you really want to delete the Objective No. {} from the table ?", number));
    if (ShowMessageBox(question, nullptr, kColouredQuestion) != kMessageBoxFirstButton)
        return;
    CObjective* objective = TableEntry(number);
    if (objective == nullptr)
        return;
    // Both lists may point to the objective that is about to be deleted, so they are emptied first
    // and read again afterwards.
    m_table.clear();
    m_turret.clear();
    CModelMicroscope::DeleteObjectiveDevice(objective);
    CModelMicroscope::GetAllObjectives(m_table);
    // Closes the gap in the numbers: of 1, 2 and 3 without 2, the old 3 becomes 2. Table and cards
    // show the numbers or use them as ids, so both are rebuilt after this step.
    NumberTable();
    RefillTable();
    RebuildTurret();
}

// Ends the dialog, also for the Close button and the window's close box. Publishing comes before
// anything is taken apart, so an exception from it leaves table, cards and marker in place and the
// window open.
void CDlgObjective::OnOK() {
    try {
        // The dialog stops listening first, so that its own notice does not come back to it.
        if (m_subscribed) {
            Unsubscribe(typeid(TM_HW_Objective));
            m_subscribed = false;
        }
        PublishNew(new TM_HW_Objective);
        delete m_tableControl;
        m_tableControl = nullptr;
        m_table.clear();
        m_turret.clear();
        DestroySlotControls();
        delete m_marker;
        m_marker = nullptr;
        m_ending = true;
        done(IDOK);
        // Cleared again so that a later opening of the same dialog reacts to its close box.
        m_ending = false;
    } catch (...) {
        ShowMessageBox(kMagnificationMessage, nullptr, kColouredWarning);
        // The window stays, so its marker has to go on following the turret.
        if (!m_subscribed)
            m_subscribed = Subscribe(typeid(TM_HW_Objective), kSubscribeDecoupled);
    }
    // The hardware tree is saved whether the window closed or stayed, since the changes have
    // already gone to the model.
    try {
        m_saveTree();
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}
