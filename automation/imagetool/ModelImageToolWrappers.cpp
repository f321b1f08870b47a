/*
 * Serves the tools' scalar properties by their index in the interface's table and turns the
 * structured calls into changes of a single parameter. An accessor looks its property up and then
 * reads or writes the parameter of that name, or goes to a virtual hook for filter directions and
 * matrix elements. Per-channel and per-dimension calls build or change a named entry and write the
 * whole table back through ChangeStructured. Do lets PrepareRun complete the parameters before the
 * base runs the tool; Separation uses this to add the channels it has held aside.
 */
#include "automation/imagetool/ModelImageToolWrappers.h"

#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"

#include <algorithm>

namespace {

using V = EToolValue;

// The names under which the parameter sets hold these tables; when a set has no such parameter,
// the calls that use it answer S_FALSE.
constexpr const wchar_t* kChannels = L"Channels";
constexpr const wchar_t* kDimensions = L"Dimensions";
constexpr const wchar_t* kNoValidChannel = L"No valid channel !";
constexpr const wchar_t* kUseSelectChannel = L"For Channel Selection Use the SelectChannel Method !";
constexpr const wchar_t* kNoValidDimension = L"No Valid Dimension !";

// Calls the function with a value of the C++ type that holds an integer property of that kind.
template <class Function> HRESULT WithIntegerType(EToolValue value, Function function) {
    // The value passed on only carries a type, which the callee takes with decltype. A kind
    // without a case is handled as int, so a property held in a further enumeration needs its own
    // case, or the typed access by name will not match its parameter.
    switch (value) {
    case V::TopoMethod:
        return function(EITTopoMethod{});
    case V::TracingMethod:
        return function(ECIASAnalysisType{});
    case V::InterpolationTyp:
        return function(EITAmplitudeFittingInterpolationTyp{});
    case V::BitConverterOption:
        return function(EITBitConverterOptionTyp{});
    case V::RotationOption:
        return function(EITRotationOptionTyp{});
    case V::DegreeOfFreedom:
        return function(EITDegreeOfFreedom{});
    case V::ProjectionTyp:
        return function(EITProjectionTyp{});
    case V::FilterTyp:
        return function(EITLinearFilteringFilterTyp{});
    case V::ArithmeticTyp:
        return function(EITCalculationArithmeticTyp{});
    case V::OperationTyp:
        return function(EITCalculationOperationTyp{});
    default:
        return function(int{});
    }
}

// Sets the entry of that name, or adds it (in place of an entry of another type) when it has none.
template <typename T> void SetOrAdd(CLSubject& subject, const CString& name, const T& value) {
    // Setting fails both for a missing name and for an entry of another type. Looking the name up
    // tells the two apart, and the old entry is removed first so that the new one takes over its
    // name.
    if (subject.SetValueByName(name, value))
        return;
    if (const CLParam* existing = subject.FindParamByName(name))
        subject.RemoveParam(existing->GetId());
    subject.AddParamTyped(name, value);
}

// Takes the zero-based channel, so callers subtract one from the number they are given: channel 3
// becomes "Channel_2".
CString ChannelEntryName(LONG channel) {
    CString name;
    name.Format(L"Channel_%d", channel);
    return name;
}

// True is -1, all bits set, as automation's VARIANT_TRUE. PutBoolean takes other non-zero values
// as true too, except for filter directions, where PutDirectionFiltering acts on 0 and -1 alone.
LONG BoolValue(bool on) {
    return on ? -1 : 0;
}

} // namespace

// Does not return, so the code after a refused condition may rely on valid arguments. The callers
// here refuse before they touch a parameter, which leaves the stored values as they were.
template <class I> void TModelImageToolWrapper<I>::Refuse(const wchar_t* text, int32_t line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddGenericError(text, L"ModelImageTool_Manipulation", line));
}

// Gives null for an index outside the table: with five properties 0 to 4 have an entry, while -1
// and 5 have none. The pointer leads into the interface's table and not into the local span, so it
// outlives this call as long as the table does.
template <class I> const SToolProperty* TModelImageToolWrapper<I>::PropertyAt(LONG index) {
    const std::span<const SToolProperty> properties = CImageToolInterface<I>::Properties();
    return index >= 0 && size_t(index) < properties.size() ? &properties[size_t(index)] : nullptr;
}

template <class I> HRESULT TModelImageToolWrapper<I>::GetText(LONG index, BSTR* value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    if (!value)
        return E_POINTER;
    CString text;
    const HRESULT result = GetParameterValue(property->parameter, text);
    // The string is allocated only after a successful read, so on S_FALSE there is nothing for the
    // caller to free. By the COM convention the caller frees the string it receives.
    if (result == S_OK)
        *value = platform::AllocBstr(text.GetString());
    return result;
}

