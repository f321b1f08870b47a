/*
 * Runs six tree leaves with one application class, steered by three settings that SettingsOf looks
 * up from the leaf's id. The settings travel from the description into the application and its
 * validator, and decide which source parameters are bound, which operation is the default and
 * which forms appear. SetupToolParameters has to fill the ids before the validator copies them and
 * before CreateApplicationForms uses them. While the tool is in use, the validator derives the
 * constant's upper limit from the source image, and the slider form receives that limit by its id.
 */
#include "Applications/imagetools/App_Application_ImageTool_Calculation.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormView_SourceImage.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_Calculation.h"
#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"

#include <algorithm>

namespace {

// Serves as the initial limit and as the limit for a source deeper than 8 bits or for no valid
// source.
constexpr double kWideMaximum = 4095.0;
constexpr double kByteMaximum = 255.0;

using SSettings = CApp_Application_ImageTool_Calculation::SAppDescription::SSettings;

// The leaves' descriptions, made when the tree is built.
const bool kRegistered = [] {
    // The factory works out the settings from the tree id it receives, so one registration covers
    // all the leaves.
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Calculation", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_Calculation::SAppDescription>(
                treeId, CApp_Application_ImageTool_Calculation::SAppDescription::SettingsOf(treeId));
        });
    return true;
}();

} // namespace

SSettings CApp_Application_ImageTool_Calculation::SAppDescription::SettingsOf(const CString& treeId) {
    struct SLeaf {
        const wchar_t* treeId;
        SSettings settings;
    };
    // The values follow the field order: scaled arithmetic, logical, constant.
    // "__ArithImageConstWorld" thus gives {1, false, true}: scaled arithmetic with a constant, for
    // which GetOperationId returns 42013.
    static const SLeaf kLeaves[] = {
        {L"__LogicalImageImage", {0, true, false}},    {L"__ArithImageImageWorld", {1, false, false}},
        {L"__ArithImageImageGray", {0, false, false}}, {L"__LogicalImageConst", {0, true, true}},
        {L"__ArithImageConstWorld", {1, false, true}}, {L"__ArithImageConstGray", {0, false, true}}};
    for (const SLeaf& leaf : kLeaves)
        if (treeId == leaf.treeId)
            return leaf.settings;
    // An unknown id behaves like "__ArithImageImageGray": unscaled arithmetic on two images.
    return {};
}

CApp_Application* CApp_Application_ImageTool_Calculation::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Calculation(*this);
}

void CApp_Application_ImageTool_Calculation::CValidator::Initialise(const SIds& ids,
                                                                    const SSettings& settings) {
    // The ids are copied, so changes made to the caller's struct afterwards don't reach the
    // validator.
    m_ids = ids;
    m_settings = settings;
    m_initialised = true;
    CountChange();
}

// Does nothing before Initialise has run or while the source name can't be read. Otherwise it
// refreshes the limit first and then fits the constant to it.
void CApp_Application_ImageTool_Calculation::CValidator::Check() {
    CLSubject* subject = GetSubject();
    CString name;
    if (!m_initialised || !subject || !subject->GetValue(m_ids.sourceImage, name))
        return;
    // An empty name skips the lookup and gives the analyser a null image; the wide limit then
    // applies.
    const CImageAnalyser analyser(name.IsEmpty() ? nullptr : CExchangeComboBoxImageNameList::FindImage(name));
    double maximum = kWideMaximum;
    // A valid source of up to 8 bits lowers the limit to 255. A 12-bit and a 16-bit source both
    // keep 4095.
    if (analyser.IsImageValid() && analyser.GetImageDescription() &&
        analyser.GetImageDescription()->GetBitsPerSample() <= 8)
        maximum = kByteMaximum;
    subject->SetValue(m_ids.maxConstant, maximum);
    double constant = 0;
    // With an 8-bit source a logical constant of 300 becomes 255 and -5 becomes 0. An arithmetic
    // constant is left as entered, even beyond the limit.
    if (m_settings.isConstant && m_settings.isLogical && subject->GetValue(m_ids.constant, constant))
        subject->SetValue(m_ids.constant, std::clamp(constant, 0.0, maximum));
}

