/*
 * Maps a leaf id of the operation tree to filter settings and carries them into the thumbnail and
 * the application window. The registered maker asks SFilteringSettings::ForLeaf, and on a match
 * the description keeps a copy for the objects it creates. In the window a validator links three
 * parameters: a changed source rebuilds the tick entries, and changed ticks rewrite the filter
 * directions. The constructor has to add the tick parameter before SetupToolParameters hands its
 * id to that validator.
 */
#include "Applications/imagetools/App_Application_ImageTool_Filtering.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/ImageToolLinearFiltering.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"
#include "imagetools/processing/PreviewTools.h"

#include <cwctype>

using CDimensionForm = CApp_FormView_ImageTool_LinearFilter_Dimension;

namespace {

constexpr UINT kContainerId = 10;
// A new source is filtered along this many of its first dimensions.
constexpr size_t kDefaultDirections = 2;
// Upper end of both the slider and its edit field. It has to stay at or above the largest factor a
// leaf starts with, which is 6.0 for __Sharpen and for k = 5 of the numbered sharpening families.
constexpr double kSharpFactorMaximum = 20.0;

// Registration is the side effect of initialising this constant. The maker answers null for a tree
// id that ForLeaf does not know.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Filtering",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            const std::optional<SFilteringSettings> settings = SFilteringSettings::ForLeaf(treeId);
            if (!settings)
                return nullptr;
            return std::make_unique<CApp_Application_ImageTool_Filtering::SAppDescription>(*settings, treeId);
        });
    return true;
}();

// The number after the prefix, 0 when the id is the prefix alone, none when anything else follows.
std::optional<int> LeafNumber(const CString& treeId, const CString& prefix) {
    if (treeId.GetLength() < prefix.GetLength() || treeId.Left(prefix.GetLength()) != prefix)
        return std::nullopt;
    const CString digits = treeId.Mid(prefix.GetLength());
    if (digits.IsEmpty())
        return 0;
    // Three digits at most keep the sum below far from overflow, and refusing a leading zero
    // leaves each leaf one spelling: 7 passes, 07 does not. Longer remainders drop out here too,
    // such as Details3 when __SharpenDetails3 is tried against __Sharpen.
    if (digits.GetLength() > 3 || digits[0] == L'0')
        return std::nullopt;
    int number = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        if (!std::iswdigit(digits[i]))
            return std::nullopt;
        number = number * 10 + int(digits[i] - L'0');
    }
    return number;
}

// The image's dimensions in their order, without the channels.
std::vector<uint32_t> FilterableKinds(const CNDMultiDimImage* image) {
    std::vector<uint32_t> kinds;
    const CImageAnalyser analyser(image);
    if (!analyser.IsImageValid())
        return kinds;
    // A dimension whose kind cannot be read is skipped like a channel, so a position in the result
    // can differ from the index in the image: with the channels at index 1, the dimension at index
    // 2 lands at position 1.
    for (int32_t index = 0; index < analyser.GetDimensionCount(); ++index) {
        uint32_t kind = 0;
        if (analyser.GetDimensionDOF(index, kind) && kind != NDKind::Channel)
            kinds.push_back(kind);
    }
    return kinds;
}

} // namespace

// Leaf settings.

std::optional<SFilteringSettings> SFilteringSettings::ForLeaf(const CString& treeId) {
    struct SFamily {
        const wchar_t* prefix;
        int count; // numbered leaves; 0: the prefix alone
        EITLinearFilteringFilterTyp kind;
        int32_t kernelSize; // 0: 2k + 1 of leaf k
        double sharpFactor; // -1: k + 1 of leaf k
    };
    static const SFamily kFamilies[] = {
        {L"__Blur", 0, eITCSmoothFilter, 13, 0.0},        {L"__Sharpen", 0, eITCSharpFilter, 3, 6.0},
        {L"__Highpass", 0, eITCHighPassFilter, 13, 0.0},  {L"__Roughness", 0, eITCHighPassFilter, 13, 0.0},
        {L"__Waviness", 0, eITCSmoothFilter, 13, 0.0},    {L"__Blur", 15, eITCSmoothFilter, 0, 0.0},
        {L"__Highpass", 15, eITCHighPassFilter, 0, 0.0},  {L"__SharpenDetails", 5, eITCSharpFilter, 3, -1},
        {L"__SharpenMidBand", 5, eITCSharpFilter, 7, -1}, {L"__SharpenCoarse", 5, eITCSharpFilter, 13, -1},
    };
    for (const SFamily& family : kFamilies) {
        const std::optional<int> number = LeafNumber(treeId, family.prefix);
        // A family with count 0 takes the bare prefix alone, a numbered one needs k from 1 to its
        // count. __Blur5 therefore passes over the first __Blur row and matches the one with 15,
        // while __Blur16 matches none.
        if (!number || (family.count == 0) != (*number == 0) || *number > family.count)
            continue;
        SFilteringSettings settings;
        settings.kind = family.kind;
        // __Blur5 gets 2 * 5 + 1 = 11, and __SharpenCoarse2 keeps its fixed 13 but takes the
        // factor 2 + 1 = 3.0 because its table entry is negative. The directions stay empty, since
        // they depend on the image and not on the leaf.
        settings.kernelSize = family.kernelSize > 0 ? family.kernelSize : 2 * *number + 1;
        settings.sharpFactor = family.sharpFactor >= 0 ? family.sharpFactor : double(*number + 1);
        return settings;
    }
    return std::nullopt;
}

