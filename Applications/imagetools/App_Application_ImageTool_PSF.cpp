/*
 * Sets up the tool that makes a point spread function and fills in its optical parameters from the
 * source image on request. The Suggest button sets a flag; the validator sees it, clears it and
 * reads aperture, refractive index, pinhole and wavelengths from the image's acquisition settings.
 * Where the image is silent it asks the microscope's objectives, then the objective's name, and
 * for the pinhole a modal dialog. What stays unknown is listed in one closing message. The
 * application owns the parameter ids that join form and validator, and detaches the validator when
 * it is destroyed.
 */
#include "Applications/imagetools/App_Application_ImageTool_PSF.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "automation/hardware/ModelMicroscope.h"
#include "devices/logical/Objective.h"
#include "foundation/gui/ControlId.h"
#include "imagetools/framework/ImageAcquisitionParameters.h"
#include "numerics/ImageTool_PSF_Generator.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/texts/UnbrokenText.h"
#include "workspace/core/DialogMakers.h"

#include <QPushButton>
#include <cwchar>
#include <string>
#include <vector>

namespace T = CorrectionToolFormTemplates;

namespace {

constexpr UINT kSuggestBoxStyle = 0x841;
// The pinhole read from the image is in metres. The tool parameter holds whole nanometres and the
// dialog works in micrometres, hence two factors.
constexpr double kNanometresPerMetre = 1e9;
constexpr double kMicrometresPerMetre = 1e6;

const wchar_t* const kPSFTypes[] = {L"Confocal(single photon)", L"Confocal (two photon)",
                                    L"4 PI A (two photon)", L"4 PI C (single photon)",
                                    L"4 PI C (two photon)"};

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_PSF", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_PSF::SAppDescription>(treeId);
        });
    return true;
}();

CString Number(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

// Reads the number at the start of the text and ignores what follows, so "63x/1.40 OIL" gives 63.
// The fallback is returned when the text does not begin with a number, as when it is empty.
double ParseNumber(const std::wstring& text, double fallback) {
    double value = 0;
    return std::swscanf(text.c_str(), L"%lf", &value) == 1 ? value : fallback;
}

// The dialog the hook shows for its id, with the values of the request's record.
const bool kDialogRegistered = [] {
    CDialogMakers::Register(
        T::kPinholeDialog, [](const platform::DialogRequest& request) -> std::unique_ptr<QWidget> {
            auto dialog = std::make_unique<CApp_Dialog_Pinhole>();
            // The record holds text by control id. An item that is absent and one that cannot be
            // read as a number both take the fallback.
            const auto value = [&](UINT item, double fallback) {
                const auto found = request.record.find(item);
                return found == request.record.end() ? fallback : ParseNumber(found->second, fallback);
            };
            CLSubject& own = dialog->GetOwnSubject();
            own.SetValueByName(L"Pinhole", value(T::kPinholeEdit, 600.0));
            own.SetValueByName(L"ObjectiveMagnification", value(T::kMagnificationEdit, 100.0));
            own.SetValueByName(L"BeamExpander",
                               value(T::kExpanderEdit, CApp_Dialog_Pinhole::kDefaultBeamExpander));
            if (const auto name = request.record.find(T::kObjectiveName); name != request.record.end())
                own.SetValueByName(L"ObjectiveName", CString(name->second.c_str()));
            // No window need exist yet: the dialog stores the text and shows it when its controls
            // are set up.
            dialog->SetPinholeAiry(value(T::kPinholeAiry, 0.0));
            return dialog;
        });
    return true;
}();

// The objective's magnification and aperture from its name ("PL APO 63x/1.40 OIL"): the number before
// the first "x", and the first number after it.
void ReadObjectiveName(const CString& name, double& magnification, double& aperture, bool& apertureFound) {
    const std::wstring text = name.GetString();
    // In "PL APO 63x/1.40 OIL" the "x" is at index 9 and the last blank before it at 6, so parsing
    // starts at 7 and gives 63. The first digit after the "x" is at 11 and gives 1.4.
    const size_t x = text.find(L'x');
    // Without an "x", or with one as the first character, there is no number to read and all three
    // outputs keep their values.
    if (x == std::wstring::npos || x == 0)
        return;
    const size_t blank = text.rfind(L' ', x);
    const size_t start = blank == std::wstring::npos ? 0 : blank + 1;
    magnification = ParseNumber(text.substr(start), 0.0);
    const size_t digit = text.find_first_of(L"0123456789", x);
    // The magnification is already written at this point; an aperture known from a better source
    // is left as it is.
    if (digit == std::wstring::npos || apertureFound)
        return;
    aperture = ParseNumber(text.substr(digit), 0.0);
    apertureFound = true;
}

// The magnification of the tree's objective of that name, and its aperture when none is known yet. The
// tree's objectives, in the turret or not: a stand without a turret still names its lenses.
double MagnificationFromHardware(const CString& name, double& aperture, bool& apertureFound) {
    std::vector<CObjective*> objectives;
    CModelMicroscope::GetAllObjectives(objectives);
    for (const CObjective* objective : objectives) {
        // Names must match exactly, and the first match decides. Empty entries in the list are
        // skipped.
        if (!objective || objective->GetName() != name)
            continue;
        if (!apertureFound) {
            aperture = objective->GetNumericalAperture();
            apertureFound = true;
        }
        return objective->GetMagnification();
    }
    // Zero stands for "no such objective"; the caller tests for a value above zero before using
    // it.
    return 0.0;
}

// What the pinhole in the focus needs and the image does not tell, one line each after a blank line, with
// what the pinhole dialog offers in its place.
CString UnknownPinholeItems(double pinhole, double magnification, double nameMagnification,
                            double beamExpander) {
    // Zero or less counts as unknown for each of the three values. With no magnification but 63
    // read from the name, the line mentions the 63, so the operator knows where the number offered
    // in the dialog comes from.
    CString lines;
    if (pinhole <= 0)
        lines += L"\nPinhole Diameter";
    if (magnification <= 0)
        lines += nameMagnification > 0
                     ? Number(L"\nObjective Magnification (%g is read from the objective's name)",
                              nameMagnification)
                     : CString(L"\nObjective Magnification");
    if (beamExpander <= 0)
        lines += Number(L"\nBeam Expander factor (the default %g is offered)",
                        CApp_Dialog_Pinhole::kDefaultBeamExpander);
    return L"\n\nNot stored with the image:" + lines;
}

} // namespace

