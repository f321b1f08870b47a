/*
 * Turns the parameters of an image-tool run into macro lines, appended to the caller's list in the
 * order they are to be replayed: a reset line for some tools, one assignment for each simple
 * value, the lines for nested settings, then "Do". CreateImageToolMacroLines drives this and picks
 * the nested part by tool id. Simple values get their text from GetParameterMacroText, which
 * writes an enumeration by name from tables indexed by its numeric value. A helper that returns
 * false stops the recording at once, and the lines already appended stay in the list.
 */
#include "automation/imagetool/ImageToolMacroLines.h"

#include "commands/core/MacroText.h"
#include "foundation/LParam.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"

#include <cwchar>
#include <initializer_list>
#include <span>
#include <typeindex>

namespace {

// Only the tools that need a reset line or lines for nested settings are named here; other ids
// reach the default branches below.
enum EToolId : int32_t {
    kGammaCorrection = 42001,
    kLinearFiltering = 42002,
    kSeparation = 42007,
    kChannelCrossTalk = 42009,
    kBrightnessAndContrast = 42012,
    kMerging = 42014,
};

// The names of an enumeration's values from 0 on, and the name of any other value.
struct SEnumNames {
    std::span<const wchar_t* const> names;
    const wchar_t* fallback;
};

// In this and the following tables the position is the numeric value, so a name inserted in the
// middle renames every value after it. In kOperation, for example, 2 is written as
// eITCMultiplication.
constexpr const wchar_t* kArithmetic[] = {L"eITCRAW_Arithmetic", L"eITCScale_Arithmetic"};
constexpr const wchar_t* kOperation[] = {L"eITCAddition", L"eITCSubtraction", L"eITCMultiplication",
                                         L"eITCDivision", L"eITCMaximum",     L"eITCMinimum",
                                         L"eITCAverage",  L"eITCAND",         L"eITCOR",
                                         L"eITCXOR"};
constexpr const wchar_t* kFilter[] = {L"eITCSmoothFilter", L"eITCSharpFilter", L"eITCHighPassFilter"};
constexpr const wchar_t* kProjection[] = {L"eITCMaxProjection", L"eITCAverageProjection",
                                          L"eITCTransparentProjection", L"eITCSFP_LightProjection",
                                          L"eITCSFP_RadiationProjection"};
// Two enumeration types index this table, EITDegreeOfFreedom in EnumMacroText and
// EITCOMDegreeOfFreedom in DegreeOfFreedomName, so its order has to suit both.
constexpr const wchar_t* kDegreeOfFreedom[] = {
    L"eITCVoid",       L"eITCX",          L"eITCY",          L"eITCZ",         L"eITCTime",
    L"eITCChannel",    L"eITCLambda",     L"eITCXWide",      L"eITCYWide",     L"eITCZWide",
    L"eITCUser1",      L"eITCUser2",      L"eITCUser3",      L"eITCAnimation", L"eITCGraylevel",
    L"eITCGraylevel1", L"eITCGraylevel2", L"eITCGraylevel3", L"eITCFrequency"};
constexpr const wchar_t* kRotation[] = {L"eITCRotateFullTurn", L"eITCRotateHalfTurn", L"eITCRotateQuaterTurn",
                                        L"eITCRotateFreeAngle"};
constexpr const wchar_t* kBitConverter[] = {L"eITC__8_Bit", L"eITC_12_Bit", L"eITC_16_Bit", L"eITC_24_Bit",
                                            L"eITC_32_Bit"};
constexpr const wchar_t* kInterpolation[] = {L"eITCLinear1", L"eITCLinear2", L"eITCQuadratic", L"eITCCubic"};
constexpr const wchar_t* kAnalysis[] = {L"e_ITCMeanSpectralTracesIdentification",
                                        L"e_ITCBoundarySpectralTracesIdentification",
                                        L"e_ITCManualMatrixInput"};
constexpr const wchar_t* kTopoMethod[] = {L"eMaximumIntensity", L"eCenterOfMass"};
constexpr const wchar_t* kWavelet[] = {
    L"eITBattleLemarie", L"eITBurtAdelson",  L"eITCoiflet_2",        L"eITCoiflet_4",     L"eITCoiflet_6",
    L"eITDaubechies_4",  L"eITDaubechies_6", L"eITDaubechies_8",     L"eITDaubechies_10", L"eITDaubechies_12",
    L"eITDaubechies_20", L"eITHaar",         L"eITPseudocoiflet_4_4"};

// An enumeration's name text, when the value is of that enumeration.
template <typename E>
bool AppendEnumText(const CLParam& parameter, const SEnumNames& names, CString& text, bool& known) {
    E value{};
    // A false return means only that the type did not match. A value outside the names still
    // returns true, with the fallback as text and known left false.
    if (!parameter.GetValue(value))
        return false;
    const int32_t index = int32_t(value);
    // The sign is tested before the cast, because a negative index would turn into a huge size_t.
    // With the ten names of kOperation, 9 gives eITCXOR, while 10 gives the fallback and known =
    // false.
    known = index >= 0 && size_t(index) < names.names.size();
    text = known ? names.names[size_t(index)] : names.fallback;
    return true;
}

// Tries the enumerations one after another. The || chain stops at the first type that matches, so
// text and known come from that one alone; with no match isEnum is false and text is untouched.
bool EnumMacroText(const CLParam& parameter, CString& text, bool& isEnum) {
    bool known = false;
    isEnum =
        AppendEnumText<EITCalculationArithmeticTyp>(parameter, {kArithmetic, L"eITCAddition"}, text, known) ||
        AppendEnumText<EITCalculationOperationTyp>(parameter, {kOperation, L"eITCAddition"}, text, known) ||
        AppendEnumText<EITLinearFilteringFilterTyp>(parameter, {kFilter, L"eITCSmoothFilter"}, text, known) ||
        AppendEnumText<EITProjectionTyp>(parameter, {kProjection, L"eITCMaxProjection"}, text, known) ||
        AppendEnumText<EITDegreeOfFreedom>(parameter, {kDegreeOfFreedom, L"eITCZ"}, text, known) ||
        AppendEnumText<EITRotationOptionTyp>(parameter, {kRotation, L"eITCRotateFullTurn"}, text, known) ||
        AppendEnumText<EITBitConverterOptionTyp>(parameter, {kBitConverter, L"eITC__8_Bit"}, text, known) ||
        AppendEnumText<EITAmplitudeFittingInterpolationTyp>(parameter, {kInterpolation, L"eITCLinear1"}, text,
                                                            known) ||
        AppendEnumText<ECIASAnalysisType>(parameter, {kAnalysis, L"e_MeanSpectralTracesIdentification"}, text,
                                          known) ||
        AppendEnumText<EITTopoMethod>(parameter, {kTopoMethod, L"eCenterOfMass"}, text, known) ||
        AppendEnumText<EITWaveletDenoisingFilterTyp>(parameter, {kWavelet, L"eITBattleLemarie"}, text, known);
    return known;
}

// Writes six decimals, so 1.5 becomes "1.500000" and anything smaller than half a millionth
// becomes zero.
CString Number(double value) {
    CString text;
    text.Format(L"%lf", value);
    return text;
}

// The arguments go on to a printf-style Format, so each must fit its placeholder: a CString is
// passed as GetString(), never as the object. Pointers taken from temporaries in the call stay
// valid until the full statement ends, which is after the text has been built.
CString Line(const wchar_t* format, auto... args) {
    CString line;
    line.Format(format, args...);
    return line;
}

const wchar_t* BoolText(bool value) {
    return value ? L"TRUE" : L"FALSE";
}

// For these ids CreateImageToolMacroLines returns false before it appends anything. The ranges
// leave out 42023, which is handled like any other tool.
bool IsRecordedOnlyAsPlainValues(int32_t toolId) {
    return toolId == 42008 || (toolId >= 42015 && toolId <= 42022) || (toolId >= 42024 && toolId <= 42028);
}

// A null result means that the tool gets no reset line, which is the case for linear filtering and
// channel crosstalk among others.
const wchar_t* ResetLine(int32_t toolId) {
    switch (toolId) {
    case kGammaCorrection:
    case kBrightnessAndContrast:
        return L"ResetChannels";
    case kSeparation:
        return L"ResetSelection";
    case kMerging:
        return L"ResetSetting";
    default:
        return nullptr;
    }
}

// Walks the parameters by index until GetParam returns null, which is the only successful way out.
// A single value without macro text fails the whole run.
bool AppendPlainLines(const CImageToolOperationParameter& parameters, std::vector<CString>& lines) {
    for (int32_t i = 0;; ++i) {
        const CLParam* parameter = parameters.GetParam(i);
        if (!parameter)
            return true;
        const std::type_info* type = parameter->GetValueType();
        // Skipped before the conversion, since GetParameterMacroText returns false for a parameter
        // without a type or with a vector value, and that would reject the run. Nested sets are
        // left to AppendStructuredLines.
        if (parameter->GetName() == L"ImageTool_OutputFileName" || !type || *type == typeid(CLSubject) ||
            *type == typeid(std::vector<uint32_t>))
            continue;
        CString text;
        if (!GetParameterMacroText(*parameter, text))
            return false;
        // Empty text marks a value with no line of its own, such as the crosstalk matrix. An empty
        // string value still gets its line, because its text holds the two quotes.
        if (!text.IsEmpty())
            lines.push_back(Line(L"%s = %s", parameter->GetName().GetString(), text.GetString()));
    }
}

// Parameter names count channels from 0 and macro lines from 1: Channel_0 is written as
// "SetChannel 1 , ...". A channel that is absent or has no macro text is passed over without
// failing the run.
bool AppendGammaLines(const CLSubject& parameters, std::vector<CString>& lines) {
    CLSubject channels;
    if (!parameters.GetValueByName(L"Channels", channels))
        return false;
    // Channels from 20 on are not recorded.
    for (int32_t channel = 0; channel < 20; ++channel) {
        const CLParam* entry = channels.FindParamByName(Line(L"Channel_%d", channel));
        CString text;
        if (entry && GetParameterMacroText(*entry, text))
            lines.push_back(Line(L"SetChannel %d , %s", channel + 1, text.GetString()));
    }
    return true;
}

bool AppendFilterLines(const CLSubject& parameters, std::vector<CString>& lines) {
    std::vector<uint32_t> kinds;
    if (!parameters.GetValueByName(L"FilterDimDOFs", kinds))
        return false;
    // All three directions are written, the unused ones as false, so the lines don't depend on
    // earlier settings. The kinds X and Z give true, false, true; any other kind than X, Y or Z
    // fails the run before a line is added.
    const wchar_t* texts[3] = {L"false", L"false", L"false"};
    for (const uint32_t kind : kinds) {
        if (kind == NDKind::X)
            texts[0] = L"true";
        else if (kind == NDKind::Y)
            texts[1] = L"true";
        else if (kind == NDKind::Z)
            texts[2] = L"true";
        else
            return false;
    }
    const wchar_t* names[3] = {L"DoXDirectionFiltering", L"DoYDirectionFiltering", L"DoZDirectionFiltering"};
    for (int i = 0; i < 3; ++i)
        lines.push_back(Line(L"%s = %s", names[i], texts[i]));
    return true;
}

// The table is indexed without a range check, so the converted value has to lie within its
// nineteen names, 0 to 18.
const wchar_t* DegreeOfFreedomName(uint32_t kind) {
    EITCOMDegreeOfFreedom value = eITCVoid;
    ConvertToCOMDegreeOfFreedom(kind, value);
    return kDegreeOfFreedom[size_t(value)];
}

// Writes a line only for channels that are switched on; a channel that is off leaves no trace in
// the macro. An entry named "2" holding true becomes "SelectChannel 3 , True".
bool AppendChannelSelectionLines(const CLSubject& selection, std::vector<CString>& lines) {
    for (int32_t i = 0; i < selection.GetParamCount(); ++i) {
        const CLParam* entry = selection.GetParam(i);
        int channel = 0;
        // An entry whose name does not begin with a number is no channel and is ignored, whereas a
        // negative number or a value that is not a bool fails the run.
        if (std::swscanf(entry->GetName().GetString(), L"%d", &channel) != 1)
            continue;
        bool on = false;
        if (channel < 0 || !entry->GetValue(on))
            return false;
        if (on)
            lines.push_back(Line(L"SelectChannel %d , True", channel + 1));
    }
    return true;
}

bool AppendSeparationLines(const CLSubject& parameters, std::vector<CString>& lines) {
    CLSubject dimensions;
    if (!parameters.GetValueByName(L"Dimensions", dimensions))
        return false;
    for (int32_t i = 0; i < dimensions.GetParamCount(); ++i) {
        const CLParam* entry = dimensions.GetParam(i);
        const uint32_t kind = CNDDegreeOfFreedom::FromCode(entry->GetName());
        CLSubject settings;
        if (kind == NDKind::Undefined || !entry->GetValue(settings))
            return false;
        // The channel dimension holds one switch per channel, not a range, so it expands into
        // several SelectChannel lines; every other dimension gives one SelectDim line.
        if (kind == NDKind::Channel) {
            if (!AppendChannelSelectionLines(settings, lines))
                return false;
            continue;
        }
        int start = 0, end = 0, step = 0;
        GetStartEndStep(settings, start, end, step);
        lines.push_back(Line(L"SelectDim %s , %d , %d , %d", DegreeOfFreedomName(kind), start, end, step));
    }
    return true;
}

bool AppendMatrixLines(const CLSubject& parameters, std::vector<CString>& lines) {
    CChannelCrossTalkManipulationMatrix matrix(100, 100);
    if (!parameters.GetValueByName(L"Matrix", matrix))
        return false;
    // The lookup's result is not tested: the start value serves as the default, so parameters
    // without a TracingMethod are treated as manual input. With another method no matrix elements
    // are written, but the Matrix parameter must be present all the same.
    ECIASAnalysisType method = e_ITCManualMatrixInput;
    parameters.GetValueByName(L"TracingMethod", method);
    if (method != e_ITCManualMatrixInput)
        return true;
    // Rows and columns count from 1, and only the 4 by 4 corner of the matrix is written, as
    // sixteen lines from M11 to M44.
    for (int32_t row = 1; row <= 4; ++row) {
        for (int32_t column = 1; column <= 4; ++column)
            lines.push_back(Line(L"M%d%d = %s", row, column, Number(matrix.Get(row, column)).GetString()));
    }
    return true;
}

bool AppendBrightnessLines(const CLSubject& parameters, std::vector<CString>& lines) {
    CLSubject channels;
    if (!parameters.GetValueByName(L"Channels", channels))
        return false;
    // The count of entries bounds the channel numbers looked at.
    for (int32_t channel = 0; channel < channels.GetParamCount(); ++channel) {
        CLSubject entry;
        double brightness = 0, contrast = 0;
        bool linear = false;
        // A channel is written only when all three of its values are found; otherwise it is left
        // out and the loop goes on. Values 0.5, 2 and true for Channel_0 give "SetChannel 1 ,
        // 0.500000, 2.000000, TRUE".
        if (channels.GetValueByName(Line(L"Channel_%d", channel), entry) &&
            entry.GetValueByName(L"Brightness", brightness) && entry.GetValueByName(L"Contrast", contrast) &&
            entry.GetValueByName(L"IsLinearModel", linear))
            lines.push_back(Line(L"SetChannel %d , %s, %s, %s", channel + 1, Number(brightness).GetString(),
                                 Number(contrast).GetString(), BoolText(linear)));
    }
    return true;
}

bool AppendMergingLines(const CLSubject& parameters, std::vector<CString>& lines) {
    CLSubject dimensions;
    if (!parameters.GetValueByName(L"Dimensions", dimensions))
        return false;
    for (int32_t i = 0; i < dimensions.GetParamCount(); ++i) {
        const CLParam* entry = dimensions.GetParam(i);
        CLSubject settings;
        if (!entry->GetValue(settings))
            return false;
        // The lookups below are not tested, so these zeros stand in for settings that are missing.
        double start1 = 0, length1 = 0, start2 = 0, length2 = 0;
        int elements = 0;
        settings.GetValueByName(L"Start1", start1);
        settings.GetValueByName(L"Length1", length1);
        settings.GetValueByName(L"Start2", start2);
        settings.GetValueByName(L"Length2", length2);
        settings.GetValueByName(L"ResultElements", elements);
        const uint32_t kind = CNDDegreeOfFreedom::FromCode(entry->GetName());
        // For channels the two starts alone are written, cut to whole numbers; lengths and element
        // count do not appear in the line.
        if (kind == NDKind::Channel)
            lines.push_back(Line(L"SetChannelDim %d, %d", int(start1), int(start2)));
        else
            lines.push_back(Line(L"SetDim %s, %s, %s, %s, %s, %d", DegreeOfFreedomName(kind),
                                 Number(start1).GetString(), Number(length1).GetString(),
                                 Number(start2).GetString(), Number(length2).GetString(), elements));
    }
    return true;
}

// Tools without a case succeed here with nothing added, since their plain lines are the whole
// setting.
bool AppendStructuredLines(const CImageToolOperationParameter& parameters, std::vector<CString>& lines) {
    switch (parameters.GetToolId()) {
    case kGammaCorrection:
        return AppendGammaLines(parameters, lines);
    case kLinearFiltering:
        return AppendFilterLines(parameters, lines);
    case kSeparation:
        return AppendSeparationLines(parameters, lines);
    case kChannelCrossTalk:
        return AppendMatrixLines(parameters, lines);
    case kBrightnessAndContrast:
        return AppendBrightnessLines(parameters, lines);
    case kMerging:
        return AppendMergingLines(parameters, lines);
    default:
        return true;
    }
}

} // namespace