// Validator.

CITFilteringValidator::CITFilteringValidator(uint32_t sourceId, uint32_t directionsId, uint32_t checkBoxesId)
    : m_sourceId(sourceId), m_directionsId(directionsId), m_checkBoxesId(checkBoxesId) {}

// The code that writes the entries and the code that reads them both take the name from here,
// which keeps entry i paired with m_kinds[i].
CString CITFilteringValidator::EntryName(int position) {
    CString name;
    name.Format(L"Dimension_%d", position);
    return name;
}

// Without a readable source both dependent parameters are emptied; with a changed one they are
// rebuilt; otherwise the ticks decide and the directions follow. A direction list written from
// elsewhere is thus replaced at the next run with an unchanged source.
void CITFilteringValidator::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    CString name;
    if (!subject->GetValue(m_sourceId, name)) {
        subject->SetValue(m_directionsId, std::vector<uint32_t>());
        subject->SetValue(m_checkBoxesId, CLSubject(true));
        return;
    }
    const uint32_t count = subject->GetParamChangeCount(m_sourceId);
    // The change count is compared, not the name. It is stored before TakeNewSource writes to the
    // subject, so a Check run during those writes would not take the same source for a new one and
    // reset the ticks again.
    if (count != m_seenSourceCount) {
        m_seenSourceCount = count;
        TakeNewSource(*subject, name);
        return;
    }
    CLSubject entries(true);
    subject->GetValue(m_checkBoxesId, entries);
    std::vector<uint32_t> directions;
    // The loop ends with the shorter of the two lists or at the first entry that cannot be read.
    // With three kinds and ticks at 0 and 2, the result is m_kinds[0] and m_kinds[2], in image
    // order.
    for (size_t i = 0; i < m_kinds.size() && int(i) < entries.GetParamCount(); ++i) {
        CDimensionForm::SFilterDimInfo info;
        if (!entries.GetValueByName(EntryName(int(i)), info))
            break;
        if (info.filter)
            directions.push_back(m_kinds[i]);
    }
    std::vector<uint32_t> current;
    // Writing on a difference alone means that a run which finds ticks and directions in step
    // leaves the subject untouched.
    if (!subject->GetValue(m_directionsId, current) || current != directions)
        subject->SetValue(m_directionsId, directions);
}

// Directions and entries are built from the same tick limit, so the next Check derives the same
// list from the entries and has nothing to correct.
void CITFilteringValidator::TakeNewSource(CLSubject& subject, const CString& name) {
    m_kinds = FilterableKinds(ITChannelLists::FindSourceImage(name));
    // The minimum keeps begin() + ticked inside the vector: an image with one filterable dimension
    // ticks one, an image with none gives an empty list.
    const size_t ticked = std::min(m_kinds.size(), kDefaultDirections);
    subject.SetValue(m_directionsId, std::vector<uint32_t>(m_kinds.begin(), m_kinds.begin() + ticked));
    CLSubject entries(true);
    for (size_t i = 0; i < m_kinds.size(); ++i)
        entries.AddParamTyped(EntryName(int(i)), CDimensionForm::SFilterDimInfo{
                                                     CNDDegreeOfFreedom::GetName(m_kinds[i]), i < ticked});
    subject.SetValue(m_checkBoxesId, entries);
}

// Thumbnail.

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating_Filtering::CreatePreview() {
    CPreviewImageSource* source = GetImageSource();
    CNDMultiDimImage* reduced = source ? source->GetReduced() : nullptr;
    if (!reduced || !ITChannelLists::ChannelCount(reduced))
        return nullptr;
    std::vector<uint32_t> directions = FilterableKinds(reduced);
    // The minimum lets resize shrink the list but never grow it; growing would append a kind of 0
    // that the image did not report.
    directions.resize(std::min(directions.size(), kDefaultDirections));
    CNDILToolCPLinearFiltering tool;
    tool.SetFilterType(m_settings.kind);
    tool.SetKernelSize(m_settings.kernelSize);
    tool.SetSharpFactor(m_settings.sharpFactor);
    tool.SetFilterDOFs(directions);
    std::unique_ptr<CNDMultiDimImage> filtered = RunPreviewTool(tool);
    if (!filtered)
        return nullptr;
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(GetContext());
    // The overlay gets a plain pointer, so filtered has to stay alive until GetPreviewImage has
    // returned.
    overlay.AddImage(filtered.get());
    return overlay.GetPreviewImage();
}

