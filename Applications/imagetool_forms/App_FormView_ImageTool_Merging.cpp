/*
 * Builds and runs the forms for merging two images: one for amplitudes and resolution, one per
 * channel dimension and one per other dimension. Static item tables become Qt widgets in the form
 * constructors, and UpdateControls later binds those widgets by id to named parameters. Edits and
 * buttons change parameters; an update of the form's change manager then lets a validator derive
 * the dependent ones, such as the second start, the result size and the unit prefixes, and
 * UpdateControlStates shows the outcome. The validators do nothing until SetIds has given them
 * ids, so that call has to come before the first update. The container at the end picks the form
 * class for a dimension.
 */
#include "Applications/imagetool_forms/App_FormView_ImageTool_Merging.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LParam.h"
#include "foundation/Unit.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/MergeDimList.h"
#include "workspace/core/MessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace T = MergingFormTemplates;

// Templates.

namespace MergingFormTemplates {

namespace {

// Toggle differs from Button in being checkable: it stays down after a click, which the Maximum
// and Average pair uses to show the current choice.
enum class EItem { Group, Label, Edit, Spin, Button, Check, Radio, Toggle };

// One row of a form template. Position and size are in dialog units and reach pixels through
// FromDialogUnits in BuildItems.
struct SItem {
    UINT id;
    EItem kind;
    int32_t x, y, width, height;
    // Null for edits and spins, which then get no text at creation. An empty string marks a label
    // that UpdateControlStates or ShowTimeStamps fills later.
    const wchar_t* text;
};

// Form width in dialog units, shared by the three templates. The group boxes start at 2 and are
// kWidth - 4 = 176 wide, so they end at 178 and leave the same margin of 2 on the right.
constexpr int32_t kWidth = 180;

// A numeric row: label, edit, spin and unit label.
constexpr int32_t kLabelX = 10, kEditX = 66, kSpinX = 108, kUnitX = 120, kResetX = 140;

// Row order matters: widgets are created in this order and Qt stacks later siblings on top, so a
// group box has to precede the controls it surrounds. In a numeric row the edit covers 66 to 106,
// the spin 108 to 118 and the reset button 140 to 172. Number texts such as "10" are placeholders
// that UpdateControlStates overwrites.
const SItem kChannelItems[] = {
    {kImage1Group, EItem::Group, 2, 2, kWidth - 4, 40, L"Image 1"},
    {kChannelCount1Label, EItem::Label, kLabelX, 14, 88, 10, L"Number of Channels:"},
    {kChannelCount1, EItem::Label, 100, 14, 30, 10, L"10"},
    {kChannelStart1Label, EItem::Label, kLabelX, 28, 50, 10, L"Start:"},
    {kChannelStart1Edit, EItem::Edit, kEditX, 26, 40, 12, nullptr},
    {kChannelStart1Spin, EItem::Spin, kSpinX, 26, 10, 12, nullptr},
    {kReset1, EItem::Button, kResetX, 26, 32, 12, L"Reset"},
    {kImage2Group, EItem::Group, 2, 44, kWidth - 4, 54, L"Image 2"},
    {kChannelCount2Label, EItem::Label, kLabelX, 56, 88, 10, L"Number of Channels:"},
    {kChannelCount2, EItem::Label, 100, 56, 30, 10, L""},
    {kChannelStart2Label, EItem::Label, kLabelX, 70, 50, 10, L"Start:"},
    {kChannelStart2Edit, EItem::Edit, kEditX, 68, 40, 12, nullptr},
    {kChannelStart2Spin, EItem::Spin, kSpinX, 68, 10, 12, nullptr},
    {kReset2, EItem::Button, kResetX, 68, 32, 12, L"Reset"},
    {kAppend, EItem::Check, kLabelX, 84, 80, 10, L"Append"},
    {kResultGroup, EItem::Group, 2, 100, kWidth - 4, 26, L"Result"},
    {kChannelResultLabel, EItem::Label, kLabelX, 112, 88, 10, L"Number of Channels:"},
    {kChannelResult, EItem::Label, 100, 112, 30, 10, L""},
};

// Same columns as the channel table, with a second numeric row per image for the size and a line
// for the time stamp. The two time labels and the Auto button are hidden by ShowTimeStamps when
// there is no time information. The groups follow each other with a gap of 2: image 2 ends at 68 +
// 78 = 146 and the result starts at 148.
const SItem kDimensionItems[] = {
    {kImage1Group, EItem::Group, 2, 2, kWidth - 4, 64, L"Image 1:"},
    {kCount1Label, EItem::Label, kLabelX, 14, 88, 10, L"Number of Elements:"},
    {kCount1, EItem::Label, 100, 14, 40, 10, L"1024"},
    {kStart1Label, EItem::Label, kLabelX, 28, 50, 10, L"Shift:"},
    {kStart1Edit, EItem::Edit, kEditX, 26, 40, 12, nullptr},
    {kStart1Spin, EItem::Spin, kSpinX, 26, 10, 12, nullptr},
    {kStart1Unit, EItem::Label, kUnitX, 28, 18, 10, L"Unit"},
    {kLength1Label, EItem::Label, kLabelX, 42, 50, 10, L"Size:"},
    {kLength1Edit, EItem::Edit, kEditX, 40, 40, 12, nullptr},
    {kLength1Spin, EItem::Spin, kSpinX, 40, 10, 12, nullptr},
    {kLength1Unit, EItem::Label, kUnitX, 42, 18, 10, L"Unit"},
    {kReset1, EItem::Button, kResetX, 40, 32, 12, L"Reset"},
    {kTime1, EItem::Label, kLabelX, 54, kWidth - 20, 10, L""},
    {kImage2Group, EItem::Group, 2, 68, kWidth - 4, 78, L"Image 2:"},
    {kCount2Label, EItem::Label, kLabelX, 80, 88, 10, L"Number of Elements:"},
    {kCount2, EItem::Label, 100, 80, 40, 10, L""},
    {kStart2Label, EItem::Label, kLabelX, 94, 50, 10, L"Shift:"},
    {kStart2Edit, EItem::Edit, kEditX, 92, 40, 12, nullptr},
    {kStart2Spin, EItem::Spin, kSpinX, 92, 10, 12, nullptr},
    {kStart2Unit, EItem::Label, kUnitX, 94, 18, 10, L"Unit"},
    {kLength2Label, EItem::Label, kLabelX, 108, 50, 10, L"Size:"},
    {kLength2Edit, EItem::Edit, kEditX, 106, 40, 12, nullptr},
    {kLength2Spin, EItem::Spin, kSpinX, 106, 10, 12, nullptr},
    {kLength2Unit, EItem::Label, kUnitX, 108, 18, 10, L"Unit"},
    {kReset2, EItem::Button, kResetX, 106, 32, 12, L"Reset"},
    {kAppend, EItem::Check, kLabelX, 120, 60, 10, L"Append"},
    {kAuto, EItem::Button, kResetX, 118, 32, 12, L"Auto"},
    {kTime2, EItem::Label, kLabelX, 132, kWidth - 20, 10, L""},
    {kResultGroup, EItem::Group, 2, 148, kWidth - 4, 40, L"Result:"},
    {kResultLabel, EItem::Label, kLabelX, 162, 50, 10, L"Number:"},
    {kResultEdit, EItem::Edit, kEditX, 160, 40, 12, nullptr},
    {kResultSpin, EItem::Spin, kSpinX, 160, 10, 12, nullptr},
    {kBestFit, EItem::Check, kLabelX, 174, 80, 10, L"Best Fit"},
};

// Here the edits hold the minimum and maximum of each image. The resolution choices are radio
// buttons, while Maximum and Average are toggles whose down state is set from the overlap
// parameter in UpdateControlStates.
const SItem kGeneralItems[] = {
    {kImage1Group, EItem::Group, 2, 2, kWidth - 4, 54, L"Amplitude Image 1:"},
    {kBits1Label, EItem::Label, kLabelX, 14, 50, 10, L"Resolution:"},
    {kBits1, EItem::Label, kEditX, 14, 30, 10, L""},
    {kMin1Label, EItem::Label, kLabelX, 28, 50, 10, L"Min:"},
    {kMin1Edit, EItem::Edit, kEditX, 26, 40, 12, nullptr},
    {kMin1Spin, EItem::Spin, kSpinX, 26, 10, 12, nullptr},
    {kMin1Unit, EItem::Label, kUnitX, 28, 18, 10, L"Unit"},
    {kMax1Label, EItem::Label, kLabelX, 42, 50, 10, L"Max:"},
    {kMax1Edit, EItem::Edit, kEditX, 40, 40, 12, nullptr},
    {kMax1Spin, EItem::Spin, kSpinX, 40, 10, 12, nullptr},
    {kMax1Unit, EItem::Label, kUnitX, 42, 18, 10, L"Unit"},
    {kReset1, EItem::Button, kResetX, 40, 32, 12, L"Reset"},
    {kImage2Group, EItem::Group, 2, 58, kWidth - 4, 54, L"Amplitude Image 2:"},
    {kBits2Label, EItem::Label, kLabelX, 70, 50, 10, L"Resolution:"},
    {kBits2, EItem::Label, kEditX, 70, 30, 10, L""},
    {kMin2Label, EItem::Label, kLabelX, 84, 50, 10, L"Min:"},
    {kMin2Edit, EItem::Edit, kEditX, 82, 40, 12, nullptr},
    {kMin2Spin, EItem::Spin, kSpinX, 82, 10, 12, nullptr},
    {kMin2Unit, EItem::Label, kUnitX, 84, 18, 10, L"Unit"},
    {kMax2Label, EItem::Label, kLabelX, 98, 50, 10, L"Max:"},
    {kMax2Edit, EItem::Edit, kEditX, 96, 40, 12, nullptr},
    {kMax2Spin, EItem::Spin, kSpinX, 96, 10, 12, nullptr},
    {kMax2Unit, EItem::Label, kUnitX, 98, 18, 10, L"Unit"},
    {kReset2, EItem::Button, kResetX, 96, 32, 12, L"Reset"},
    {kResultGroup, EItem::Group, 2, 114, kWidth - 4, 42, L"Result:"},
    {kEightBit, EItem::Radio, kLabelX, 126, 46, 10, L"8 Bit"},
    {kTwelveBit, EItem::Radio, 62, 126, 46, 10, L"12 Bit"},
    {kSixteenBit, EItem::Radio, 114, 126, 46, 10, L"16 Bit"},
    {kMaximum, EItem::Toggle, kLabelX, 138, 76, 14, L"Maximum Value"},
    {kAverage, EItem::Toggle, 92, 138, 76, 14, L"Average Value"},
};

// The widget becomes a child of the form, so Qt deletes it together with the form.
QWidget* MakeItem(EItem kind, QWidget& form) {
    switch (kind) {
    case EItem::Group:
        return new QGroupBox(&form);
    case EItem::Label:
        return new QLabel(&form);
    case EItem::Edit:
        return new QLineEdit(&form);
    case EItem::Spin:
        return new CLUpDownCtrl(&form);
    case EItem::Button:
        return new QPushButton(&form);
    case EItem::Check:
        return new QCheckBox(&form);
    case EItem::Radio:
        return new QRadioButton(&form);
    case EItem::Toggle: {
        auto* button = new QPushButton(&form);
        button->setCheckable(true);
        return button;
    }
    }
    // Not reached for the kinds listed above. BuildItems dereferences the result without a check,
    // so a new EItem value needs its own case here.
    return nullptr;
}

// Creates one widget per row and returns the height the template needs in dialog units: the lowest
// bottom edge plus a margin of 2. For the channel table the result group ends lowest, at 100 + 26
// = 126, which gives 128.
template <size_t N> int32_t BuildItems(const SItem (&items)[N], QWidget& form) {
    int32_t bottom = 0;
    for (const SItem& item : items) {
        QWidget* widget = MakeItem(item.kind, form);
        // The id has to be set before the text, because SetItemText addresses the item by its id
        // within the form.
        SetDlgCtrlID(*widget, item.id);
        const RECT place = AppFormTemplates::FromDialogUnits(item.x, item.y, item.width, item.height);
        // FromDialogUnits returns edges, whereas setGeometry wants a width and a height, hence the
        // differences.
        widget->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
        if (item.text)
            AppFormTemplates::SetItemText(form, item.id, item.text);
        bottom = std::max(bottom, item.y + item.height);
    }
    return bottom + 2;
}

} // namespace

// Fills the form with the template's widgets and returns its size in pixels through size. For an
// unknown template id it returns false, creates nothing and leaves size untouched.
bool Build(UINT templateId, QWidget& form, SIZE& size) {
    int32_t height = 0;
    switch (templateId) {
    case kGeneral:
        height = BuildItems(kGeneralItems, form);
        break;
    case kChannel:
        height = BuildItems(kChannelItems, form);
        break;
    case kDimension:
        height = BuildItems(kDimensionItems, form);
        break;
    default:
        return false;
    }
    // With the origin at 0, the right and bottom edges of the converted rectangle are the width
    // and height themselves.
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kWidth, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace MergingFormTemplates

namespace {

// Puts the widgets into the item window and gives that window and the form the same size. The
// container's CreateForm relies on this, as it takes the form's width and height for the rectangle
// passed to Create. Size starts at 0 because Build does not set it for an unknown template.
void BuildTemplate(CApp_FormView_ImageTool& form, UINT templateId) {
    SIZE size{0, 0};
    T::Build(templateId, *form.ItemWindow(), size);
    form.ItemWindow()->resize(size.cx, size.cy);
    form.resize(size.cx, size.cy);
}

// GetValue writes into the by-value copy of the fallback, so the caller gets the fallback back
// whenever nothing is written. V is deduced from the fallback and has to be the parameter's type:
// 0.0 reads a double, int32_t{0} a whole number.
template <typename V> V ReadOr(const CLSubject& subject, uint32_t id, V fallback) {
    subject.GetValue(id, fallback);
    return fallback;
}

CString FormatWhole(int32_t value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

void SetText(CApp_FormView_ImageTool& form, UINT id, const CString& text) {
    AppFormTemplates::SetItemText(*form.ItemWindow(), id, text);
}

// Writes the prefix of the range from a to b into the factor and text parameters.
void WritePrefix(CLSubject& subject, double a, double b, uint32_t factorId, uint32_t letterId) {
    const SMergeUnitPrefix prefix = SMergeUnitPrefix::FromRange(a, b);
    // Factor and letter are written as a pair, since the edits scale by the factor while the unit
    // labels show the letter. Changing just one would make the displayed number and its unit
    // disagree.
    subject.SetValue(factorId, prefix.factor);
    subject.SetValue(letterId, prefix.letter);
}

// A controlled edit bound to the form's parameter, with its spin and label, in the group.
enum class EEditKind { Channel, Physical, ResultCount };
void AddEdit(CApp_FormView_ImageTool& form, const wchar_t* name, EEditKind kind, UINT edit, UINT spin,
             UINT label, int group, const wchar_t* factorName = nullptr) {
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = name;
    desc.editId = edit;
    desc.spinId = spin;
    switch (kind) {
    // Channel numbers count from 1 to 32, and rangeCheck is switched on for them.
    case EEditKind::Channel:
        desc.min1 = desc.min2 = 1;
        desc.max1 = desc.max2 = 32;
        desc.rangeCheck = true;
        break;
    // Positions, sizes and amplitudes: three decimals and a spin step of 0.1. Unlike the other two
    // kinds, this one does not switch rangeCheck on.
    case EEditKind::Physical:
        desc.max1 = desc.max2 = 1.0;
        desc.step = 0.1;
        desc.decimals = 3;
        break;
    // At least one element must result, so the range starts at 1, in line with the lower bound
    // that the channel validator applies to its own result.
    case EEditKind::ResultCount:
        desc.min1 = desc.min2 = 1;
        desc.max1 = desc.max2 = 100000;
        desc.rangeCheck = true;
        break;
    }
    std::vector<CString> limits;
    // The factor's name belongs in the fourth place of the list, so three empty names have to
    // stand before it. Without a factor the list stays empty.
    if (factorName)
        limits = {CString(), CString(), CString(), CString(factorName)};
    form.GetAutoElementList()->AddControledEdit(desc, 0, limits, group);
    // The label joins the edit's group so that both are enabled and disabled together. An id of 0
    // means there is no label.
    if (label != 0)
        form.Exchanger().AddToElementGroup(group, label);
}

} // namespace

// Derives the prefix from the difference b - a. If both ends are equal, the value b is used
// instead: 5 and 5 are scaled like a size of 5.
SMergeUnitPrefix SMergeUnitPrefix::FromRange(double a, double b) {
    double x = b - a;
    if (x == 0.0)
        x = b;
    int32_t exponent = 0;
    // A range of 0 to 0 has no logarithm. The exponent then stays 0, which gives the factor 1.
    if (x != 0.0) {
        const double n = std::trunc(std::log(std::fabs(x) * 0.1));
        exponent = CUnit::GetPrefixExponent(n / std::log(10.0));
    }
    SMergeUnitPrefix prefix;
    // The factor is a power of ten and thus not 0. The dimension validator depends on that, as it
    // takes a factor of 0 as a request for a new prefix.
    prefix.factor = std::pow(10.0, exponent);
    prefix.letter = CString(CUnit::GetPrefixLetter(exponent));
    return prefix;
}

// Shared part of the channel and dimension forms.

CApp_FormView_ImageTool_Merging::CApp_FormView_ImageTool_Merging(UINT templateId, CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(templateId, helpTipMap) {
    // The widgets have to exist before UpdateControls, which refers to them by id.
    BuildTemplate(*this, templateId);
    AddOwnParam(L"IsEnabled", true);
}

// Maps the parameters of the dimension given by key into this form and, unless enabledId is 0,
// lets that parameter drive "IsEnabled". This has to happen before UpdateControls: the derived
// forms look up "Start1", "OriginalData1" and the rest by name there.
void CApp_FormView_ImageTool_Merging::ObserveParameters(uint32_t key, uint32_t enabledId) {
    if (enabledId != 0)
        ConnectSubjectID(enabledId, IdOf(L"IsEnabled"));
    MapParentID(key);
    // Kept so that the container can tell which dimension a form belongs to, see GetFormKey.
    m_key = key;
}

// Returns 0 if no parameter has that name. Callers use this as "not present": the validators stop
// on a start1 id of 0, and ShowTimeStamps hides its items when "TimeInfo" has none. The const_cast
// serves a pure lookup and changes nothing.
uint32_t CApp_FormView_ImageTool_Merging::IdOf(const wchar_t* name) const {
    const CLParam* param =
        const_cast<CApp_FormView_ImageTool_Merging*>(this)->GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

// Creates the two groups that derived forms put their controls in, so they have to call this
// before GetGroup or NestedGroup. The nested group lies inside the outer one and holds the
// controls for the start of image 2.
void CApp_FormView_ImageTool_Merging::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    m_nestedGroup = Exchanger().CreateElementGroup(CreateGroup());
}

// While the second image is appended, the validator computes its start, so the nested group with
// that edit is made inactive. If the parameter is missing, append stays false and the group stays
// active.
void CApp_FormView_ImageTool_Merging::UpdateControlStates() {
    bool append = false;
    GetOwnSubject().GetValueByName(L"AppendSecondImage", append);
    Exchanger().SetElementGroupActive(m_nestedGroup, !append);
    UpdateGroupState();
}

// Reads the original extent of image 1, or of image 2 for any other number. On false the caller
// should not count on the extent's contents; the reset handlers return in that case without
// changing a parameter.
bool CApp_FormView_ImageTool_Merging::ReadExtent(int image, SDimInfo& extent) const {
    return const_cast<CApp_FormView_ImageTool_Merging*>(this)->GetOwnSubject().GetValueByName(
        image == 1 ? L"OriginalData1" : L"OriginalData2", extent);
}

// Call this after the validator's SetIds. The Update is meant to derive the dependent parameters
// at once, and without ids Check would return immediately.
void CApp_FormView_ImageTool_Merging::StartValidator(CLSubjectValidator& validator) {
    GetOwnChangeManager().SetValidator(&validator);
    GetOwnChangeManager().Update();
}

// Channel form.

void CApp_Validator_Merging_Channel::SetIds(const SIds& ids) {
    m_ids = ids;
    CountChange();
}

// Derives the start of image 2 when appending, and the number of channels in the result. Nothing
// happens as long as there is no subject or SetIds has not supplied a start1 id.
void CApp_Validator_Merging_Channel::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || m_ids.start1 == 0)
        return;
    using SDimInfo = CApp_FormView_ImageTool_Merging::SDimInfo;
    // Starts and lengths are stored as doubles even for channels, so they are read as such and cut
    // to whole numbers.
    const auto s1 = int32_t(ReadOr(*subject, m_ids.start1, 0.0));
    const auto c1 = int32_t(ReadOr(*subject, m_ids.originalData1, SDimInfo{}).length);
    auto s2 = int32_t(ReadOr(*subject, m_ids.start2, 0.0));
    const auto c2 = int32_t(ReadOr(*subject, m_ids.originalData2, SDimInfo{}).length);
    // Image 2 begins right after the last channel of image 1: with start 1 and 3 channels, image 1
    // covers 1 to 3 and start 2 becomes 4. The local s2 is updated as well, because the layout
    // below has to use the new start.
    if (ReadOr(*subject, m_ids.append, false)) {
        s2 = s1 + c1;
        subject->SetValue(m_ids.start2, double(s2));
    }
    // The result is kept at 1 or more, even when both channel counts are 0 because the extents
    // could not be read. It is stored as int32_t, the type UpdateControlStates reads it with.
    subject->SetValue(m_ids.resultElements, std::max(MergeChannelLayout(s1, c1, s2, c2).count, int32_t{1}));
}

CApp_FormView_ImageTool_Merging_Channel::CApp_FormView_ImageTool_Merging_Channel(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool_Merging(T::kChannel, helpTipMap) {}

CApp_FormView_ImageTool_Merging_Channel::~CApp_FormView_ImageTool_Merging_Channel() {
    // The validator is a member of this class and is destroyed before the base class part.
    // Detaching it here keeps the change manager from holding a pointer to a dead object.
    GetOwnChangeManager().SetValidator(nullptr);
}

// Binds the widgets to the parameters, then starts the validator and shows the first state. The
// base call comes first since it creates the groups used here.
void CApp_FormView_ImageTool_Merging_Channel::UpdateControls() {
    CApp_FormView_ImageTool_Merging::UpdateControls();
    const int outer = GetGroup();
    AddEdit(*this, L"Start1", EEditKind::Channel, T::kChannelStart1Edit, T::kChannelStart1Spin,
            T::kChannelStart1Label, outer);
    // The start of image 2 goes into the nested group, so it is locked while appending. The check
    // box itself has to stay in the outer group; otherwise it could not be switched off again.
    AddEdit(*this, L"Start2", EEditKind::Channel, T::kChannelStart2Edit, T::kChannelStart2Spin,
            T::kChannelStart2Label, NestedGroup());
    GetAutoElementList()->AddCheckBox(L"AppendSecondImage", T::kAppend, outer);
    Exchanger().AddButton(T::kReset1, outer);
    Exchanger().AddButton(T::kReset2, outer);
    Exchanger().AddIdsToElementGroup(
        outer, {T::kImage1Group, T::kImage2Group, T::kResultGroup, T::kChannelCount1, T::kChannelCount1Label,
                T::kChannelCount2, T::kChannelCount2Label, T::kChannelResult, T::kChannelResultLabel});
    // SetControlValue attaches a help key to each control. Controls that belong together, such as
    // an edit and its spin, share one key.
    for (UINT id :
         {T::kChannelStart1Edit, T::kChannelStart1Spin, T::kChannelStart2Edit, T::kChannelStart2Spin})
        SetControlValue(id, L"__MergeChannelStart");
    for (UINT id : {T::kChannelCount1, T::kChannelCount1Label, T::kChannelCount2, T::kChannelCount2Label,
                    T::kChannelResultLabel})
        SetControlValue(id, L"__MergeSrcElementNumber");
    SetControlValue(T::kChannelResult, L"__MergeChannelResult");
    SetControlValue(T::kReset1, L"__MergeSrcReset");
    SetControlValue(T::kReset2, L"__MergeSrcReset");
    SetControlValue(T::kAppend, L"__MergeSrcAppend");
    // The ids are assigned by position, so their order has to match the fields of SIds.
    m_validator.SetIds({IdOf(L"Start1"), IdOf(L"OriginalData1"), IdOf(L"Start2"), IdOf(L"OriginalData2"),
                        IdOf(L"ResultElements"), IdOf(L"AppendSecondImage")});
    StartValidator(m_validator);
    // Comes after StartValidator so that the labels show the channel count the validator has just
    // worked out.
    UpdateControlStates();
}

void CApp_FormView_ImageTool_Merging_Channel::UpdateControlStates() {
    CApp_FormView_ImageTool_Merging::UpdateControlStates();
    const CLSubject& own = GetOwnSubject();
    SetText(*this, T::kChannelCount1, FormatWhole(int32_t(ReadOr(own, IdOf(L"Length1"), 0.0))));
    SetText(*this, T::kChannelCount2, FormatWhole(int32_t(ReadOr(own, IdOf(L"Length2"), 0.0))));
    SetText(*this, T::kChannelResult, FormatWhole(ReadOr(own, IdOf(L"ResultElements"), int32_t{0})));
}

// Handles just the two reset buttons; edits and the check box are bound to their parameters as
// auto elements. A reset restores the original start, and there is no length to restore since this
// form has no edit for it.
void CApp_FormView_ImageTool_Merging_Channel::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id != int32_t(T::kReset1) && id != int32_t(T::kReset2))
        return;
    const int image = id == int32_t(T::kReset1) ? 1 : 2;
    SDimInfo extent;
    if (!ReadExtent(image, extent))
        return;
    GetOwnSubject().SetValueByName(image == 1 ? L"Start1" : L"Start2", extent.origin);
    // Append has to go off with the reset of image 2. If it stayed on, the validator would replace
    // the restored start with the end of image 1 during the Update below.
    if (image == 2)
        GetOwnSubject().SetValueByName(L"AppendSecondImage", false);
    GetOwnChangeManager().Update();
}

// Dimension form.

void CApp_Validator_Merging_Dimension::SetIds(const SIds& ids) {
    m_ids = ids;
    CountChange();
}

// Works in a fixed order: first the start of image 2, then the unit prefixes, then the best-fit
// size. The later steps use the start2 computed by the first one.
void CApp_Validator_Merging_Dimension::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || m_ids.start1 == 0)
        return;
    const double start1 = ReadOr(*subject, m_ids.start1, 0.0);
    const double length1 = ReadOr(*subject, m_ids.length1, 0.0);
    double start2 = ReadOr(*subject, m_ids.start2, 0.0);
    const double length2 = ReadOr(*subject, m_ids.length2, 0.0);
    if (ReadOr(*subject, m_ids.append, false)) {
        // Appending needs an extent on both sides. With start1 = 5 and length1 = 10, image 1 ends
        // at 15. A length2 of 4 then gives start2 = 15, while -4 gives 19, so that image 2 runs
        // back from 19 to 15 and does not overlap image 1.
        if (length1 != 0.0 && length2 != 0.0) {
            // A negative length runs backwards: image 1 then ends at its start.
            const double end1 = std::max(start1, start1 + length1);
            start2 = length2 < 0.0 ? end1 + std::fabs(length2) : end1;
            subject->SetValue(m_ids.start2, start2);
        } else {
            // With a zero length the append option is switched off again and the start of image 2
            // is left as it was. The warning is only stored here; UpdateControlStates shows it and
            // clears it.
            subject->SetValue(m_ids.append, false);
            subject->SetValue(m_ids.lastWarning, CString(kZeroLengthWarning));
        }
    }
    // A factor of 0 asks for a prefix to be chosen. Once written, the factor is a power of ten, so
    // the unit stays the same during later edits until the factor is set to 0 again. The fallback
    // of 1.0 means that a factor that cannot be read triggers nothing.
    if (ReadOr(*subject, m_ids.factor1, 1.0) == 0.0)
        WritePrefix(*subject, start1, length1, m_ids.factor1, m_ids.powerUnit1);
    if (ReadOr(*subject, m_ids.factor2, 1.0) == 0.0)
        WritePrefix(*subject, start2, length2, m_ids.factor2, m_ids.powerUnit2);
    // With best fit on, the result size follows from starts, lengths and element counts, and a
    // value typed by the user is overwritten. With it off, the parameter is left to the user.
    if (ReadOr(*subject, m_ids.useBestFit, false)) {
        using SDimInfo = CApp_FormView_ImageTool_Merging::SDimInfo;
        const SDimInfo extent1 = ReadOr(*subject, m_ids.originalData1, SDimInfo{});
        const SDimInfo extent2 = ReadOr(*subject, m_ids.originalData2, SDimInfo{});
        // Negative element counts are raised to 0 before the cast, since -1 would turn into
        // 4294967295 as an unsigned number.
        subject->SetValue(
            m_ids.resultElements,
            int32_t(MergeResultElementCount(start1, length1, uint32_t(std::max(extent1.elementCount, 0)),
                                            start2, length2, uint32_t(std::max(extent2.elementCount, 0)))));
    }
}

