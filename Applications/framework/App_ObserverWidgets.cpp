/*
 * Puts parameters of an observed subject on screen as small Qt widgets and writes user input back
 * to them. Create builds the child controls and shows the current values. After that, a click,
 * WM_COMMAND or WM_NOTIFY leads to a write through full access, and OnUpdate or
 * OnOwnSubjectChanged carries subject changes back to the controls. The subject holds the state,
 * and the controls mirror it. Ids have to be set before Create, because the first read uses them.
 * Missing subjects are tolerated: reads fall back to a default and writes are dropped.
 */
#include "Applications/framework/App_ObserverWidgets.h"

#include "Applications/core/App_Button_Container.h"
#include "Applications/core/FontFactory.h"
#include "controls/Button.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/core/StageButton.h"
#include "platform/dc/DC.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/DescriptorControl.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {

// A COLORREF stores blue in the high byte and red in the low one, so this is red 0x2B, green 0x2F,
// blue 0x37.
constexpr COLORREF kGroupFrameColor = 0x372F2B;

CFontFactory& Fonts() {
    return CBaseDlgControl::GetMainOrSharedFontFactory();
}

// The widgets set WA_OpaquePaintEvent in MakeWindow, so Qt does not erase them first. Their
// paintEvent must cover the whole rectangle, or stale pixels stay visible.
void FillPanel(QWidget& widget) {
    QPainter painter(&widget);
    painter.fillRect(widget.rect(), ToQColor(kObserverWidgetPanelColor));
}

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The widget's own window, a child of the parent with the id.
void MakeWindow(QWidget& widget, const RECT& rect, QWidget* parent, UINT id) {
    // Reparenting hides a widget in Qt, so show() has to come after setParent(). Children created
    // after this call stay hidden until they are shown themselves.
    widget.setParent(parent);
    widget.setGeometry(ToQRect(rect));
    SetDlgCtrlID(widget, id);
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    widget.show();
}

// Null when the observer has no change manager or the manager has no subject. Callers test for it
// before reading.
const CLSubject* ObservedSubject(const CLObserver& observer) {
    const CLChangeManager* manager = observer.GetChangeManager();
    return manager ? manager->GetSubject() : nullptr;
}

} // namespace

// An enable id of 0 is not registered; OnUpdate skips it and ReadBool then gives the fallback of
// true.
void CApp_Observer_Button::SetIds(uint32_t valueId, uint32_t enableId) {
    m_valueId = valueId;
    m_enableId = enableId;
    if (enableId != 0)
        AddObservedID(enableId);
}

// Gives the fallback for id 0, for no subject and for a failed GetValue, so callers pick the
// default that suits them: true for the enabled state, false for the value.
bool CApp_Observer_Button::ReadBool(uint32_t id, bool fallback) const {
    const CLSubject* subject = ObservedSubject(*this);
    bool value = fallback;
    if (id == 0 || !subject || !subject->GetValue(id, value))
        return fallback;
    return value;
}

// Without a subject the write is dropped silently.
void CApp_Observer_Button::WriteValue(bool value) {
    CLSubjectFullAccess access = GetFullAccess();
    if (access.GetSubject())
        access->SetValue(m_valueId, value);
}

bool CApp_Observer_Button::Create(const CString& caption, int32_t kind, const RECT& rect, QWidget* parent,
                                  UINT id) {
    MakeWindow(*this, rect, parent, id);
    // Needs the geometry set by MakeWindow. A widget of 100 by 24 gives {2, 2, 98, 22}, a two
    // pixel border on each side.
    const RECT inner{2, 2, width() - 2, height() - 2};
    const bool enabled = ReadBool(m_enableId, true);
    const bool value = ReadBool(m_valueId, false);
    if (kind == kCheckBoxKind) {
        m_checkBox = new QCheckBox(QString::fromStdWString(caption.GetString()), this);
        SetDlgCtrlID(*m_checkBox, kCheckBoxId);
        m_checkBox->setGeometry(ToQRect(inner));
        m_checkBox->setFont(Fonts().GetFontTahoma10Bold()->GetQFont());
        m_checkBox->setChecked(value);
        m_checkBox->setEnabled(enabled);
        // Qt emits clicked for a click but not for setChecked, so refreshing the tick in OnUpdate
        // does not write the value back. The lambda shares the command path that WM_COMMAND uses.
        QObject::connect(m_checkBox, &QCheckBox::clicked, this, [this] { OnCommand(kCheckBoxId); });
        m_checkBox->show();
        return true;
    }
    const bool toggle = kind == kToggleKind;
    m_stageButton = new CStageButton;
    // The id given here comes back in WM_COMMAND and selects the branch in OnCommand: a toggle
    // writes its own state, a plain button flips the stored value.
    if (!m_stageButton->Create(caption, this, inner, toggle ? kToggleButtonId : kStageButtonId,
                               toggle ? CStageButton::kToggleKind : 0))
        return false;
    if (toggle)
        m_stageButton->SetToggleState(value);
    m_stageButton->SetEnabled(enabled);
    return true;
}

