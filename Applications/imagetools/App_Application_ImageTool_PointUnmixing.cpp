/*
 * Builds a spectral unmixing matrix from points the user marks in an image. A command parameter
 * drives the work: the validator measures the spectrum under the marked region, adds it to the
 * recorded points, scales the spectra to unit length and writes their pseudo-inverse to the matrix
 * parameter. Points and matrix sit in a record found through the application manager, or in the
 * validator's own one if there is none, and the matrix is restored from it. The command to edit
 * the matrix is carried out by the application, which hands the matrix to the crosstalk tool. Ids
 * have to be complete before the validator is configured.
 */
#include "Applications/imagetools/App_Application_ImageTool_PointUnmixing.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetools/App_Application_ImageTool_Crosstalk.h"
#include "Applications/imagetools/App_FormView_ImageTool_PointUnmixing.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "Applications/imagetools/ITSliderEdits.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/processing/AlgoGetPosVector.h"
#include "numerics/core/MatrixAlgebra.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

// The registration runs while this constant is initialised, before the tool is first asked for by
// name.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_PointUnmixing", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_PointUnmixing::SAppDescription>(treeId);
        });
    return true;
}();

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// OK with the warning icon.
constexpr UINT kRefusedStyle = 0x21;

// Null means no manager, no such record or a record of another type; the validator then works on
// its own record, which lasts only as long as the validator.
CApp_PersistentInformation_PointUnmixing* FindPointRecord(CApp_ApplicationManager* manager) {
    if (!manager)
        return nullptr;
    return dynamic_cast<CApp_PersistentInformation_PointUnmixing*>(manager->FindPersistentInformation(
        TCApp_PersistentInformationDecription<CApp_PersistentInformation_PointUnmixing>()));
}

} // namespace

// --- validator ---

CApp_Validator_PointUnmixing::CApp_Validator_PointUnmixing(CApp_PersistentInformation_PointUnmixing* record)
    : m_record(record ? record : &m_ownRecord) {}

// The ids are copied, so they must be filled in before this call. Check does nothing as long as
// the source id is 0.
void CApp_Validator_PointUnmixing::Configure(const SIds& ids) {
    m_ids = ids;
    CountChange();
}

// Lambda is tried first, so an image that has both dimensions is measured along lambda. 0 means
// that it has neither.
uint32_t CApp_Validator_PointUnmixing::SpectralKind(const CImageAnalyser& image) {
    for (const uint32_t kind : {uint32_t(NDKind::Lambda), uint32_t(NDKind::Channel)})
        if (image.GetDimensionIndex(kind) >= 0)
            return kind;
    return 0;
}

// Collects one coordinate for each dimension other than X, Y, channel and lambda, in the image's
// own order. An image with two such dimensions, standing at 4 and 2, gives {4, 2}. MeasureSpectrum
// pairs the entries with the dimensions by that order alone, so both loops have to skip the same
// kinds.
CROIAttachmentSlicePositions CApp_Validator_PointUnmixing::SlicePositions(const CImageAnalyser& image,
                                                                          const CLSubject& position) {
    CROIAttachmentSlicePositions slice;
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        uint32_t kind = 0;
        image.GetDimensionDOF(i, kind);
        if (kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Channel || kind == NDKind::Lambda)
            continue;
        uint32_t coordinate = 0;
        position.GetValueByName(CNDDegreeOfFreedom(kind).GetCode(), coordinate);
        slice.push_back(double(coordinate));
    }
    return slice;
}

// Puts each point in a column and each channel in a row, scaled to length 1 so that a bright point
// weighs no more than a dim one: {3, 4} has length 5 and becomes {0.6, 0.8}. An empty matrix is
// the sign of failure, given for no points, an all-zero point or points of unequal length.
CLMatrix<double>
CApp_Validator_PointUnmixing::NormalisedSpectra(const std::vector<std::vector<uint32_t>>& points) {
    CLMatrix<double> spectra;
    if (points.empty() || !spectra.Create(int32_t(points.front().size()), int32_t(points.size())))
        return {};
    for (int32_t column = 0; column < spectra.GetColumns(); ++column) {
        const std::vector<uint32_t>& point = points[size_t(column)];
        // Summing in double avoids the overflow that squares of large 32-bit counts would cause in
        // integers.
        double squares = 0.0;
        for (const uint32_t value : point)
            squares += double(value) * double(value);
        // The size is tested before the copy below, which indexes the point by the matrix's row
        // count.
        if (squares <= 0.0 || int32_t(point.size()) != spectra.GetRows())
            return {};
        const double length = std::sqrt(squares);
        for (int32_t row = 0; row < spectra.GetRows(); ++row)
            spectra(row, column) = double(point[size_t(row)]) / length;
    }
    return spectra;
}