CApp_FormView_ImageTool_Merging_Dimension::CApp_FormView_ImageTool_Merging_Dimension(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool_Merging(T::kDimension, helpTipMap) {
    // An own parameter of the form that carries a message from the validator to
    // UpdateControlStates. An empty text means there is nothing to report.
    AddOwnParam(L"LastWarning", CString());
}

CApp_FormView_ImageTool_Merging_Dimension::~CApp_FormView_ImageTool_Merging_Dimension() {
    // Detached for the same reason as in the channel form: the validator member goes before the
    // base class does.
    GetOwnChangeManager().SetValidator(nullptr);
}

void CApp_FormView_ImageTool_Merging_Dimension::UpdateControls() {
    CApp_FormView_ImageTool_Merging::UpdateControls();
    const int outer = GetGroup();
    // A separate group inside the outer one, so that best fit can lock the result edit without
    // touching the other controls.
    m_resultGroup = Exchanger().CreateElementGroup(outer);
    AddEdit(*this, L"Start1", EEditKind::Physical, T::kStart1Edit, T::kStart1Spin, T::kStart1Label, outer,
            L"Factor1");
    AddEdit(*this, L"Length1", EEditKind::Physical, T::kLength1Edit, T::kLength1Spin, T::kLength1Label, outer,
            L"Factor1");
    // Only the start of image 2 and its unit go into the nested group. The length stays in the
    // outer group and can be edited while appending, as the validator still uses it to place image
    // 2.
    AddEdit(*this, L"Start2", EEditKind::Physical, T::kStart2Edit, T::kStart2Spin, T::kStart2Label,
            NestedGroup(), L"Factor2");
    Exchanger().AddToElementGroup(NestedGroup(), T::kStart2Unit);
    AddEdit(*this, L"Length2", EEditKind::Physical, T::kLength2Edit, T::kLength2Spin, T::kLength2Label, outer,
            L"Factor2");
    AddEdit(*this, L"ResultElements", EEditKind::ResultCount, T::kResultEdit, T::kResultSpin, T::kResultLabel,
            m_resultGroup);
    GetAutoElementList()->AddCheckBox(L"AppendSecondImage", T::kAppend, outer);
    GetAutoElementList()->AddCheckBox(L"UseBestFit", T::kBestFit, outer);
    for (UINT id : {T::kReset1, T::kReset2, T::kAuto})
        Exchanger().AddButton(id, outer);
    Exchanger().AddIdsToElementGroup(outer, {T::kImage1Group, T::kImage2Group, T::kResultGroup, T::kCount1,
                                             T::kCount1Label, T::kCount2, T::kCount2Label, T::kStart1Unit,
                                             T::kLength1Unit, T::kLength2Unit, T::kTime1, T::kTime2});
    // One row per help key with the controls that share it. The initializer lists refer to arrays
    // that live as long as this local table, so a row must not be kept beyond the function.
    const struct {
        const wchar_t* key;
        std::initializer_list<UINT> ids;
    } help[] = {
        {L"__MergeSrcElementNumber", {T::kCount1, T::kCount1Label, T::kCount2, T::kCount2Label}},
        {L"__MergeSrcStart", {T::kStart1Edit, T::kStart1Spin, T::kStart2Edit, T::kStart2Spin}},
        {L"__MergeSrcLength", {T::kLength1Edit, T::kLength1Spin, T::kLength2Edit, T::kLength2Spin}},
        {L"__MergeSrcUnit",
         {T::kStart1Label, T::kStart1Unit, T::kLength1Label, T::kLength1Unit, T::kStart2Label, T::kStart2Unit,
          T::kLength2Label, T::kLength2Unit}},
        {L"__MergeSrcReset", {T::kReset1, T::kReset2}},
        {L"__MergeTimeStamp", {T::kTime1, T::kTime2}},
        {L"__MergeSrcAppend", {T::kAppend}},
        {L"__MergeResultElementNumber", {T::kResultEdit, T::kResultSpin, T::kResultLabel}},
        {L"__MergeResultBestFit", {T::kBestFit}},
        {L"__MergeTimeAutoButton", {T::kAuto}},
    };
    for (const auto& [key, ids] : help)
        for (UINT id : ids)
            SetControlValue(id, key);
    // Positional like in the channel form: five ids for image 1, five for image 2, then the
    // options, the result and the warning. Swapping two of them would compile without complaint,
    // as they have the same type.
    m_validator.SetIds({IdOf(L"Start1"), IdOf(L"Length1"), IdOf(L"Factor1"), IdOf(L"PowerUnit1"),
                        IdOf(L"OriginalData1"), IdOf(L"Start2"), IdOf(L"Length2"), IdOf(L"Factor2"),
                        IdOf(L"PowerUnit2"), IdOf(L"OriginalData2"), IdOf(L"UseBestFit"),
                        IdOf(L"ResultElements"), IdOf(L"AppendSecondImage"), IdOf(L"LastWarning")});
    StartValidator(m_validator);
    UpdateControlStates();
}

// Shows counts, units, locks, time stamps and a pending warning. Extents that cannot be read keep
// their default values, so the labels are still written.
void CApp_FormView_ImageTool_Merging_Dimension::UpdateControlStates() {
    CLSubject& own = GetOwnSubject();
    SDimInfo extent1, extent2;
    ReadExtent(1, extent1);
    ReadExtent(2, extent2);
    // The label is the prefix letter followed by the image's unit: "m" and "s" give "ms".
    const CString unit1 = ReadOr(own, IdOf(L"PowerUnit1"), CString()) + extent1.unit;
    const CString unit2 = ReadOr(own, IdOf(L"PowerUnit2"), CString()) + extent2.unit;
    SetText(*this, T::kCount1, FormatWhole(extent1.elementCount));
    SetText(*this, T::kStart1Unit, unit1);
    SetText(*this, T::kLength1Unit, unit1);
    SetText(*this, T::kCount2, FormatWhole(extent2.elementCount));
    SetText(*this, T::kStart2Unit, unit2);
    SetText(*this, T::kLength2Unit, unit2);
    // While best fit is on, the validator owns the result size, so its edit is inactive. This is
    // set before the base call, which handles the nested group and ends with UpdateGroupState.
    Exchanger().SetElementGroupActive(m_resultGroup, !ReadOr(own, IdOf(L"UseBestFit"), false));
    CApp_FormView_ImageTool_Merging::UpdateControlStates();
    ShowTimeStamps();

    const uint32_t warningId = IdOf(L"LastWarning");
    const CString warning = ReadOr(own, warningId, CString());
    if (!warning.IsEmpty()) {
        // Cleared first: the box's own event loop may bring the next update.
        own.SetValue(warningId, CString());
        ShowMessageBox(warning.GetString(), L"Warning!", 33);
    }
}

// Shows the time labels and the Auto button if the dimension has a "TimeInfo" parameter and hides
// them otherwise. The texts are rewritten only when the parameter's change count differs from the
// one last seen.
void CApp_FormView_ImageTool_Merging_Dimension::ShowTimeStamps() {
    const uint32_t timeId = IdOf(L"TimeInfo");
    for (UINT id : {T::kTime1, T::kTime2, T::kAuto})
        if (QWidget* item = GetDlgItem(*ItemWindow(), id))
            item->setVisible(timeId != 0);
    if (timeId == 0) {
        // Forgetting the count makes a parameter that appears later count as new, so old texts are
        // not kept for it.
        m_seenTimeInfoCount = 0;
        return;
    }
    const uint32_t count = GetOwnSubject().GetParamChangeCount(timeId);
    if (count == m_seenTimeInfoCount)
        return;
    m_seenTimeInfoCount = count;
    const STimeInfo times = ReadOr(GetOwnSubject(), timeId, STimeInfo{});
    SetText(*this, T::kTime1, times.startTime1);
    SetText(*this, T::kTime2, times.startTime2);
}

// Handles the reset buttons and Auto; other controls return without an update. In each case the
// values are read before the first write, so a failed read leaves the parameters as they were.
void CApp_FormView_ImageTool_Merging_Dimension::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    CLSubject& own = GetOwnSubject();
    SDimInfo extent1, extent2;
    if (id == int32_t(T::kReset1) || id == int32_t(T::kReset2)) {
        const int image = id == int32_t(T::kReset1) ? 1 : 2;
        // extent1 serves as the buffer for whichever image is being reset, not just for image 1.
        if (!ReadExtent(image, extent1))
            return;
        own.SetValueByName(image == 1 ? L"Start1" : L"Start2", extent1.origin);
        own.SetValueByName(image == 1 ? L"Length1" : L"Length2", extent1.length);
        if (image == 2)
            own.SetValueByName(L"AppendSecondImage", false);
    } else if (id == int32_t(T::kAuto)) {
        // Auto places both images by their time origins and restores their original lengths.
        // Append has to be off for this, since the validator would otherwise move image 2 to the
        // end of image 1.
        STimeInfo times;
        if (!own.GetValueByName(L"TimeInfo", times) || !ReadExtent(1, extent1) || !ReadExtent(2, extent2))
            return;
        own.SetValueByName(L"Start1", times.timeOrigin1);
        own.SetValueByName(L"Length1", extent1.length);
        own.SetValueByName(L"Start2", times.timeOrigin2);
        own.SetValueByName(L"Length2", extent2.length);
        own.SetValueByName(L"AppendSecondImage", false);
    } else {
        return;
    }
    // Runs once after the parameters are written, so the validator sees the new start, length and
    // append state together.
    GetOwnChangeManager().Update();
}

