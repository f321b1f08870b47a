/*
 * Lets the user choose which part of an image is kept, with one form per dimension: start, end and
 * step for an ordinary dimension, check marks for channels. The choice lives in an "Entry", a
 * subject stored as a single parameter and connected to the outside by Connect. The dimension form
 * also holds the numbers as parameters of its own, and its validator carries them into the entry
 * and back. The channel form has no such copy: it reads the entry to set its check marks and
 * writes it again after a click. The container picks the form from the kind of dimension and
 * connects it before handing it on.
 */
#include "Applications/imagetools/App_FormView_ImageTool_Separation.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/Quantity.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace T = SeparationFormTemplates;

namespace {

constexpr int32_t kFormWidth = 160;
// Shared by both layouts, so the Reset buttons line up when the forms are stacked.
constexpr int32_t kResetX = 100;

using AppFormTemplates::Add;

// The item window and the form around it must get the same size, or controls would be cut off or
// leave a gap.
void Resize(CApp_FormView_ImageTool& form, int32_t height) {
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kFormWidth, height);
    form.ItemWindow()->resize(whole.right, whole.bottom);
    form.resize(whole.right, whole.bottom);
    // The scroll container stacks its forms by this size.
    form.SetScrollSizes(SIZE{whole.right, whole.bottom});
}

// One line of the dimension form. The name serves twice, for the form's own parameter and for the
// field of the entry, so both must be spelled alike. The format takes the dimension's name.
struct SRow {
    const wchar_t* name;
    const wchar_t* format;
    const wchar_t* helpKey;
    UINT edit, spin, label, value;
};
const SRow kRows[] = {
    {L"Start", L"Start %s:", L"__SeparateStart", T::kStartEdit, T::kStartSpin, T::kStartLabel,
     T::kStartValue},
    {L"End", L"End %s:", L"__SeparateEnd", T::kEndEdit, T::kEndSpin, T::kEndLabel, T::kEndValue},
    {L"Step", L"Step %s:", L"__SeparateStep", T::kStepEdit, T::kStepSpin, T::kStepLabel, T::kStepValue},
};

// Rows are 14 units apart and start at 16, 30 and 44. After the loop y is 58, which gives a height
// of 60; a further entry in kRows makes the form grow by itself.
void BuildDimension(CApp_FormView_ImageTool& form) {
    QWidget& items = *form.ItemWindow();
    Add<QLabel>(items, T::kName, 6, 2, 120, 10, L"");
    Add<QPushButton>(items, T::kReset, kResetX, 2, 16, 12, L"R");
    int32_t y = 16;
    for (const SRow& row : kRows) {
        Add<QLabel>(items, row.label, 6, y + 2, 56, 10, L"");
        Add<QLineEdit>(items, row.edit, 64, y, 40, 12);
        Add<CLUpDownCtrl>(items, row.spin, 104, y, 10, 12);
        Add<QLabel>(items, row.value, 116, y + 2, kFormWidth - 118, 10, L"");
        y += 14;
    }
    Resize(form, y + 2);
}

void BuildChannel(CApp_FormView_ImageTool& form) {
    QWidget& items = *form.ItemWindow();
    Add<QLabel>(items, T::kName, 6, 2, 120, 10, L"");
    Add<QPushButton>(items, T::kReset, kResetX, 2, 16, 12, L"R");
    // Only a placeholder: UpdateControls hides it and gives its rectangle to the channel list.
    Add<QLabel>(items, T::kListPlace, 6, 16, kFormWidth - 12, 40);
    Resize(form, 58);
}

// The quantity of `elements` element lengths after the origin.
CQuantity PhysicalValue(const CQuantity& origin, const CQuantity& elementLength, int32_t elements) {
    // The result carries the unit of the element length. For example, an origin of 10, an element
    // length of 0.5 and 4 elements give 12.
    return CQuantity(origin.GetValue() + elementLength.GetValue() * elements, elementLength.GetUnit());
}

} // namespace

// Shared part.