// Brings the derived parameters up to date first and carries out the command afterwards, because
// AddPoint may fall back on the slice stored in m_lastSlice during this same pass.
void CApp_Validator_PointUnmixing::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || !m_ids.source)
        return;
    // Writes the recorded matrix back once, so points gathered earlier take effect again without a
    // new command.
    if (m_restorePending) {
        m_restorePending = false;
        WriteMatrix(*subject);
    }
    CString name;
    subject->GetValue(m_ids.source, name);
    const CImageAnalyser image(ITChannelLists::FindSourceImage(name));
    // Without a valid image these defaults are written: no points allowed, no export and an empty
    // slice.
    int32_t maximum = 0;
    bool canExport = false;
    CROIAttachmentSlicePositions slice;
    if (image.IsImageValid()) {
        uint32_t stride = 0, size = 0;
        const uint32_t kind = SpectralKind(image);
        if (kind && image.GetDimensionStrideAndSize(kind, stride, size))
            maximum = int32_t(size);
        // A spectrum can be exported only along lambda and with at least two samples; channels are
        // shown as bars instead of curves.
        canExport = kind == NDKind::Lambda && size > 1;
        CLSubject position;
        subject->GetValue(m_ids.coordinatePosition, position);
        slice = SlicePositions(image, position);
        subject->SetValue(m_ids.graphShowOption, kind == NDKind::Lambda ? App_Quantification::eGraphCurves
                                                                        : App_Quantification::eGraphBars);
    }
    subject->SetValue(m_ids.canExportSpectrum, canExport);
    // Compared as plain vectors of numbers, and written only on a difference, so an unchanged
    // slice causes no write to the parameter.
    if (static_cast<const std::vector<double>&>(slice) != m_lastSlice) {
        m_lastSlice = slice;
        subject->SetValue(m_ids.thirdDimension, slice);
    }
    // The limit is the number of channels, since n channels allow at most n linearly independent
    // spectra.
    subject->SetValue(m_ids.maxPoints, std::max(maximum, 0));

    EPUnmixingCommand command = ePUnmixingNone;
    subject->GetValue(m_ids.command, command);
    // Only adding and clearing are handled here, and the command is reset so that the next check
    // does not repeat it. The edit command is left standing for OnOwnSubjectChanged.
    if (command == ePUnmixingAddPoint || command == ePUnmixingClear) {
        command == ePUnmixingAddPoint ? AddPoint(*subject) : Clear(*subject);
        subject->SetValue(m_ids.command, ePUnmixingNone);
    }
    // Counted after the command, so the number already includes a point just added or cleared.
    subject->SetValue(m_ids.numPoints, int32_t(m_record->m_points.size()));
}

// Reads the summed samples of the region along the spectral dimension, at one position of the
// remaining dimensions. An empty result stands for any failure, which AddPoint recognises because
// its size differs from the channel count.
std::vector<uint32_t>
CApp_Validator_PointUnmixing::MeasureSpectrum(const CImageAnalyser& image, CROI& region,
                                              const CROIAttachmentSlicePositions& slice) {
    uint64_t offset = 0;
    size_t next = 0;
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        uint32_t kind = 0;
        std::pair<uint32_t, uint32_t> strideAndSize;
        image.GetDimensionDOF(i, kind);
        image.GetDimensionRangeAt(i, strideAndSize);
        if (kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Channel || kind == NDKind::Lambda)
            continue;
        // A slice list that is too short yields -1 here and is refused by the range test; one that
        // is too long is caught after the loop by comparing the counts.
        const double position = next < slice.size() ? slice[next] : -1.0;
        ++next;
        if (position < 0 || position >= double(strideAndSize.second))
            return {};
        // Each position is cut to a whole number and multiplied by its stride: position 4 with a
        // stride of 262144 adds 1048576.
        offset += uint64_t(position) * strideAndSize.first;
    }
    // The sum is kept in 64 bits so that it can be compared with the 32-bit range before the cast
    // in the call to Calculate.
    if (next != slice.size() || offset > UINT32_MAX)
        return {};
    CAlgoGetPosVector algorithm;
    algorithm.SetDegreeOfFreedom(SpectralKind(image));
    std::unique_ptr<CNDMultiDimImage> vector = algorithm.CreateResultImage(image.GetImage());
    if (!vector || !algorithm.Calculate(image.GetImage(), uint32_t(offset), &region, vector.get()))
        return {};
    // The samples are copied into the returned vector while the memory access is still held. The
    // size is divided by four bytes per sample, so 32 bytes give 8 channels.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(vector->GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!access || !access->GetMemoryPtr())
        return {};
    const auto* samples = reinterpret_cast<const uint32_t*>(access->GetMemoryPtr());
    return std::vector<uint32_t>(samples, samples + access->GetSize() / sizeof(uint32_t));
}