// General form.

void CApp_Validator_Merging_General::SetIds(const SIds& ids) {
    m_ids = ids;
    CountChange();
}

// Chooses the prefixes for both amplitude ranges. Unlike the dimension form, it does so on each
// run and not just for a factor of 0, so the unit follows the entered minimum and maximum. If both
// are equal, FromRange goes by the maximum.
void CApp_Validator_Merging_General::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || m_ids.min1 == 0)
        return;
    WritePrefix(*subject, ReadOr(*subject, m_ids.min1, 0.0), ReadOr(*subject, m_ids.max1, 0.0), m_ids.factor1,
                m_ids.unit1);
    WritePrefix(*subject, ReadOr(*subject, m_ids.min2, 0.0), ReadOr(*subject, m_ids.max2, 0.0), m_ids.factor2,
                m_ids.unit2);
}

// This form creates its parameters itself and keeps their ids, whereas the other forms find theirs
// by name. That is why its validator can start here and not in UpdateControls. The names still
// matter: AddEdit binds the edits and their factors through them.
CApp_FormView_ImageTool_Merging_General::CApp_FormView_ImageTool_Merging_General(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kGeneral, helpTipMap), m_enabledId(AddOwnParam(L"IsEnabled", true)),
      m_min1Id(AddOwnParam(L"AmplitudeMin1", 0.0)), m_max1Id(AddOwnParam(L"AmplitudeMax1", 1.0)),
      m_min2Id(AddOwnParam(L"AmplitudeMin2", 0.0)), m_max2Id(AddOwnParam(L"AmplitudeMax2", 1.0)),
      m_overlapId(AddOwnParam(L"OverlapOption", eITCMaximum)),
      m_resolutionId(AddOwnParam(L"ResolutionOption", eITC__8_Bit)),
      m_factor1Id(AddOwnParam(L"Factor1", 1.0)), m_unit1Id(AddOwnParam(L"Unit1", CString())),
      m_factor2Id(AddOwnParam(L"Factor2", 1.0)), m_unit2Id(AddOwnParam(L"Unit2", CString())),
      m_voxelInfoId(AddOwnParam(L"OriginalAmplituds", SAmpiltudeInfo{})) {
    BuildTemplate(*this, T::kGeneral);
    GetOwnChangeManager().SetValidator(&m_validator);
    // The ids have to be in place before the Update below, or Check would return without setting
    // the factors and units.
    m_validator.SetIds(
        {m_min1Id, m_max1Id, m_factor1Id, m_unit1Id, m_min2Id, m_max2Id, m_factor2Id, m_unit2Id});
    GetOwnChangeManager().Update();
}