// Acts on listed ids only, so an empty list changes nothing here. At most one of the two control
// pointers is set by a Create call, hence the separate null tests.
void CApp_Observer_Button::OnUpdate(const std::vector<uint32_t>& changedIds) {
    if (m_enableId != 0 && Contains(changedIds, m_enableId)) {
        const bool enabled = ReadBool(m_enableId, true);
        if (m_checkBox)
            m_checkBox->setEnabled(enabled);
        if (m_stageButton)
            m_stageButton->SetEnabled(enabled);
    }
    if (Contains(changedIds, m_valueId) && m_checkBox)
        m_checkBox->setChecked(ReadBool(m_valueId, false));
}

void CApp_Observer_Button::OnCommand(UINT id) {
    switch (id) {
    case kCheckBoxId: {
        // The new value is the opposite of what the subject holds, not a copy of the tick Qt has
        // just flipped. Setting the tick afterwards makes both agree: a stored true becomes false
        // and the box ends up unticked.
        const bool value = !ReadBool(m_valueId, false);
        WriteValue(value);
        if (m_checkBox)
            m_checkBox->setChecked(value);
        break;
    }
    case kToggleButtonId:
        // The toggle button's own state is the source here, unlike the other two cases. A button
        // that is gone counts as false.
        WriteValue(m_stageButton && m_stageButton->GetToggleState());
        break;
    case kStageButtonId:
        WriteValue(!ReadBool(m_valueId, false));
        break;
    default:
        break;
    }
}

bool CApp_Observer_Button::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND) {
            // The low word of WParam is the control id and the high word the notification code,
            // which is not looked at. Each WM_COMMAND is consumed here, including ones whose id
            // OnCommand ignores.
            OnCommand(LOWORD(DWORD(message.WParam())));
            message.SetResult(0);
            return true;
        }
    }
    return QWidget::event(event);
}

void CApp_Observer_Button::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int cx = event->size().width();
    const int cy = event->size().height();
    if (m_checkBox)
        m_checkBox->setGeometry(ToQRect(RECT{2, 2, cx - 2, cy - 2}));
    if (m_stageButton)
        m_stageButton->setGeometry(0, 0, cx, cy);
}

void CApp_Observer_Button::paintEvent(QPaintEvent*) {
    FillPanel(*this);
}

// The base is constructed before m_valueId, so the own subject is there when the parameter is
// added. The buttons read and write this local parameter, not the parent's directly.
CApp_Observer_RadioButtons::CApp_Observer_RadioButtons()
    : CLObserverWithSubject(true), m_valueId(GetOwnSubject().AddParamTyped(L"RadioValue", int32_t(0))) {}

// Ties the parent's parameter to the local m_valueId. The second id is only added to the observed
// ones and has no part in which button is checked.
void CApp_Observer_RadioButtons::Connect(uint32_t parentId, uint32_t secondId) {
    ConnectSubjectID(parentId, m_valueId);
    if (secondId != 0) {
        m_secondId = secondId;
        AddObservedID(secondId);
    }
}

bool CApp_Observer_RadioButtons::Create(const std::vector<CString>& captions, const RECT& rect,
                                        QWidget* parent, UINT id) {
    MakeWindow(*this, rect, parent, id);
    // Decides whether clicks are connected and the value is shown. OnOwnSubjectChanged applies the
    // same limit of two to m_buttons, so the two tests must stay in step.
    const bool bound = captions.size() >= 2;
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdWString(captions[i].GetString()), this);
        const UINT buttonId = kFirstButtonId + UINT(i);
        SetDlgCtrlID(*button, buttonId);
        // Row tops are 2, 25, 48 and so on. The size is fixed and does not depend on the caption
        // or on the widget's width.
        button->setGeometry(2, 2 + kRowHeight * int(i), 100, 20);
        button->setFont(Fonts().GetFontTahoma10Bold()->GetQFont());
        button->show();
        if (bound)
            QObject::connect(button, &QRadioButton::clicked, this, [this, i, buttonId] {
                // The value is the zero-based index of the caption: the third button has id 22 and
                // stores 2. It is stored before the hook runs, so an override of OnControlChanged
                // can already read the new value.
                CLSubjectOwner::GetFullAccess()->SetValue(m_valueId, int32_t(i));
                OnControlChanged(true, buttonId);
            });
        m_buttons.emplace_back(button);
    }
    if (bound)
        ShowValue();
    return true;
}