// Adds the spectrum under the first region of the set. The point is appended first and taken back
// if it cannot be used, so the recorded points and the recorded matrix always change together.
void CApp_Validator_PointUnmixing::AddPoint(CLSubject& subject) {
    CString name;
    subject.GetValue(m_ids.source, name);
    const CImageAnalyser image(ITChannelLists::FindSourceImage(name));
    uint32_t stride = 0, channels = 0;
    if (!image.IsImageValid() || !image.GetDimensionStrideAndSize(SpectralKind(image), stride, channels))
        return;
    std::vector<std::vector<uint32_t>>& points = m_record->m_points;
    // Spectra become columns of one matrix, so they need equal length. The first recorded point
    // sets it, even if it came from another image, until the points are cleared.
    if (!points.empty() && points.front().size() != channels) {
        ShowMessageBox(L"The image has a different number of channels as the first image", L"Error",
                       kRefusedStyle);
        return;
    }
    SROISetDescription set{};
    subject.GetValue(m_ids.roiSet, set);
    CApp_ROISet* roiSet = GetROISetManager().GetObject(set.id);
    CROIs* regions = roiSet ? roiSet->GetROIContainer().GetROIs() : nullptr;
    // Only the first region of the set is measured. Without one the spectrum stays empty and is
    // refused below by its size.
    CROI* region = regions && regions->GetCount() > 0 ? *regions->begin() : nullptr;
    // The region marks the slice shown when it was placed; without its own record, the shown one.
    CROIAttachmentSlicePositions slice;
    if (!region || !region->GetAttachment(slice))
        slice = m_lastSlice;
    std::vector<uint32_t> spectrum =
        region ? MeasureSpectrum(image, *region, slice) : std::vector<uint32_t>();
    points.push_back(std::move(spectrum));
    // An all-zero spectrum has no direction: the matrix would be all NaN.
    const CLMatrix<double> spectra = NormalisedSpectra(points);
    if (points.back().size() != channels || spectra.GetRows() == 0) {
        points.pop_back();
        ShowMessageBox(L"Can't add", L"Unknowen Error", kRefusedStyle);
        return;
    }
    // The spectra have one row per channel and one column per point, and the pseudo-inverse turns
    // that round: 3 points on 8 channels give a matrix of 3 rows and 8 columns, each row yielding
    // the share of one point's spectrum.
    m_record->m_matrix = PseudoInverse(spectra);
    WriteMatrix(subject);
}

// Points and matrix are emptied together, and the empty matrix is written out so that the
// parameter does not keep the old one.
void CApp_Validator_PointUnmixing::Clear(CLSubject& subject) {
    m_record->m_points.clear();
    m_record->m_matrix = CLMatrix<double>();
    WriteMatrix(subject);
}