CApp_FormView_ImageTool_Merging_General::~CApp_FormView_ImageTool_Merging_General() {
    GetOwnChangeManager().SetValidator(nullptr);
}

void CApp_FormView_ImageTool_Merging_General::ObserveParameters(uint32_t min1Id, uint32_t max1Id,
                                                                uint32_t min2Id, uint32_t max2Id,
                                                                uint32_t overlapId, uint32_t resolutionId,
                                                                uint32_t voxelInfoId, uint32_t enabledId) {
    // The two lists are matched by position: the first outer id drives m_min1Id, the last one
    // m_voxelInfoId. A parameter added to one list needs its partner at the same place in the
    // other.
    ConnectSubjectIDLists(
        {min1Id, max1Id, min2Id, max2Id, overlapId, resolutionId, voxelInfoId},
        {m_min1Id, m_max1Id, m_min2Id, m_max2Id, m_overlapId, m_resolutionId, m_voxelInfoId});
    if (enabledId != 0)
        ConnectSubjectID(enabledId, m_enabledId);
}

// Binds the edits, radio buttons and push buttons, then shows the first state. The toggles are
// added as plain buttons, so their clicks arrive in OnControlChanged and their down state comes
// from UpdateControlStates.
void CApp_FormView_ImageTool_Merging_General::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    const struct {
        const wchar_t* name;
        UINT edit, spin, label;
        const wchar_t* factor;
        const wchar_t* helpKey;
    } edits[] = {
        {L"AmplitudeMin1", T::kMin1Edit, T::kMin1Spin, T::kMin1Label, L"Factor1", L"__MergeGeneralMin"},
        {L"AmplitudeMax1", T::kMax1Edit, T::kMax1Spin, T::kMax1Label, L"Factor1", L"__MergeGeneralMax"},
        {L"AmplitudeMin2", T::kMin2Edit, T::kMin2Spin, T::kMin2Label, L"Factor2", L"__MergeGeneralMin"},
        {L"AmplitudeMax2", T::kMax2Edit, T::kMax2Spin, T::kMax2Label, L"Factor2", L"__MergeGeneralMax"},
    };
    // Minimum and maximum of an image use the same factor, so both are shown in the same unit.
    for (const auto& edit : edits) {
        AddEdit(*this, edit.name, EEditKind::Physical, edit.edit, edit.spin, edit.label, group, edit.factor);
        for (UINT id : {edit.edit, edit.spin, edit.label})
            SetControlValue(id, edit.helpKey);
    }
    // The resolution goes through the radio button binding and not through the group's buttons;
    // OnControlChanged passes its clicks to OnRadioButton.
    BindRadioButtons<EITBitConverterOptionTyp>(m_resolutionId, {T::kEightBit, T::kTwelveBit, T::kSixteenBit},
                                               0);
    for (UINT id : {T::kMaximum, T::kAverage, T::kReset1, T::kReset2})
        Exchanger().AddButton(id, group);
    Exchanger().AddIdsToElementGroup(group, {T::kImage1Group, T::kImage2Group, T::kResultGroup, T::kBits1,
                                             T::kBits1Label, T::kBits2, T::kBits2Label, T::kMin1Unit,
                                             T::kMax1Unit, T::kMin2Unit, T::kMax2Unit});
    const struct {
        const wchar_t* key;
        std::initializer_list<UINT> ids;
    } help[] = {
        {L"__MergeGeneralResolution", {T::kBits1, T::kBits1Label, T::kBits2, T::kBits2Label}},
        {L"__MergeSrcUnit", {T::kMin1Unit, T::kMax1Unit, T::kMin2Unit, T::kMax2Unit}},
        {L"__MergeSrcReset", {T::kReset1, T::kReset2}},
        {L"__MergeGeneral8Bit", {T::kEightBit}},
        {L"__MergeGeneral12Bit", {T::kTwelveBit}},
        {L"__MergeGeneralMaximum", {T::kMaximum}},
        {L"__MergeGeneralAverage", {T::kAverage}},
    };
    for (const auto& [key, ids] : help)
        for (UINT id : ids)
            SetControlValue(id, key);
    UpdateControlStates();
}