// Null for a negative or too large index, and also for a button Qt has already deleted, since
// QPointer clears itself.
QRadioButton* CApp_Observer_RadioButtons::GetButton(int index) const {
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)].data() : nullptr;
}

// The base handles the change first, then the buttons follow the local value. With fewer than two
// buttons nothing is refreshed.
void CApp_Observer_RadioButtons::OnOwnSubjectChanged() {
    CLObserverWithSubject::OnOwnSubjectChanged();
    if (m_buttons.size() >= 2)
        ShowValue();
}

void CApp_Observer_RadioButtons::ShowValue() {
    int32_t value = 0;
    if (!GetOwnSubject().GetValue(m_valueId, value))
        return;
    // Radio buttons of one parent exclude each other, and Qt refuses to uncheck the current one
    // directly. Going from 0 to 2, the false for button 0 has no effect; checking button 2 is what
    // clears it.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            m_buttons[i]->setChecked(int32_t(i) == value);
}

void CApp_Observer_RadioButtons::paintEvent(QPaintEvent*) {
    FillPanel(*this);
}

CApp_Observer_ReportButtons::CApp_Observer_ReportButtons() = default;

// The body runs before m_buttons is destroyed and before QWidget deletes its children, so each
// window is removed while its control object still exists.
CApp_Observer_ReportButtons::~CApp_Observer_ReportButtons() {
    for (auto& button : m_buttons)
        button->DeleteWindow();
}

// The order matters: button i writes m_ids[i] when released and reads its enabled state from
// m_ids[2 + i].
void CApp_Observer_ReportButtons::SetIds(uint32_t firstPressedId, uint32_t secondPressedId,
                                         uint32_t firstEnabledId, uint32_t secondEnabledId) {
    m_ids[0] = firstPressedId;
    m_ids[1] = secondPressedId;
    m_ids[2] = firstEnabledId;
    m_ids[3] = secondEnabledId;
}

bool CApp_Observer_ReportButtons::Create(const RECT& rect, QWidget* parent) {
    MakeWindow(*this, rect, parent, 0);
    const struct {
        UINT id;
        UINT bitmap;
        DWORD helpContext;
    } buttons[] = {{kFirstId, 980, 0x90000321}, {kSecondId, 981, 0x90000322}};
    for (const auto& record : buttons) {
        auto button = CApp_Button_Container::MakeStandardButton(record.id, SIZE{kButtonSize, kButtonSize},
                                                                CString(), record.bitmap, false);
        button->SetTextFormat(5);
        button->SetButtonFlag(0);
        button->SetCommandCode(record.helpContext);
        // A button is stored even when CreateButton fails. That keeps the positions in m_buttons
        // matched to m_ids, and Layout checks for a missing window.
        if (button->CreateButton(this, button->GetRect()))
            button->UpdateButton();
        m_buttons.push_back(std::move(button));
    }
    UpdateWithoutIds();
    // Resize events that arrived before the loop found no buttons to place, so the positions are
    // set once here.
    Layout();
    return true;
}

CDescriptorControl* CApp_Observer_ReportButtons::GetButton(UINT commandId) const {
    for (const auto& button : m_buttons)
        if (button->GetCommandId() == commandId)
            return button.get();
    return nullptr;
}

// Ignores which ids changed and refreshes both buttons. Without a subject they are disabled,
// whereas CApp_Observer_Button stays enabled in that case.
void CApp_Observer_ReportButtons::OnUpdate(const std::vector<uint32_t>& /*changedIds*/) {
    const CLSubject* subject = ObservedSubject(*this);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        bool enabled = false;
        if (subject)
            subject->GetValue(m_ids[2 + i], enabled);
        m_buttons[i]->SetEnabled(enabled);
        m_buttons[i]->UpdateButton();
    }
}