// Application.

CApp_Application* CApp_Application_ImageTool_Filtering::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Filtering(*this);
}

CPreviewImageCreating* CApp_Application_ImageTool_Filtering::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_Filtering(m_settings);
}

// The tick entries are a parameter of the window's own subject, looked up by the id kept here and
// not through ParamId.
CApp_Application_ImageTool_Filtering::CApp_Application_ImageTool_Filtering(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_settings(description.GetSettings()),
      m_checkBoxesId(GetOwnSubject().AddParamTyped(L"FilterDimCheckBoxes", CLSubject(true))) {}

// The validator of the base holds a plain pointer to m_toolValidator. That member is destroyed
// before the base part, so the pointer is withdrawn first.
CApp_Application_ImageTool_Filtering::~CApp_Application_ImageTool_Filtering() {
    GetParamValidator().SetSubValidator(nullptr);
}

bool CApp_Application_ImageTool_Filtering::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true);
    BindSourceImage(source);
    // Assigning m_toolValidator destroys a validator left from an earlier call, so it is detached
    // before the assignment and the new one attached after it.
    GetParamValidator().SetSubValidator(nullptr);
    m_toolValidator =
        std::make_unique<CITFilteringValidator>(source, ParamId(L"FilterDimDOFs"), m_checkBoxesId);
    GetParamValidator().SetSubValidator(m_toolValidator.get());
    return source != 0;
}

bool CApp_Application_ImageTool_Filtering::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // The first failed write stops the ones after it. The directions written here are empty, and
    // the validator fills them from the ticks again when it next runs with an unchanged source.
    const bool written = Write(ParamId(L"FilterTyp"), m_settings.kind) &&
                         Write(ParamId(L"KernelSize"), m_settings.kernelSize) &&
                         Write(ParamId(L"SharpFactor"), m_settings.sharpFactor) &&
                         Write(ParamId(L"FilterDimDOFs"), m_settings.directions);
    return base && written;
}

bool CApp_Application_ImageTool_Filtering::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    const CImageTool_LinearFiltering operation;
    const CImageToolOperationParameter parameters = operation.GetParameterSet();
    // The names come from the operation's own parameter set, so the form observes the ids of
    // whatever parameters that set lists.
    std::vector<CString> names;
    for (int i = 0; i < parameters.GetParamCount(); ++i)
        names.push_back(parameters.GetNameAt(i));
    m_filterForm = new CApp_FormView_ImageTool_LinearFilter(&GetHelpTipMap(), parameters);
    m_filterForm->ObserveParameters(GetParamIds(names), enabled);
    bool created = AddToolForm(m_filterForm);

    auto* frame = new CApp_FormViewPosition(AppFormTemplates::kPositionSmall, &GetHelpTipMap());
    frame->SetInitInfo({enabled, L"Filter Directions", L"__FilterDirections"});
    // AddForm stands before && created, here and below, so that an earlier failure does not keep
    // later forms from being added. The frame comes first because its window and child rectangle
    // place the scroll container.
    created = AddForm(frame) && created;
    m_dimensionForms = std::make_unique<CDimensionForms>(&GetHelpTipMap());
    m_dimensionForms->Connect(m_checkBoxesId, enabled);
    GetOwnChangeManager().AddObserver(m_dimensionForms.get());
    QWidget* scroll = m_dimensionForms->Create(frame->ItemWindow(), frame->GetChildRect(), kContainerId);
    if (scroll) {
        frame->AttachChild(scroll);
        scroll->show();
    }
    created = scroll && created;

    // Other filter kinds get no such slider, and GetSharpFactorForm then returns null.
    if (m_settings.kind == eITCSharpFilter) {
        m_sharpFactorForm = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
        CApp_FormViewSliderEdit::SInitInfo info{};
        info.editMin = info.sliderMin = 0;
        info.editMax = info.sliderMax = kSharpFactorMaximum;
        info.integerValues = 1;
        info.decimals = 2;
        info.step = 1.0;
        info.valueId = ParamId(L"SharpFactor");
        info.enableId = enabled;
        info.helpKey = L"__FilterSharpFactor";
        m_sharpFactorForm->SetInitInfo(info);
        created = AddForm(m_sharpFactorForm) && created;
    }
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