void CApp_FormView_ImageTool_Merging_General::UpdateControlStates() {
    const CLSubject& own = GetOwnSubject();
    const SAmpiltudeInfo amplitudes = ReadOr(own, m_voxelInfoId, SAmpiltudeInfo{});
    const CString unit1 = ReadOr(own, m_unit1Id, CString()) + amplitudes.image1.unit;
    const CString unit2 = ReadOr(own, m_unit2Id, CString()) + amplitudes.image2.unit;
    for (UINT id : {T::kMin1Unit, T::kMax1Unit})
        SetText(*this, id, unit1);
    for (UINT id : {T::kMin2Unit, T::kMax2Unit})
        SetText(*this, id, unit2);
    SetText(*this, T::kBits1, FormatWhole(amplitudes.image1.bitsPerSample));
    SetText(*this, T::kBits2, FormatWhole(amplitudes.image2.bitsPerSample));
    // The fallback is a value that neither button stands for, so both are up if the option cannot
    // be read.
    const EITCalculationOperationTyp overlap = ReadOr(own, m_overlapId, eITCAddition);
    for (const auto& [id, value] : {std::pair{T::kMaximum, eITCMaximum}, std::pair{T::kAverage, eITCAverage}})
        if (auto* button = dynamic_cast<QAbstractButton*>(GetDlgItem(*ItemWindow(), id)))
            button->setChecked(overlap == value);
    UpdateGroupState();
}