template <class I> HRESULT TModelImageToolWrapper<I>::PutText(LONG index, BSTR value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    // The conversion to CString also fixes the type under which the parameter is looked up; a
    // parameter of another type answers S_FALSE.
    return SetParameterValue(property->parameter, CString(platform::BstrToWide(value)));
}

template <class I> HRESULT TModelImageToolWrapper<I>::GetBoolean(LONG index, LONG* value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    if (!value)
        return E_POINTER;
    if (property->value == V::Unused)
        return S_OK;
    bool on = false;
    // A filter direction is no parameter of its own but a member of one list, so the property's
    // detail carries the kind to look for there.
    const HRESULT result =
        property->value == V::FilterDirection
            ? this->AutomationCall([&] { return GetDirectionFiltering(property->detail, on); })
            : GetParameterValue(property->parameter, on);
    if (result == S_OK)
        *value = BoolValue(on);
    return result;
}

template <class I> HRESULT TModelImageToolWrapper<I>::PutBoolean(LONG index, LONG value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    // An unused property accepts a value and drops it. The answer is S_OK, so a script that sets
    // it sees no difference from a stored value.
    if (property->value == V::Unused)
        return S_OK;
    if (property->value == V::FilterDirection)
        return this->AutomationCall([&] { return PutDirectionFiltering(property->detail, value); });
    // The comparison turns the LONG into a bool, the type the parameter is looked up with.
    return SetParameterValue(property->parameter, value != 0);
}

template <class I> HRESULT TModelImageToolWrapper<I>::GetReal(LONG index, double* value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    if (!value)
        return E_POINTER;
    double read = 0;
    // The detail holds row and column as two decimal digits: 23 gives row 23 / 10 = 2 and column
    // 23 % 10 = 3.
    const HRESULT result = property->value == V::MatrixElement ? this->AutomationCall([&] {
        return GetMatrixElement(int32_t(property->detail / 10), int32_t(property->detail % 10), read);
    })
                                                               : GetParameterValue(property->parameter, read);
    if (result == S_OK)
        *value = read;
    return result;
}

template <class I> HRESULT TModelImageToolWrapper<I>::PutReal(LONG index, double value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    // Splits the detail as GetReal does. Each put takes a copy of the whole matrix, changes one
    // element and writes the matrix back.
    if (property->value == V::MatrixElement)
        return this->AutomationCall([&] {
            return PutMatrixElement(int32_t(property->detail / 10), int32_t(property->detail % 10), value);
        });
    return SetParameterValue(property->parameter, value);
}

template <class I>
HRESULT TModelImageToolWrapper<I>::AccessInteger(const SToolProperty& property, LONG* read, LONG write) {
    return WithIntegerType(property.value, [&](auto type) {
        using T = decltype(type);
        // One function serves both directions: a null read pointer means that the value is to be
        // written. Both go through T, because the parameter is found only under its own type; an
        // enumeration stored as such would not be reached as an int.
        if (!read)
            return SetParameterValue(property.parameter, T(write));
        T value{};
        const HRESULT result = GetParameterValue(property.parameter, value);
        if (result == S_OK)
            *read = LONG(value);
        return result;
    });
}

template <class I> HRESULT TModelImageToolWrapper<I>::GetInteger(LONG index, LONG* value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    // Besides protecting the result, this keeps a null pointer from reaching AccessInteger, which
    // would take it as a request to write 0.
    if (!value)
        return E_POINTER;
    return AccessInteger(*property, value, 0);
}

template <class I> HRESULT TModelImageToolWrapper<I>::PutInteger(LONG index, LONG value) {
    const SToolProperty* property = PropertyAt(index);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    return AccessInteger(*property, nullptr, value);
}

template <class I> HRESULT TModelImageToolWrapper<I>::Do() {
    return this->AutomationCall([this] {
        // Has to come first: Run begins by handing the parameter set to the operation, so an entry
        // added later would miss this run.
        PrepareRun();
        return Run() ? S_OK : S_FALSE;
    });
}

// The member functions of the template are defined in this source file, so other translation units
// can only link to the instances made here. A wrapper for a further interface needs its own line.
template class TModelImageToolWrapper<ParallelProjection>;
template class TModelImageToolWrapper<OrthoProjection>;
template class TModelImageToolWrapper<StereoProjection>;
template class TModelImageToolWrapper<SFP_Projection>;
template class TModelImageToolWrapper<LinearFiltering>;
template class TModelImageToolWrapper<GammaCorrection>;
template class TModelImageToolWrapper<ChannelCrossTalk>;
template class TModelImageToolWrapper<Calculation>;
template class TModelImageToolWrapper<ConstCalculation>;
template class TModelImageToolWrapper<BitConverter>;
template class TModelImageToolWrapper<BrightnessAndContrast>;
template class TModelImageToolWrapper<Leveling>;
template class TModelImageToolWrapper<Separation>;
template class TModelImageToolWrapper<Merging>;
template class TModelImageToolWrapper<Topology>;