void CApp_Validator_PointUnmixing::WriteMatrix(CLSubject& subject) {
    const CLMatrix<double>& matrix = m_record->m_matrix;
    // Only the part within kMaxMatrixExtent goes to the parameter; the record keeps the full
    // matrix.
    const int32_t rows = std::min(matrix.GetRows(), kMaxMatrixExtent);
    const int32_t columns = std::min(matrix.GetColumns(), kMaxMatrixExtent);
    // The constructor takes columns before rows, whereas Set below takes the row first and counts
    // from 1, so matrix(0, 0) lands in Set(1, 1).
    CChannelCrossTalkManipulationMatrix written(columns, rows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            written.Set(r + 1, c + 1, matrix(r, c));
    subject.SetValue(m_ids.matrix, written);
}

// --- spectra graph ---

CApp_ViewerLayouter_Graph* MakeSpectraGraph(CApp_Application_ImageTool& application) {
    // An unknown name gives 0 instead of an error, so renaming a parameter in the constructor has
    // to be matched by the names looked up here.
    const auto idOf = [&application](const wchar_t* name) {
        const CLParam* param = application.GetOwnSubject().FindParamByName(name);
        return param ? param->GetId() : 0u;
    };
    CApp_ViewerLayouter_Graph::SParentIds ids;
    ids.scaleParam = idOf(L"ScaleParam");
    ids.quantificationDescription = idOf(L"QuantificationDescription");
    ids.charts = idOf(L"OutputGraph");
    ids.graphShowOption = idOf(L"GraphShowOption");
    ids.exportGraphOption = idOf(L"GraphExportOption");
    auto* graph = new CApp_ViewerLayouter_Graph(&application, 0);
    graph->SetParameterIds(ids);
    application.GetOwnChangeManager().AddObserver(graph);
    return graph;
}

// --- application ---

CApp_Application* CApp_Application_ImageTool_PointUnmixing::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_PointUnmixing(*this);
}

// Adds the parameters that the validator, the point decorator and the graph share. Part of m_ids
// is filled here; the source, matrix and position ids follow in SetupToolParameters.
CApp_Application_ImageTool_PointUnmixing::CApp_Application_ImageTool_PointUnmixing(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    CLSubject& subject = GetOwnSubject();
    subject.AddParamTyped(L"OutputGraph", CLSubject());
    subject.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    m_viewerImageDescriptionId = subject.AddParamTyped(L"ViewerImageDescription", SImageDescription{});
    m_ids.thirdDimension = subject.AddParamTyped(L"ThirdDimension", CROIAttachmentSlicePositions{});
    m_xId = subject.AddParamTyped(L"ViewerXPosition", 0.5);
    m_yId = subject.AddParamTyped(L"ViewerYPosition", 0.5);
    m_ids.roiSet = subject.AddParamTyped(L"ROI_SetStatus", SROISetDescription{});
    m_ids.numPoints = subject.AddParamTyped(L"NumPoints", int32_t{0});
    m_ids.maxPoints = subject.AddParamTyped(L"MaxPoints", int32_t{1});
    m_ids.command = subject.AddParamTyped(L"ROIContainerAction", ePUnmixingNone);
    m_radiusId = subject.AddParamTyped(L"ROIRadius", int32_t{10});
    m_ids.graphShowOption = subject.AddParamTyped(L"GraphShowOption", App_Quantification::eGraphCurves);
    subject.AddParamTyped(L"GraphExportOption", true);
    m_ids.canExportSpectrum = subject.AddParamTyped(L"CanExportSpectrum", false);
    subject.AddParamTyped(L"BargraphStatus", false);
    subject.AddParamTyped(L"CBSelectGraph", CString(L"Line Graph"));
    subject.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
}

CApp_Application_ImageTool_PointUnmixing::~CApp_Application_ImageTool_PointUnmixing() {
    // The parameter validator lets go of the tool validator before that is freed, and the
    // decorator is taken off the change manager before its pointer is released. The decorator is
    // missing if the application hook failed early.
    GetParamValidator().SetSubValidator(nullptr);
    m_toolValidator.reset();
    if (m_decorator)
        GetOwnChangeManager().RemoveObserver(m_decorator.get());
}

bool CApp_Application_ImageTool_PointUnmixing::OnApplicationHook() {
    if (!CApp_Application_ImageTool::OnApplicationHook())
        return false;
    // The update runs before the decorator exists, so the decorator's first refresh starts from
    // parameters that have been brought up to date.
    RunUpdate();
    m_decorator = std::make_unique<CApp_ViewerDecorator_PointPosition_Points>(ePUnmixingAddPoint);
    m_decorator->SetParameterIds(GetBaseIds().dataAtMousePosition, m_xId, m_yId, m_ids.roiSet,
                                 m_ids.thirdDimension, m_ids.command, m_ids.maxPoints, m_radiusId);
    GetOwnChangeManager().AddObserver(m_decorator.get());
    m_decorator->UpdateWithoutIds();
    return true;
}