void CApp_FormView_ImageTool_Merging_General::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    // Radio buttons are offered the click first. If one of them took it, the rest of the handler
    // does not apply.
    if (OnRadioButton(id))
        return;
    CLSubject& own = GetOwnSubject();
    SAmpiltudeInfo amplitudes;
    if (id == int32_t(T::kMaximum) || id == int32_t(T::kAverage)) {
        // Qt flips a checkable button on each click, so a second click on Maximum would raise it.
        // The parameter keeps its value, though, and the UpdateControlStates call at the end puts
        // the button down again.
        own.SetValue(m_overlapId, id == int32_t(T::kMaximum) ? eITCMaximum : eITCAverage);
    } else if (id == int32_t(T::kReset1) || id == int32_t(T::kReset2)) {
        if (!own.GetValue(m_voxelInfoId, amplitudes))
            return;
        const bool first = id == int32_t(T::kReset1);
        // Both limits come from the same image, and they are written before the Update, so the
        // prefix is chosen from the complete original range.
        const SImageAmplitude& image = first ? amplitudes.image1 : amplitudes.image2;
        own.SetValue(first ? m_min1Id : m_min2Id, image.minimum);
        own.SetValue(first ? m_max1Id : m_max2Id, image.maximum);
    } else {
        return;
    }
    GetOwnChangeManager().Update();
    UpdateControlStates();
}