// A direction is on when its kind is in the list, whatever its position. Without the parameter the
// answer is S_FALSE and the flag keeps the caller's value.
HRESULT CModelImageTool_LinearFiltering::GetDirectionFiltering(uint32_t kind, bool& on) {
    std::vector<uint32_t> kinds;
    if (!GetParameters().GetValueByName(L"FilterDimDOFs", kinds))
        return S_FALSE;
    on = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    return S_OK;
}

HRESULT CModelImageTool_LinearFiltering::PutDirectionFiltering(uint32_t kind, LONG on) {
    const bool written =
        ChangeStructured<std::vector<uint32_t>>(L"FilterDimDOFs", [&](std::vector<uint32_t>& kinds) {
            // With the list {Z}, putting X to -1 gives {Z, X}, and doing so again leaves it at
            // that. The list is written back even when nothing changed, so S_OK says only that the
            // parameter could be read and written.
            const auto found = std::find(kinds.begin(), kinds.end(), kind);
            if (on == 0 && found != kinds.end())
                kinds.erase(found);
            else if (on == -1 && found == kinds.end())
                kinds.push_back(kind);
        });
    return written ? S_OK : S_FALSE;
}

// The base has already built the parameter set when this body runs. A caller that puts only a few
// elements thus finds 1 on the diagonal and 0 elsewhere for the rest.
CModelImageTool_ChannelCrossTalk::CModelImageTool_ChannelCrossTalk() {
    CChannelCrossTalkManipulationMatrix identity(4, 4);
    identity.SetIdentity();
    GetParameters().SetValueByName(L"Matrix", identity);
}

HRESULT CModelImageTool_ChannelCrossTalk::GetMatrixElement(int32_t row, int32_t column, double& value) {
    CChannelCrossTalkManipulationMatrix matrix;
    if (!GetParameters().GetValueByName(L"Matrix", matrix))
        return S_FALSE;
    value = matrix.Get(row, column);
    return S_OK;
}

// The answer tells whether the matrix could be read and written back, not whether the element
// exists: an index outside it also gives S_OK.
HRESULT CModelImageTool_ChannelCrossTalk::PutMatrixElement(int32_t row, int32_t column, double value) {
    const bool written = ChangeStructured<CChannelCrossTalkManipulationMatrix>(
        L"Matrix", [&](CChannelCrossTalkManipulationMatrix& matrix) { matrix.Set(row, column, value); });
    return written ? S_OK : S_FALSE;
}

HRESULT CModelImageTool_GammaCorrection::ResetChannels() {
    // Replaces the whole table with one that has no entries, so channels set earlier do not reach
    // the next run.
    return AutomationCall(
        [this] { return GetParameters().SetValueByName(kChannels, CLSubject(true)) ? S_OK : S_FALSE; });
}

HRESULT CModelImageTool_GammaCorrection::SetChannel(LONG channelNumber, double gamma) {
    return AutomationCall([&] {
        // Channel numbers start at one here, and there is no upper limit.
        if (channelNumber < 1)
            Refuse(kNoValidChannel, 234);
        const bool written = ChangeStructured<CLSubject>(kChannels, [&](CLSubject& channels) {
            SetOrAdd(channels, ChannelEntryName(channelNumber - 1), gamma);
        });
        return written ? S_OK : S_FALSE;
    });
}

HRESULT CModelImageTool_BrightnessAndContrast::ResetChannels() {
    return AutomationCall(
        [this] { return GetParameters().SetValueByName(kChannels, CLSubject(true)) ? S_OK : S_FALSE; });
}

HRESULT CModelImageTool_BrightnessAndContrast::SetChannel(LONG channelNumber, double brightness,
                                                          double contrast, LONG isLinearModel) {
    return AutomationCall([&] {
        if (channelNumber < 1)
            Refuse(kNoValidChannel, 544);
        const bool written = ChangeStructured<CLSubject>(kChannels, [&](CLSubject& channels) {
            const CString name = ChannelEntryName(channelNumber - 1);
            const CLSubject channelTemplate = BrightnessAndContrastChannelTemplate();
            CLSubject entry(true);
            // An existing entry is reused only if it has the template's fields. A missing entry,
            // one of another type or one of another structure starts from the template, so that
            // the three values below find their fields by name.
            if (!channels.GetValueByName(name, entry) || !entry.HasSameStructure(channelTemplate))
                entry = channelTemplate;
            entry.SetValueByName(L"Brightness", brightness);
            entry.SetValueByName(L"Contrast", contrast);
            entry.SetValueByName(L"IsLinearModel", isLinearModel != 0);
            SetOrAdd(channels, name, entry);
        });
        return written ? S_OK : S_FALSE;
    });
}