bool CApp_Observer_ReportButtons::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY) {
        const NMHDR& header = *ParamPointer<NMHDR>(message.LParam());
        // Maps the sending button to its pressed parameter. An unknown sender, or a button whose
        // id was left at 0, gives 0 and writes nothing.
        const uint32_t pressedId = header.idFrom == kFirstId    ? m_ids[0]
                                   : header.idFrom == kSecondId ? m_ids[1]
                                                                : 0;
        // Acts on release and writes true only. This class never sets the parameter back to false,
        // so that is left to whoever reacts to it.
        if (header.code == CLButton::CLBN_RELEASED && pressedId != 0) {
            CLSubjectFullAccess access = GetFullAccess();
            if (access.GetSubject())
                access->SetValue(pressedId, true);
        }
        // Each WM_NOTIFY is answered with 1 and goes no further, whether or not it caused a write.
        message.SetResult(1);
        return true;
    }
    return QWidget::event(event);
}

// Centres the pair. At a width of 100, x0 is 11 and the left edges are 11 and 52, which leaves 5
// pixels between the buttons. In a widget narrower than the pair x0 turns negative and both sides
// are cut.
void CApp_Observer_ReportButtons::Layout() {
    const int x0 = (width() - kPairWidth) / 2;
    const int lefts[] = {x0, x0 + kPairWidth - kButtonSize};
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->SetRect(RECT{0, 0, kButtonSize, kButtonSize});
        if (QWidget* window = m_buttons[i]->GetWindow())
            window->setGeometry(lefts[i], 0, kButtonSize, kButtonSize);
    }
}

void CApp_Observer_ReportButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void CApp_Observer_ReportButtons::paintEvent(QPaintEvent*) {
    FillPanel(*this);
}

bool CApp_Observer_CheckListBox::Create(const CString& caption, const RECT& rect, QWidget* parent, UINT id,
                                        UINT style) {
    MakeWindow(*this, rect, parent, id);
    setWindowTitle(QString::fromStdWString(caption.GetString()));
    // Inset wins over the other bits: style 7 gives the inset look alone, style 6 gives caption
    // and buttons.
    m_inset = (style & kInset) != 0;
    m_caption = !m_inset && (style & kCaption) != 0;
    m_withButtons = !m_inset && (style & kButtons) != 0;
    const auto makeButton = [this](const QString& text, UINT buttonId, bool checked) {
        auto* button = new QPushButton(text, this);
        SetDlgCtrlID(*button, buttonId);
        button->setFont(Fonts().GetFontTahoma10Bold()->GetQFont());
        // Both buttons exist in each style but start empty and hidden. Layout gives them a place
        // and shows them only when m_withButtons is set.
        button->setGeometry(0, 0, 0, 0);
        QObject::connect(button, &QPushButton::clicked, this, [this, checked] { CheckAll(checked); });
        return button;
    };
    m_checkAll = makeButton(QStringLiteral("Check all"), kCheckAllId, true);
    m_uncheckAll = makeButton(QStringLiteral("Uncheck all"), kUncheckAllId, false);
    m_list = new QListWidget(this);
    SetDlgCtrlID(*m_list, kListId);
    m_list->setFont(Fonts().GetFontTahoma13Bold()->GetQFont());
    m_list->setGeometry(0, 0, 0, 0);
    m_list->show();
    // itemChanged also fires when code alters an item's flags or check state. m_loading tells
    // those changes from the user's ticks, which alone are stored.
    QObject::connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_loading)
            StoreChecks();
    });
    Load();
    Layout();
    return true;
}