// Container.

CApp_AutoFormViewTabCtrlContainer_Merging::CApp_AutoFormViewTabCtrlContainer_Merging(
    const CString& name, CApp_HelpTipMap* helpTips)
    : CApp_AutoFormViewTabCtrlContainer(helpTips), m_name(name) {}

// The base class updates first, so the tips are registered for the tabs as they are after this
// change.
void CApp_AutoFormViewTabCtrlContainer_Merging::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_AutoFormViewTabCtrlContainer::OnUpdate(changedIds);
    GetPageControl().RegisterTabTips(GetHelpTips());
}

// Adds the general page as a tab under the container's name. It has the page key 0, which
// GetFormKey also returns for a form without a dimension.
void CApp_AutoFormViewTabCtrlContainer_Merging::OnCreated() {
    m_generalPage = new CApp_PageWnd(0);
    GetPageControl().InsertTab(CLTabDialogCtrl::STabItem{m_name.GetString(), m_generalPage});
}

// Returns 0 for forms of another class. This includes the general form, which derives directly
// from CApp_FormView_ImageTool and has no dimension key.
uint32_t CApp_AutoFormViewTabCtrlContainer_Merging::GetFormKey(CLFormViewEx* form) const {
    const auto* merging = dynamic_cast<const CApp_FormView_ImageTool_Merging*>(form);
    return merging ? merging->GetKey() : 0;
}