HRESULT CModelImageTool_Separation::ResetSelection() {
    return AutomationCall([this] {
        // Both stores have to be emptied. If the channels stayed, PrepareRun would put them back
        // into the cleared dimensions at the next run.
        m_channels.RemoveAll();
        return GetParameters().SetValueByName(kDimensions, CLSubject(true)) ? S_OK : S_FALSE;
    });
}

HRESULT CModelImageTool_Separation::SelectDim(LONG dim, LONG start, LONG end, LONG step) {
    return AutomationCall([&] {
        uint32_t kind = NDKind::Undefined;
        // Channels are held as one switch each and not as a start, end and step, so they are
        // turned away before the general conversion.
        if (dim == eITCChannel)
            Refuse(kUseSelectChannel, 717);
        if (!ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom(dim), kind))
            Refuse(kNoValidDimension, 720);
        CLSubject entry = SeparationEntryTemplate();
        SetStartEndStep(entry, start, end, step);
        const bool written = ChangeStructured<CLSubject>(kDimensions, [&](CLSubject& dimensions) {
            // The entry is filed under the code of its kind, so selecting the same dimension again
            // replaces the earlier range.
            SetOrAdd(dimensions, CNDDegreeOfFreedom(kind).GetCode(), entry);
        });
        return written ? S_OK : S_FALSE;
    });
}

HRESULT CModelImageTool_Separation::SelectChannel(LONG channelNumber, LONG switchOn) {
    return AutomationCall([&] {
        if (channelNumber < 1 || channelNumber > 16)
            Refuse(L"No Valid Channel Number!", 756);
        CString name;
        // These entries are named by the bare zero-based number, without the "Channel_" prefix of
        // the other tables: channel 3 is "2".
        name.Format(L"%d", channelNumber - 1);
        // Changes only the member; the parameter set learns of it in PrepareRun. A channel
        // switched off stays as an entry with the value false.
        SetOrAdd(m_channels, name, switchOn != 0);
        return S_OK;
    });
}

void CModelImageTool_Separation::PrepareRun() {
    // Without any channel call the dimensions are left as they are, with no channel entry added.
    if (m_channels.GetParamCount() == 0)
        return;
    // The member is not emptied, so a second Do writes the same selection again, in place of the
    // previous entry.
    ChangeStructured<CLSubject>(kDimensions, [&](CLSubject& dimensions) {
        SetOrAdd(dimensions, CNDDegreeOfFreedom(NDKind::Channel).GetCode(), m_channels);
    });
}

HRESULT CModelImageTool_Merging::ResetSetting() {
    return AutomationCall(
        [this] { return GetParameters().SetValueByName(kDimensions, CLSubject(true)) ? S_OK : S_FALSE; });
}

HRESULT CModelImageTool_Merging::SetEntry(uint32_t kind, double start1, double length1, double start2,
                                          double length2, int elements) {
    // Starts from the template on every call, so nothing of an earlier entry for this kind
    // survives.
    CLSubject entry = MergingEntryTemplate();
    entry.SetValueByName(L"Start1", start1);
    entry.SetValueByName(L"Length1", length1);
    entry.SetValueByName(L"Start2", start2);
    entry.SetValueByName(L"Length2", length2);
    entry.SetValueByName(L"ResultElements", elements);
    const bool written = ChangeStructured<CLSubject>(kDimensions, [&](CLSubject& dimensions) {
        SetOrAdd(dimensions, CNDDegreeOfFreedom(kind).GetCode(), entry);
    });
    return written ? S_OK : S_FALSE;
}

HRESULT CModelImageTool_Merging::SetDim(LONG dim, double shift1, double size1, double shift2, double size2,
                                        LONG resultElementNumber) {
    return AutomationCall([&] {
        uint32_t kind = NDKind::Undefined;
        // A channel placement has starts only, which SetChannelDim takes; the sizes and the
        // element count given here have no use for it.
        if (dim == eITCChannel)
            Refuse(kUseSelectChannel, 856);
        if (!ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom(dim), kind))
            Refuse(kNoValidDimension, 859);
        return SetEntry(kind, shift1, size1, shift2, size2, resultElementNumber);
    });
}

HRESULT CModelImageTool_Merging::SetChannelDim(LONG start1, LONG start2) {
    // The starts are converted to double, as the entry is shared with the other kinds: starts 1
    // and 3 are stored as 1.0 and 3.0, with both lengths and the element count 0.
    return AutomationCall([&] { return SetEntry(NDKind::Channel, start1, 0.0, start2, 0.0, 0); });
}