CApp_FormView_ImageTool_Separation::CApp_FormView_ImageTool_Separation(UINT templateId,
                                                                       CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(templateId, helpTipMap), m_entryId(AddOwnParam(L"Entry", CLSubject(true))),
      m_enabledId(AddOwnParam(L"IsEnabled", true)) {}

// The key identifies the outside parameter that holds the entry, and GetFormKey later finds the
// form by it. An enabledId of 0 means there is no outside switch; the form then keeps its own
// flag, which starts as true.
void CApp_FormView_ImageTool_Separation::Connect(uint32_t key, uint32_t enabledId) {
    m_key = key;
    ConnectSubjectID(key, m_entryId);
    if (enabledId != 0)
        ConnectSubjectID(enabledId, m_enabledId);
}

// If no entry can be read, the result is a subject without parameters, so callers set defaults
// before they look up a field. A changed entry has to be stored again to take effect.
CLSubject CApp_FormView_ImageTool_Separation::ReadEntry() {
    CLSubject entry(true);
    GetOwnSubject().GetValue(m_entryId, entry);
    return entry;
}

// Derived forms must call this first, because they add their controls to the group created here.
void CApp_FormView_ImageTool_Separation::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    CString name;
    ReadEntry().GetValueByName(L"DimName", name);
    AppFormTemplates::SetItemText(*ItemWindow(), T::kName, name);
    const int group = CreateGroup();
    Exchanger().AddButton(T::kReset, group);
    SetControlValue(T::kReset, L"__SeparateReset");
}

// Dimension form.

CApp_FormView_ImageTool_Separation_Dimension::CApp_FormView_ImageTool_Separation_Dimension(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool_Separation(T::kDimension, helpTipMap),
      m_validator(EntryId(), {{L"Start", AddOwnParam(L"Start", int32_t{1})},
                              {L"End", AddOwnParam(L"End", int32_t{1})},
                              {L"Step", AddOwnParam(L"Step", int32_t{1})},
                              {L"NumberOfElements", AddOwnParam(L"NumberOfElements", int32_t{1})}}) {
    // The validator's braced list has already added the four number parameters, and such a list is
    // evaluated from left to right. Their order is therefore fixed: Start, End, Step,
    // NumberOfElements, after the two of the base class.
    BuildDimension(*this);
    GetOwnSubject().SetLocked(true);
    GetOwnChangeManager().SetValidator(&m_validator);
    GetOwnChangeManager().Update();
}

// The validator is destroyed before the base class, so the change manager has to let go of it
// here.
CApp_FormView_ImageTool_Separation_Dimension::~CApp_FormView_ImageTool_Separation_Dimension() {
    GetOwnChangeManager().SetValidator(nullptr);
}

void CApp_FormView_ImageTool_Separation_Dimension::UpdateControls() {
    CApp_FormView_ImageTool_Separation::UpdateControls();
    CString name;
    ReadEntry().GetValueByName(L"DimName", name);
    for (const SRow& row : kRows) {
        CITDlgEx_AutoElement_List::SNumEditDesc edit;
        edit.name = row.name;
        edit.editId = row.edit;
        edit.spinId = row.spin;
        // Each range begins as 1 to 1. The number of elements is only known from the entry, so
        // NumberOfElements is passed by name to supply the upper end.
        edit.min1 = edit.min2 = 1;
        edit.max1 = edit.max2 = 1;
        edit.rangeCheck = true;
        GetAutoElementList()->AddControledEdit(
            edit, row.label, {CString(), L"NumberOfElements", CString(), L"NumberOfElements"}, GetGroup());
        CString label;
        label.Format(row.format, name.GetString());
        AppFormTemplates::SetItemText(*ItemWindow(), row.label, label);
        // The labels have no binding of their own; they join the group so that they are switched
        // together with the edits.
        Exchanger().AddIdsToElementGroup(GetGroup(), {row.edit, row.spin, row.label, row.value});
        for (UINT id : {row.edit, row.spin, row.label, row.value})
            SetControlValue(id, row.helpKey);
    }
    // Shows the physical values at once instead of waiting for the first change.
    UpdateControlStates();
}

void CApp_FormView_ImageTool_Separation_Dimension::UpdateControlStates() {
    UpdateGroupState();
    ShowPhysicalValues();
}

// Positions count from 1, so Start 1 lies at the origin and one is subtracted before scaling. With
// origin 0 and element length 0.5, Start 3 shows 1.0 and End 10 shows 4.5, the position of that
// element. Step is a distance, not a position, and leaves the origin out: Step 2 shows 1.0.
void CApp_FormView_ImageTool_Separation_Dimension::ShowPhysicalValues() {
    const CLSubject entry = ReadEntry();
    CQuantity origin, elementLength;
    int32_t start = 1, end = 1, step = 1;
    entry.GetValueByName(L"PhysOrigin", origin);
    entry.GetValueByName(L"PhysElementLength", elementLength);
    GetOwnSubject().GetValueByName(L"Start", start);
    GetOwnSubject().GetValueByName(L"End", end);
    GetOwnSubject().GetValueByName(L"Step", step);
    QWidget& items = *ItemWindow();
    AppFormTemplates::SetItemText(items, T::kStartValue,
                                  PhysicalValue(origin, elementLength, start - 1).Format());
    AppFormTemplates::SetItemText(items, T::kEndValue,
                                  PhysicalValue(origin, elementLength, end - 1).Format());
    AppFormTemplates::SetItemText(items, T::kStepValue, elementLength.Multiply(step).Format());
}

// Reset selects the whole dimension: for 20 elements Start 1, End 20, Step 1. The edits need no
// handling here.
void CApp_FormView_ImageTool_Separation_Dimension::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id != int32_t(T::kReset))
        return;
    int32_t count = 1;
    GetOwnSubject().GetValueByName(L"NumberOfElements", count);
    GetOwnSubject().SetValueByName(L"Start", int32_t{1});
    GetOwnSubject().SetValueByName(L"End", count);
    GetOwnSubject().SetValueByName(L"Step", int32_t{1});
    // Called once after the three values are set, so that they are processed together and not as
    // three separate changes.
    GetOwnChangeManager().Update();
}