// Form.

CApp_FormView_ImageTool_PSF::CApp_FormView_ImageTool_PSF(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kPSF, helpTipMap) {
    // The parameters are added in the order in which CreateApplicationForms lists the ids to
    // observe, ending with the enabling flag; keep both lists in step.
    AddOwnParam(L"NA", 1.35);
    AddOwnParam(L"nRefractiveIndex", 1.45);
    AddOwnParam(L"LambdaExc", int32_t{488});
    AddOwnParam(L"LambdaDet", int32_t{800});
    m_pinholeId = AddOwnParam(L"Pinhole_Diameter", int32_t{0});
    m_suggestId = AddOwnParam(L"Suggest", false);
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_PSF::ObserveParameters(const std::vector<uint32_t>& ids) {
    AddObservedIDs(ids);
}

void CApp_FormView_ImageTool_PSF::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    struct SEdit {
        const wchar_t* name;
        UINT edit, spin, frame;
        double maximum, step;
        int decimals;
    };
    // Each row describes one number field with its spin button and label. The wavelengths have
    // step 1 and no decimals because their parameters are integers; aperture and index move in
    // hundredths.
    const SEdit edits[] = {
        {L"NA", T::kApertureEdit, T::kApertureSpin, T::kApertureLabel, 2, 0.01, 2},
        {L"LambdaExc", T::kExcitationEdit, T::kExcitationSpin, T::kExcitationLabel, 1100, 1, 0},
        {L"LambdaDet", T::kDetectionEdit, T::kDetectionSpin, T::kDetectionLabel, 1100, 1, 0},
        {L"nRefractiveIndex", T::kIndexEdit, T::kIndexSpin, T::kIndexLabel, 2, 0.01, 2}};
    for (const SEdit& edit : edits) {
        CITDlgEx_AutoElement_List::SNumEditDesc desc;
        desc.name = edit.name;
        desc.editId = edit.edit;
        desc.spinId = edit.spin;
        desc.max1 = desc.max2 = edit.maximum;
        desc.rangeCheck = true;
        desc.step = edit.step;
        desc.decimals = edit.decimals;
        GetAutoElementList()->AddPlainControledEdit(desc, edit.frame, group);
    }
    for (UINT item : {T::kSettingsGroup, T::kImmersionGroup, T::kPinholeLabel, T::kPinholeValue})
        Exchanger().AddToElementGroup(group, item);
    // The button joins the same group as the fields, so one group state governs them together.
    Exchanger().AddButton(T::kSuggest, group);
    // Label, field and spin button of a value share one help key, so the help is the same wherever
    // the pointer rests.
    const std::pair<UINT, const wchar_t*> kHelpKeys[] = {
        {T::kApertureLabel, L"__PSFNumericalAperture"},   {T::kApertureEdit, L"__PSFNumericalAperture"},
        {T::kApertureSpin, L"__PSFNumericalAperture"},    {T::kDetectionLabel, L"__PSFDetWavelength"},
        {T::kDetectionEdit, L"__PSFDetWavelength"},       {T::kDetectionSpin, L"__PSFDetWavelength"},
        {T::kExcitationLabel, L"__PSFExcWavelength"},     {T::kExcitationEdit, L"__PSFExcWavelength"},
        {T::kExcitationSpin, L"__PSFExcWavelength"},      {T::kPinholeLabel, L"__PSFPinholeDiameterFocus"},
        {T::kPinholeValue, L"__PSFPinholeDiameterFocus"}, {T::kSuggest, L"__PSFSuggestParam"},
        {T::kImmersionGroup, L"__PSFRefractiveIndex"}};
    for (const auto& [item, key] : kHelpKeys)
        SetControlValue(item, key);
}