// Creates the form for one dimension. The name of the parameter is the dimension's code: the
// channel dimension gets the form with whole channel numbers, the others the one with physical
// sizes.
CLFormViewEx* CApp_AutoFormViewTabCtrlContainer_Merging::CreateForm(CApp_PageWnd& page, uint32_t key,
                                                                    int position) {
    CApp_FormView_ImageTool_Merging* form = nullptr;
    if (CNDDegreeOfFreedom::FromCode(GetOwnSubject().GetParamName(key)) == NDKind::Channel)
        form = new CApp_FormView_ImageTool_Merging_Channel(GetHelpTips());
    else
        form = new CApp_FormView_ImageTool_Merging_Dimension(GetHelpTips());
    // Has to come before the controls are bound: without the mapped parameters, IdOf would return
    // 0 and the validator would stay idle.
    form->ObserveParameters(key, GetEnabledId());
    form->SetPosition(position);
    GetOwnChangeManager().AddObserver(form);
    // Width and height are already right here, because the constructor sized the form from its
    // template.
    form->Create(RECT{0, 0, form->width(), form->height()}, &page, 1);
    return form;
}

// A form of another class is ignored, since it has no position among the dimensions.
void CApp_AutoFormViewTabCtrlContainer_Merging::SetFormPosition(CLFormViewEx* form, int position) {
    if (auto* merging = dynamic_cast<CApp_FormView_ImageTool_Merging*>(form))
        merging->SetPosition(position);
}

// The lookup fills both texts, but the caption is then replaced by the dimension's parameter name,
// so just the tip is kept from it. Without a main manager the tip stays as the caller passed it.
bool CApp_AutoFormViewTabCtrlContainer_Merging::GetPageTexts(uint32_t key, CString& caption, CString& tip) {
    if (const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        manager->GetContextHelpText(L"__MergeDimension", caption, tip);
    caption = GetOwnSubject().GetParamName(key);
    return true;
}