bool CApp_Application_ImageTool_PointUnmixing::SetupToolParameters() {
    m_ids.source = ParamId(L"Source_Image");
    m_ids.matrix = ParamId(L"Matrix");
    m_ids.coordinatePosition = GetBaseIds().coordinatePosition;
    m_toolValidator = std::make_unique<CApp_Validator_PointUnmixing>(FindPointRecord(GetManager()));
    GetParamValidator().SetSubValidator(m_toolValidator.get());
    GetParamValidator().AddImageRule(m_ids.source, true, 0, 0, false, 0, m_viewerImageDescriptionId);
    // Comes after the ids above are set, because the validator works on its own copy of them.
    m_toolValidator->Configure(m_ids);
    BindSourceImage(m_ids.source);
    return m_ids.source && m_ids.matrix;
}

bool CApp_Application_ImageTool_PointUnmixing::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // Set after the base class's defaults so that it overrides them, and even if those failed. The
    // manual method goes with a matrix that the validator supplies.
    return GetOwnSubject().SetValueByName(L"TracingMethod", e_ITCManualMatrixInput) && base;
}

bool CApp_Application_ImageTool_PointUnmixing::CreateApplicationForms() {
    const uint32_t enabledId = GetBaseIds().validAndEditAllowed;
    auto* radius = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo radiusInfo =
        ITSliderEdits::WholeNumbers(m_radiusId, {1, 1000, 1, 1000, 1}, enabledId, L"__Lumarest_ROI_Size");
    radiusInfo.unitText = L"Voxels";
    radius->SetInitInfo(radiusInfo);
    bool created = AddForm(radius);
    auto* points = new CApp_FormView_ImageTool_PointUnmixing(&GetHelpTipMap());
    points->AddObservedIDs({m_ids.numPoints, m_ids.maxPoints, enabledId, m_ids.command});
    // The form is added before "created" is tested, so one failure does not keep the later forms
    // from being added, but is still returned at the end.
    created = AddToolForm(points) && created;
    auto* rescale = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo rescaleInfo;
    rescaleInfo.valueId = ParamId(L"ChannelWiseRescale");
    rescaleInfo.enableId = enabledId;
    rescaleInfo.checkBoxHelpKey = L"___CrosstalkRescaleChannelSeparately";
    rescale->SetInitInfo(rescaleInfo);
    created = AddForm(rescale) && created;
    AddPreviewForms(false);
    AddResetApplyForm();
    // The decorator made in OnApplicationHook and a new graph are handed to the viewer here. If
    // that fails, the source is not shown.
    if (!CreateSourcePreview(nullptr, m_viewerImageDescriptionId, true, m_decorator.get(),
                             MakeSpectraGraph(*this)))
        return false;
    ShowSourceAtOnce();
    return created;
}

void CApp_Application_ImageTool_PointUnmixing::OnOwnSubjectChanged() {
    CApp_Application_ImageTool::OnOwnSubjectChanged();
    const EPUnmixingCommand command = Read<EPUnmixingCommand>(m_ids.command);
    if (command == ePUnmixingNone)
        return;
    // The command is cleared before it is acted on, so a further call caused by these writes finds
    // no command and returns at once.
    Write(m_ids.command, ePUnmixingNone);
    RunUpdate();
    if (command == ePUnmixingEditMatrix)
        EditMatrix();
}

// Hands the matrix over to the crosstalk tool through its record and then switches to that tool.
// Without a manager or record nothing happens.
void CApp_Application_ImageTool_PointUnmixing::EditMatrix() {
    CApp_ApplicationManager* manager = GetManager();
    CApp_PersistentInformation_Crosstalk* crosstalk =
        CApp_Application_ImageTool_Crosstalk::FindRecord(manager);
    if (!manager || !crosstalk)
        return;
    crosstalk->m_matrix = Read<CChannelCrossTalkManipulationMatrix>(m_ids.matrix);
    int32_t columns = 0, rows = 0;
    crosstalk->m_matrix.GetSize(columns, rows);
    crosstalk->m_tracingMethod = e_ITCManualMatrixInput;
    // The matrix has one row per point, so 3 points give a stain number of 3. GetSize returns the
    // columns first.
    crosstalk->m_stainNumber = rows;
    // Selecting the tool comes last, so the record is complete before the switch.
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().applicationTreeSel,
                                              CString(kCrosstalkPath));
}