void CApp_FormView_ImageTool_PSF::UpdateControlStates() {
    int32_t nanometres = 0;
    GetOwnSubject().GetValue(m_pinholeId, nanometres);
    // The parameter is in nanometres and the display in micrometres: 1234 appears as 1.234. Three
    // decimals show each nanometre, and dividing by 1000.0 avoids integer division.
    AppFormTemplates::SetItemText(*ItemWindow(), T::kPinholeValue, Number(L"%.3f", nanometres / 1000.0));
    UpdateGroupState();
}

void CApp_FormView_ImageTool_PSF::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    // The form calculates nothing itself. It raises the flag, and the validator does the work at
    // its next check.
    if (id == int32_t(T::kSuggest))
        Command(m_suggestId, true);
}

// Pinhole dialog.

CApp_Dialog_Pinhole::CApp_Dialog_Pinhole() : CApp_Dialog(T::kPinholeDialog) {
    SIZE size{0, 0};
    // The template creates the controls and fills in the size, so it must run before the resize
    // and before the buttons are looked up below.
    T::Build(T::kPinholeDialog, *this, size);
    resize(size.cx, size.cy);
    setWindowTitle(QStringLiteral("Calculate Pinhole Diameter in Focus:"));
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"Pinhole", 600.0);
    own.AddParamTyped(L"PinholeInFocus", 0.0);
    own.AddParamTyped(L"ObjectiveMagnification", 100.0);
    own.AddParamTyped(L"ObjectiveName", CString());
    own.AddParamTyped(L"BeamExpander", kDefaultBeamExpander);
    // The button ends the dialog with IDOK, the result the validator compares against before it
    // uses the values.
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(*this, T::kOk)))
        QObject::connect(ok, &QPushButton::clicked, this, [this] { done(IDOK); });
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(*this, T::kCancel)))
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

// The result has the unit of the pinhole passed in: 600 micrometres with a beam expander of 3 and
// a magnification of 100 give 600 / 300 = 2 micrometres. A product of zero gives 0 instead of a
// division by zero, and callers treat that as no pinhole.
double CApp_Dialog_Pinhole::PinholeInFocus(double pinhole, double beamExpander, double magnification) {
    const double product = beamExpander * magnification;
    return product == 0 ? 0.0 : pinhole / product;
}

void CApp_Dialog_Pinhole::SetPinholeAiry(double airy) {
    // The text is kept because the dialog's maker calls this before the window exists;
    // UpdateControls puts it on screen later.
    m_airyText = Number(L"%0.2f", airy);
    if (IsWindowCreated())
        AppFormTemplates::SetItemText(*this, T::kPinholeAiry, m_airyText);
}