CApp_FormView_ImageTool_Separation_Dimension::CValidator::CValidator(
    uint32_t entryId, std::vector<std::pair<CString, uint32_t>> fields)
    : m_entryId(entryId), m_fields(std::move(fields)) {}

// Keeps the form's numbers and the entry equal in both directions and decides by the entry's
// change count which side is newer. An entry without parameters, as before Connect, is left alone.
void CApp_FormView_ImageTool_Separation_Dimension::CValidator::Check() {
    CLSubject* subject = GetSubject();
    CLSubject entry(true);
    if (!subject || !subject->GetValue(m_entryId, entry) || entry.GetParamCount() == 0)
        return;
    // A new entry comes into the values; otherwise the edited values go into the entry.
    const uint32_t entryCount = subject->GetParamChangeCount(m_entryId);
    // If both sides changed since the last check, the entry wins and the form's edits are
    // replaced.
    const bool entryChanged = entryCount != m_seenEntryCount;
    bool edited = false;
    for (const auto& [name, id] : m_fields) {
        int32_t own = 0, stored = 0;
        subject->GetValue(id, own);
        entry.GetValueByName(name, stored);
        // When writing to the entry, the call stands to the left of the "||" on purpose. The other
        // way round, the first successful write would make the expression skip the writes of the
        // fields that follow.
        if (entryChanged)
            subject->SetValue(id, stored);
        else if (own != stored)
            edited = entry.SetValueByName(name, own) || edited;
    }
    // The entry is stored only after a real difference, so a check without edits doesn't count as
    // a change.
    if (edited)
        subject->SetValue(m_entryId, entry);
    // Read again after the form's own write. With the older count, that write would look like a
    // new entry at the next check: after setting Start to 5, a following edit of End would be
    // overwritten by the stored End.
    m_seenEntryCount = subject->GetParamChangeCount(m_entryId);
}

// Channel form.