CApp_Application_ImageTool_Calculation::CApp_Application_ImageTool_Calculation(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_settings(description.GetSettings()) {
    // These two parameters exist for all leaves. The ids for the constant and the second image
    // stay 0 unless SetupToolParameters fills them for the leaf's kind.
    m_ids.maxConstant = GetOwnSubject().AddParamTyped(L"MaxConstValue", kWideMaximum);
    m_ids.useSelectedImage = GetOwnSubject().AddParamTyped(L"UseSelectedImage", false);
}

bool CApp_Application_ImageTool_Calculation::SetupToolParameters() {
    CITParamValidator& validator = GetParamValidator();
    if (m_settings.isConstant) {
        m_ids.constant = ParamId(L"ConstValue");
        m_ids.sourceImage = ParamId(L"Source_Image");
        validator.AddImageRule(m_ids.sourceImage, true);
    } else {
        m_ids.sourceImage = ParamId(L"Source_Image1");
        m_ids.secondSourceImage = ParamId(L"Source_Image2");
        validator.AddImageRule(m_ids.sourceImage, true);
        // The second image's rule also gets the id of "UseSelectedImage", the same flag that the
        // second source form is connected to.
        validator.AddImageRule(m_ids.secondSourceImage, true, m_ids.useSelectedImage);
    }
    BindSourceImage(m_ids.sourceImage);
    // This must follow the branches above: called earlier, the validator would copy a source id of
    // 0 and could not read the image name.
    m_calculationValidator.Initialise(m_ids, m_settings);
    validator.SetSubValidator(&m_calculationValidator);
    return m_ids.sourceImage != 0;
}

bool CApp_Application_ImageTool_Calculation::SetDefaultState() {
    // The base defaults go first so that the leaf's own values below replace them. Each result is
    // stored separately, so one failed write doesn't keep the others from being tried.
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // The setting's 0 or 1 is used directly as the enumerator's value, so the enumeration's
    // numbering must match the table in SettingsOf.
    const bool typed = Write(ParamId(L"ArithmethicTyp"),
                             static_cast<EITCalculationArithmeticTyp>(m_settings.arithmeticIsScaled));
    // Logical and arithmetic leaves share the "Operation" parameter, so the default has to come
    // from the set that the leaf's form offers.
    const bool operation = Write(ParamId(L"Operation"), m_settings.isLogical ? eITCAND : eITCAddition);
    const bool selected = Write(m_ids.useSelectedImage, false);
    return base && typed && operation && selected;
}

bool CApp_Application_ImageTool_Calculation::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    bool created = true;
    if (m_settings.isConstant) {
        auto* constant = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
        CApp_FormViewSliderEdit::SInitInfo info{};
        info.editMin = info.sliderMin = 0;
        info.editMax = info.sliderMax = 100;
        // Logical operations take a whole number; arithmetic allows two decimals.
        info.decimals = m_settings.isLogical ? 0 : 2;
        info.step = 1;
        info.valueId = m_ids.constant;
        // The fixed 100 above is accompanied by the id of the limit that the validator keeps up to
        // date, 255 or 4095.
        info.upperLimitId = m_ids.maxConstant;
        info.enableId = enabled;
        info.helpKey = L"__CalculationConstant";
        constant->SetInitInfo(info);
        created = AddForm(constant);
    } else {
        auto* second = new CApp_FormView_SourceImage(&GetHelpTipMap());
        second->SetCaption(L"Second Source Image");
        second->Connect(m_ids.secondSourceImage, GetBaseIds().imageList, m_ids.useSelectedImage,
                        GetBaseIds().editAllowed);
        created = AddForm(second);
    }
    auto* operations =
        new CApp_FormView_ImageTool_Calulation_Operations(m_settings.isLogical, &GetHelpTipMap());
    operations->ObserveParameters(ParamId(L"Operation"), enabled);
    // AddToolForm is called before the earlier result is tested, so one failed form doesn't stop
    // the next from being added.
    created = AddToolForm(operations) && created;
    if (!m_settings.isLogical) {
        // Scaled arithmetic offers just the absolute value; unscaled arithmetic adds cutting at
        // the maximum and rescaling in a form of its own. Logical leaves get neither of these, nor
        // the output option below.
        if (m_settings.arithmeticIsScaled == 1) {
            auto* absolute = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
            CApp_FormViewCheckBox::SInitInfo info;
            info.valueId = ParamId(L"AbsoluteValue");
            info.enableId = enabled;
            info.groupText = L"Substraction Option";
            info.checkBoxHelpKey = L"__CalculationAbsoluteValue";
            absolute->SetInitInfo(info);
            created = AddForm(absolute) && created;
        } else {
            auto* options = new CApp_FormView_ImageTool_Calulation_RAWOptions(&GetHelpTipMap());
            options->ObserveParameters(ParamId(L"CutAtMaximum"), ParamId(L"AbsoluteValue"),
                                       ParamId(L"DoRescale"), enabled);
            created = AddToolForm(options) && created;
        }
        auto* output = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
        CApp_FormViewCheckBox::SInitInfo info;
        info.valueId = ParamId(L"UseHigherResolution");
        info.enableId = enabled;
        info.groupText = L"Output Option";
        info.checkBoxHelpKey = L"__Calculation12Bit";
        output->SetInitInfo(info);
        created = AddForm(output) && created;
    }
    // The preview and command forms come last for all leaves, and their outcome isn't part of the
    // returned result.
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