void CApp_Dialog_Pinhole::UpdateControls() {
    CApp_Dialog::UpdateControls();
    const int group = Exchanger().CreateElementGroup(-1);
    AppFormTemplates::SetItemText(*this, T::kPinholeAiry, m_airyText);
    struct SEdit {
        const wchar_t* name;
        UINT edit, spin;
        double step;
        int decimals;
    };
    const SEdit edits[] = {{L"Pinhole", T::kPinholeEdit, T::kPinholeSpin, 0.01, 2},
                           {L"ObjectiveMagnification", T::kMagnificationEdit, T::kMagnificationSpin, 1, 0},
                           {L"BeamExpander", T::kExpanderEdit, T::kExpanderSpin, 1, 0}};
    for (const SEdit& edit : edits) {
        CITDlgEx_AutoElement_List::SNumEditDesc desc;
        desc.name = edit.name;
        desc.editId = edit.edit;
        desc.spinId = edit.spin;
        desc.step = edit.step;
        desc.decimals = edit.decimals;
        GetAutoElementList()->AddPlainControledEdit(desc, 0, group);
    }
}

void CApp_Dialog_Pinhole::UpdateControlStates() {
    CLSubject& own = GetOwnSubject();
    CString name;
    own.GetValueByName(L"ObjectiveName", name);
    AppFormTemplates::SetItemText(*this, T::kObjectiveName, name);
    // These starting values count only if a parameter cannot be read.
    double pinhole = 1.0, magnification = 40.0, beamExpander = kDefaultBeamExpander;
    own.GetValueByName(L"Pinhole", pinhole);
    own.GetValueByName(L"ObjectiveMagnification", magnification);
    own.GetValueByName(L"BeamExpander", beamExpander);
    // The pinhole in the focus is derived from the three editable values and recalculated at each
    // update of the control states, so a value written to PinholeInFocus from elsewhere is
    // overwritten here.
    const double inFocus = PinholeInFocus(pinhole, beamExpander, magnification);
    own.SetValueByName(L"PinholeInFocus", inFocus);
    AppFormTemplates::SetItemText(*this, T::kPinholeInFocus, Number(L"%.3f", inFocus));
    GetOwnChangeManager().Update();
}

// Validator.

void CApp_Application_ImageTool_PSF::CValidator::Configure(const SIds& ids) {
    // Check does nothing until this has run, so the ids must be complete when they are passed in.
    m_ids = ids;
    m_configured = true;
    CountChange();
}

void CApp_Application_ImageTool_PSF::CValidator::Check() {
    CLSubject* subject = GetSubject();
    CString source;
    bool suggest = false;
    // The flag acts as a command: Check runs on other occasions too and returns here unless the
    // button was pressed. The null test has to come before the reads through the subject.
    if (!m_configured || !subject || !subject->GetValue(m_ids.source, source) ||
        !subject->GetValue(m_ids.suggest, suggest) || !suggest)
        return;
    // Cleared first: the boxes and the dialog of the suggestion must not ask again.
    subject->SetValue(m_ids.suggest, false);
    Suggest(*subject, ITChannelLists::FindSourceImage(source));
}