// Tries bool, int, double and text in turn and takes the first type the parameter yields. True
// with empty text means that the value is valid but written elsewhere or not at all, so callers
// have to test for both.
bool GetParameterMacroText(const CLParam& parameter, CString& text) {
    text.Empty();
    const std::type_info* type = parameter.GetValueType();
    if (!type)
        return false;
    bool flag = false;
    int integer = 0;
    double real = 0;
    CString value;
    if (parameter.GetValue(flag)) {
        text = BoolText(flag);
    } else if (parameter.GetValue(integer)) {
        text.Format(L"%d", integer);
    } else if (parameter.GetValue(real)) {
        text = Number(real);
    } else if (parameter.GetValue(value)) {
        text.Format(L"\"%s\"", QuoteMacroText(value).GetString());
    } else if (*type == typeid(CLSubject) || *type == typeid(CChannelCrossTalkManipulationMatrix)) {
        return true;
    } else {
        bool isEnum = false;
        const bool known = EnumMacroText(parameter, text, isEnum);
        // An enumeration value outside its table leaves the fallback name in text but returns
        // false, which makes AppendPlainLines give up the run.
        return isEnum && known;
    }
    return true;
}

bool CreateImageToolMacroLines(const CImageToolOperationParameter& parameters, std::vector<CString>& lines) {
    const int32_t toolId = parameters.GetToolId();
    if (IsRecordedOnlyAsPlainValues(toolId))
        return false;
    // Macro lines take effect in order, so the reset has to precede the settings and "Do" has to
    // follow them all.
    if (const wchar_t* reset = ResetLine(toolId))
        lines.push_back(reset);
    if (!AppendPlainLines(parameters, lines) || !AppendStructuredLines(parameters, lines))
        return false;
    lines.push_back(L"Do");
    return true;
}