// The early return comes before clear(), so a missing subject or value leaves the present items in
// place. The items are created in the order of the selections, which StoreChecks relies on.
void CApp_Observer_CheckListBox::Load() {
    const CLSubject* subject = ObservedSubject(*this);
    std::vector<SQuantSelection> selections;
    if (!m_list || !subject || !subject->GetValue(m_paramId, selections))
        return;
    // Filling the list raises itemChanged for items not yet complete. Without the flag StoreChecks
    // would write a half-filled list back over the value.
    m_loading = true;
    m_list->clear();
    for (const SQuantSelection& selection : selections) {
        auto* item = new QListWidgetItem(QString::fromStdWString(selection.name.GetString()), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(selection.selected ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

// An empty list counts as a change of everything and reloads as well.
void CApp_Observer_CheckListBox::OnUpdate(const std::vector<uint32_t>& changedIds) {
    if (changedIds.empty() || Contains(changedIds, m_paramId))
        Load();
}

void CApp_Observer_CheckListBox::CheckAll(bool checked) {
    if (!m_list)
        return;
    bool changed = false;
    // Holds back StoreChecks for each item, so ticking ten entries ends in one write below instead
    // of ten.
    m_loading = true;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if ((item->checkState() == Qt::Checked) != checked) {
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            changed = true;
        }
    }
    m_loading = false;
    // If all items already had the wanted state, the subject is not touched and its observers are
    // not notified from here.
    if (!changed)
        return;
    CLSubjectFullAccess access = GetFullAccess();
    std::vector<SQuantSelection> selections;
    if (!access.GetSubject() || !access->GetValue(m_paramId, selections))
        return;
    for (SQuantSelection& selection : selections)
        selection.selected = checked;
    access->SetValue(m_paramId, selections);
}

// Reads the stored selections first, because the list shows just names and ticks; only the
// selected flags are replaced. An element without a list item gets false: with three elements and
// two items, the third is cleared.
void CApp_Observer_CheckListBox::StoreChecks() {
    CLSubjectFullAccess access = GetFullAccess();
    std::vector<SQuantSelection> selections;
    if (!m_list || !access.GetSubject() || !access->GetValue(m_paramId, selections))
        return;
    for (size_t i = 0; i < selections.size(); ++i) {
        const QListWidgetItem* item = int(i) < m_list->count() ? m_list->item(int(i)) : nullptr;
        selections[i].selected = item && item->checkState() == Qt::Checked;
    }
    access->SetValue(m_paramId, selections);
}

void CApp_Observer_CheckListBox::Layout() {
    const QRect client = rect();
    // Right and bottom are computed as exclusive edges, as RECT expects. QRect::right() and
    // bottom() would each be one pixel less.
    int left = client.left(), top = client.top(), right = client.left() + client.width(),
        bottom = client.top() + client.height();
    if (m_inset) {
        left += 2;
        top += 2;
        right -= 2;
        bottom -= 2;
    }
    if (m_caption) {
        left += 10;
        top += 20;
        right -= 10;
        bottom -= 10;
    }
    if (m_withButtons) {
        bottom -= 20;
        // The buttons are hidden when fewer than 5 pixels of height remain for the list. With a
        // caption, a height of 55 leaves 20 to 25 and shows them; 54 hides them.
        const bool shown = bottom - top >= 5;
        const int clientBottom = client.top() + client.height();
        const int clientRight = client.left() + client.width();
        // Each button as wide as its text needs and half the rest: Uncheck all is the longer text and
        // would run into its frame in an even half.
        const auto textWidth = [](const QPushButton* button) {
            return button ? button->fontMetrics().horizontalAdvance(button->text()) : 0;
        };
        // The 25 are 10 pixels at each side and 5 between the buttons. For a width of 200 and
        // texts of 50 and 65, room is 175, spare 30 and checkWidth 80: the buttons span 10 to 90
        // and 95 to 190.
        const int room = client.width() - 25;
        const int spare = (room - textWidth(m_checkAll) - textWidth(m_uncheckAll)) / 2;
        const int checkWidth = textWidth(m_checkAll) + spare;
        if (m_checkAll) {
            m_checkAll->setGeometry(ToQRect(RECT{client.left() + 10, clientBottom - 35,
                                                 client.left() + 10 + checkWidth, clientBottom - 10}));
            m_checkAll->setVisible(shown);
        }
        if (m_uncheckAll) {
            m_uncheckAll->setGeometry(ToQRect(RECT{clientRight - (room - checkWidth) - 10, clientBottom - 35,
                                                   clientRight - 10, clientBottom - 10}));
            m_uncheckAll->setVisible(shown);
        }
    }
    if (m_list)
        m_list->setGeometry(ToQRect(RECT{left, top, right, bottom}));
}

void CApp_Observer_CheckListBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
    update();
}

void CApp_Observer_CheckListBox::paintEvent(QPaintEvent*) {
    // FillPanel's painter has ended when it returns. That matters because Qt allows one active
    // painter on a widget at a time, and a second one is opened below.
    FillPanel(*this);
    if (!m_caption || width() <= 10 || height() <= 10)
        return;
    QPainter painter(this);
    // This QRect constructor takes inclusive corners, so at a width of 200 the frame covers x from
    // 2 to 197.
    const QRect frame(QPoint(2, 10), QPoint(width() - 3, height() - 3));
    painter.setPen(ToQColor(kGroupFrameColor));
    painter.drawRoundedRect(frame, 3, 3);
    // The font must be set before the title is measured, as fontMetrics() follows the painter's
    // current font.
    painter.setFont(Fonts().GetFontTahoma10Bold()->GetQFont());
    const QString title = windowTitle();
    const QRect titleRect(10, 2, painter.fontMetrics().horizontalAdvance(title) + 6, 16);
    // Wipes the piece of the frame line at y 10 that runs behind the title. So the order is frame,
    // fill, text.
    painter.fillRect(titleRect, ToQColor(kObserverWidgetPanelColor));
    painter.drawText(titleRect, Qt::AlignCenter, title);
}