// Each value is handled by itself: if found it is written at once, if not it adds a line to the
// closing message, and the parameter normally keeps what the operator entered. A partial
// suggestion is therefore a regular outcome. Only the pinhole step may stop to ask the operator.
void CApp_Application_ImageTool_PSF::CValidator::Suggest(CLSubject& subject,
                                                         const CNDMultiDimImage* image) const {
    // Each item the box lists says why it is missing: the person types it into the form instead.
    CString missing;
    const CImageAcquisitionParameters settings(image);
    double aperture = 0, index = 0, beamExpander = 0, pinhole = 0, airy = 0;
    CString objective;
    bool apertureFound = settings.GetNumericalAperture(aperture);
    settings.GetObjective(objective);

    // The aperture is sought in three places by rank: the image's settings, the objective of that
    // name in the hardware tree, then the text of the name. The shared found flag keeps a later
    // source from replacing an earlier one.
    double magnification =
        objective.IsEmpty() ? 0.0 : MagnificationFromHardware(objective, aperture, apertureFound);
    double nameMagnification = 0;
    // The number from the name goes into its own variable because it is merely offered in the
    // dialog. The direct calculation below needs a magnification from the hardware, so a lens
    // known just by name leads to the dialog.
    if (magnification <= 0 && !objective.IsEmpty())
        ReadObjectiveName(objective, nameMagnification, aperture, apertureFound);
    using Generator = CImageTool_PSF_Generator;
    // A known aperture outside the generator's range takes the first branch, so it is reported
    // with its value and not written. With the limits the message names, 0.75 would be refused and
    // 1.40 accepted.
    if (apertureFound && (aperture < Generator::kLowestAperture || aperture > Generator::kHighestAperture))
        // Suggested, it would only be refused when the PSF is made.
        missing += Number(L"Numerical Aperture: the objective's %.2f cannot be modelled, only ", aperture) +
                   platform::KeptOnOneLine(L"0.9 <= NA <= 1.9").c_str() + L"\n";
    else if (apertureFound)
        subject.SetValue(m_ids.aperture, aperture);
    else
        missing += L"Numerical Aperture: neither the image nor its objective's name gives one\n";
    if (settings.GetRefractionIndex(index))
        subject.SetValue(m_ids.refractiveIndex, index);
    else
        missing += L"Refraction Index: the image stores none for Refractive Index (n)\n";
    // Missing values become 0, so the single test for "above zero" below covers both an absent
    // entry and a stored zero.
    if (!settings.GetBeamExpander(beamExpander))
        beamExpander = 0;
    if (!settings.GetPinhole(pinhole))
        pinhole = 0;

    if (pinhole > 0 && magnification > 0 && beamExpander > 0) {
        // A pinhole of 0.0006 m with expander 3 and magnification 100 gives 0.000002 m, about 2000
        // nm. The cast drops any fraction of a nanometre.
        subject.SetValue(m_ids.pinhole,
                         int32_t(pinhole / (beamExpander * magnification) * kNanometresPerMetre));
    } else {
        // At least one of the three factors is unknown here. The message names which, before the
        // dialog asks for them.
        const CString unknown = UnknownPinholeItems(pinhole, magnification, nameMagnification, beamExpander);
        platform::ShowMessageBox(
            ((pinhole > 0 ? L"The image does not contain all necessary information to suggest the parameters."
                          : L"The image was probably acquired by an older Quorvel Version.\r\n"
                            L"It does not contain all necessary information to suggest the parameter") +
             unknown)
                .GetString(),
            L"", kSuggestBoxStyle);
        if (!settings.GetPinholeAiry(airy))
            airy = 0;
        // The record is keyed by the dialog's control ids. Items left out take the fallbacks of
        // the registered maker, such as 600 for the pinhole, so just known values are added below.
        platform::DialogRecord record{{T::kPinholeAiry, Number(L"%0.2f", airy).GetString()},
                                      {T::kObjectiveName, objective.GetString()}};
        // Without a stored factor the dialog offers its default rather than a 0 that gives no pinhole.
        if (beamExpander > 0)
            record[T::kExpanderEdit] = Number(L"%g", beamExpander).GetString();
        // Converted from metres to the dialog's micrometres: 0.0006 becomes "600.00".
        if (pinhole > 0)
            record[T::kPinholeEdit] = Number(L"%.2f", pinhole * kMicrometresPerMetre).GetString();
        if (nameMagnification > 0)
            record[T::kMagnificationEdit] = Number(L"%g", nameMagnification).GetString();
        // Stays 0 when the dialog is cancelled, which leads to the same message as an unusable
        // result.
        int32_t inFocus = 0;
        // The record works in both directions: it fills the dialog and afterwards holds the values
        // it ended with.
        if (platform::DoModalDialog(T::kPinholeDialog, record) == IDOK) {
            // From the values the dialog ended with: its display rounds to the nanometre.
            const auto value = [&record](UINT item) { return ParseNumber(record[item], 0.0); };
            // The dialog's values are in micrometres, so 1000 converts to nanometres: 600 / (3 *
            // 100) * 1000 = 2000. An item that is empty or unreadable counts as 0; as a divisor it
            // gives a pinhole of 0 through the guard in PinholeInFocus.
            inFocus =
                int32_t(CApp_Dialog_Pinhole::PinholeInFocus(value(T::kPinholeEdit), value(T::kExpanderEdit),
                                                            value(T::kMagnificationEdit)) *
                        1000);
        }
        // A result below one nanometre is cut to 0 and counts as none, so the parameter is not
        // overwritten with it.
        if (inFocus > 0)
            subject.SetValue(m_ids.pinhole, inFocus);
        else
            missing += L"Pinhole Diameter: the pinhole dialog gave none\n";
    }

    int32_t line = 0;
    double intensity = 0;
    // A line counts as found only with a wavelength above zero; a successful read that returns 0
    // is treated like a missing line.
    const bool lineFound = settings.GetLaserLine(1, line, intensity) && line > 0;
    int32_t excitation = line;
    // Without a laser line the excitation now in the form serves as the threshold, so a detection
    // wavelength can still be suggested.
    if (!lineFound)
        subject.GetValue(m_ids.excitation, excitation);
    // The dye's light is detected above the light that excites it: the first band that lies above it.
    int32_t detection = 0;
    // Bands are numbered from 1 up to and including the channel count, and the loop ends at the
    // first hit.
    for (int32_t band = 1; band <= settings.GetChannelCount() && detection <= 0; ++band) {
        double begin = 0, end = 0;
        // The expression is the middle of the band rounded to a whole number, halves upwards: 500
        // to 551 gives 1052 / 2 = 526. With excitation 488 a band from 400 to 450 (425) is passed
        // over and one from 500 to 550 gives 525. A middle equal to the excitation does not
        // qualify.
        if (settings.GetChannelBand(band, begin, end) && int32_t((begin + end + 1) * 0.5) > excitation)
            detection = int32_t((begin + end + 1) * 0.5);
    }
    if (detection > 0)
        subject.SetValue(m_ids.detection, detection);
    else
        missing += L"Det. Wavelength: the image stores no detection band above the excitation\n";
    // Only a line from the image is written; the threshold borrowed from the form is already
    // there.
    if (lineFound)
        subject.SetValue(m_ids.excitation, line);
    else
        missing += L"Exc. Wavelength: the image stores no laser line that was lit";
    // One box for all gaps, and none at all when each value was found.
    if (!missing.IsEmpty())
        platform::ShowMessageBox((L"Can't suggest :\n\n" + missing).GetString(), L"", kSuggestBoxStyle);
}