CApp_FormView_ImageTool_Separation_Channel::CApp_FormView_ImageTool_Separation_Channel(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool_Separation(T::kChannel, helpTipMap) {
    BuildChannel(*this);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_Separation_Channel::UpdateControls() {
    CApp_FormView_ImageTool_Separation::UpdateControls();
    QWidget* place = GetDlgItem(*ItemWindow(), T::kListPlace);
    // The list is created only once; later calls keep it.
    if (place && !m_list) {
        place->hide();
        m_list = new QListWidget(ItemWindow());
        // The id must be set before the group and the help text refer to the list by it.
        SetDlgCtrlID(*m_list, T::kChannelList);
        m_list->setGeometry(place->geometry());
        // Channels run down the first column and continue at the top of the next.
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        // Two columns across the list.
        m_list->setGridSize(QSize(place->width() / 2 - 4, m_list->fontMetrics().height() + 4));
        m_list->show();
        QObject::connect(m_list, &QListWidget::itemChanged, m_list, [this] { OnItemChanged(); });
        Exchanger().AddToElementGroup(GetGroup(), T::kChannelList);
        SetControlValue(T::kChannelList, L"__SeparateChannels");
    }
    // Acts like a press of Reset: after this call all channels of the entry are selected, whatever
    // was selected before. It works on the entry alone; the next line brings the result into the
    // list.
    OnControlChanged(true, int32_t(T::kReset), nullptr);
    UpdateControlStates();
}

// Brings the list in line with the entry. Items are made anew only when the number of channels
// differs; otherwise just the check marks are set.
void CApp_FormView_ImageTool_Separation_Channel::UpdateControlStates() {
    UpdateGroupState();
    if (!m_list)
        return;
    const CLSubject entry = ReadEntry();
    int32_t count = 0;
    entry.GetValueByName(L"NumberOfElements", count);
    // Without the blocker, each setCheckState would send itemChanged, and OnItemChanged would
    // write a half-updated list back into the entry.
    const QSignalBlocker quiet(m_list);
    if (m_list->count() != count) {
        m_list->clear();
        for (int32_t channel = 1; channel <= count; ++channel) {
            // Labels count from 1, but the entry's fields count from 0: " ch.1" belongs to
            // FormatChannelIndex(0).
            auto* item = new QListWidgetItem(QString::asprintf(" ch.%d", channel), m_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int32_t channel = 0; channel < count; ++channel) {
        // A channel whose flag is missing from the entry appears unchecked.
        bool kept = false;
        entry.GetValueByName(FormatChannelIndex(channel), kept);
        m_list->item(channel)->setCheckState(kept ? Qt::Checked : Qt::Unchecked);
    }
}

// Only the entry is changed here; the check marks follow in UpdateControlStates.
void CApp_FormView_ImageTool_Separation_Channel::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id != int32_t(T::kReset))
        return;
    CLSubject entry = ReadEntry();
    int32_t count = 0;
    entry.GetValueByName(L"NumberOfElements", count);
    for (int32_t channel = 0; channel < count; ++channel)
        entry.SetValueByName(FormatChannelIndex(channel), true);
    WriteEntry(entry);
}

// Writes the state of every row, not just the clicked one. The row number is used as the channel
// index, so the list must stay in channel order.
void CApp_FormView_ImageTool_Separation_Channel::OnItemChanged() {
    CLSubject entry = ReadEntry();
    for (int row = 0; row < m_list->count(); ++row)
        entry.SetValueByName(FormatChannelIndex(row), m_list->item(row)->checkState() == Qt::Checked);
    WriteEntry(entry);
}

// Container.

uint32_t CApp_AutoFormViewScrollContainer_Separation::GetFormKey(CLFormViewEx* form) const {
    // Gives 0, the value for no key, when the form is not a separation form.
    const auto* separation = dynamic_cast<const CApp_FormView_ImageTool_Separation*>(form);
    return separation ? separation->GetElementKey() : 0;
}

// The name of the observed parameter tells the kind of dimension. Connecting comes right after
// construction, so that UpdateControls finds the dimension's name and number of elements in the
// entry.
CLFormViewEx* CApp_AutoFormViewScrollContainer_Separation::CreateForm(uint32_t key, int position) {
    CApp_FormView_ImageTool_Separation* form = nullptr;
    if (GetDOFKindFromCode(GetOwnSubject().GetParamName(key)) == NDKind::Channel)
        form = new CApp_FormView_ImageTool_Separation_Channel(GetHelpTips());
    else
        form = new CApp_FormView_ImageTool_Separation_Dimension(GetHelpTips());
    form->Connect(key, GetEnabledId());
    form->SetElementPosition(position);
    return form;
}

// A form of another type is passed over without a position.
void CApp_AutoFormViewScrollContainer_Separation::SetFormPosition(CLFormViewEx* form, int position) {
    if (auto* separation = dynamic_cast<CApp_FormView_ImageTool_Separation*>(form))
        separation->SetElementPosition(position);
}