// Application.

CApp_Application* CApp_Application_ImageTool_PSF::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_PSF(*this);
}

CApp_Application_ImageTool_PSF::CApp_Application_ImageTool_PSF(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    // The flag belongs to the application itself, so its id is known here; the other ids are
    // looked up by name in SetupToolParameters.
    m_ids.suggest = GetOwnSubject().AddParamTyped(L"Suggest", false);
}

CApp_Application_ImageTool_PSF::~CApp_Application_ImageTool_PSF() {
    // The base class's validator holds a plain pointer to the member validator. Members are
    // destroyed before the base class, so the pointer has to be withdrawn here or it would dangle.
    GetParamValidator().SetSubValidator(nullptr);
}

bool CApp_Application_ImageTool_PSF::SetupToolParameters() {
    m_ids.source = ParamId(L"Source_Image");
    m_ids.aperture = ParamId(L"NA");
    m_ids.refractiveIndex = ParamId(L"nRefractiveIndex");
    m_ids.excitation = ParamId(L"LambdaExc");
    m_ids.detection = ParamId(L"LambdaDet");
    m_ids.pinhole = ParamId(L"Pinhole_Diameter");
    m_ids.psfType = ParamId(L"TypeOfPSF");
    GetParamValidator().AddImageRule(m_ids.source, true);
    BindSourceImage(m_ids.source);
    // Configured before it is attached, so the validator has its ids when the first check reaches
    // it.
    m_toolValidator.Configure(m_ids);
    GetParamValidator().SetSubValidator(&m_toolValidator);
    return m_ids.source && m_ids.aperture && m_ids.pinhole && m_ids.psfType;
}

bool CApp_Application_ImageTool_PSF::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // The flag is cleared with the defaults, so a reset does not leave a suggestion pending.
    return Write(m_ids.suggest, false) && base;
}

bool CApp_Application_ImageTool_PSF::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    auto* kinds = new CApp_FormViewComboBox_Predefined(false, &GetHelpTipMap());
    CApp_FormViewComboBox_Predefined::SInitInfo info;
    info.valueId = m_ids.psfType;
    info.enableId = enabled;
    info.labelHelpKey = L"__PSFTypeOfPSF";
    for (const wchar_t* kind : kPSFTypes)
        info.entries.push_back(kind);
    kinds->SetInitInfo(info);
    bool created = AddForm(kinds);

    m_form = new CApp_FormView_ImageTool_PSF(&GetHelpTipMap());
    // Same order as the parameters in the form's constructor: aperture, index, excitation,
    // detection, pinhole, suggest flag, enabling flag.
    m_form->ObserveParameters({m_ids.aperture, m_ids.refractiveIndex, m_ids.excitation, m_ids.detection,
                               m_ids.pinhole, m_ids.suggest, enabled});
    // The form is added first and the earlier result joined afterwards, so a failed combo box does
    // not keep this form from appearing.
    created = AddToolForm(m_form) && created;
    AddPreviewForms(false);
    AddResetApplyForm();
    return created;
}
