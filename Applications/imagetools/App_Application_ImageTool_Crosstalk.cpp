/*
 * Lets the operator trace, type, load and save a crosstalk matrix while the dye count, its limit
 * and the matrix size stay consistent. The forms change parameters of the tool;
 * CITCrosstalkValidator::Check then adjusts the dependent ones and copies the result into a record
 * that can outlive the tool. Load and save requests arrive as values of "Command" and are carried
 * out in OnOwnSubjectChanged, and a matrix found by the operation comes back through
 * OnOperationFinished. SetupToolParameters must run before the forms are created, because they
 * observe the ids it collects.
 */
#include "Applications/imagetools/App_Application_ImageTool_Crosstalk.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/imagetools/App_FormView_ImageTool_Crosstalk.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "automation/imagetool/ModelImageTool.h"
#include "foundation/MatrixFile.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "platform/DialogHook.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <functional>

namespace {

// The variable exists for its initializer, which registers the factory when the program's static
// objects are set up, before a description is asked for by this name.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Crosstalk", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_Crosstalk::SAppDescription>(treeId);
        });
    return true;
}();

constexpr const wchar_t* kExtension = L".bvq";
// The program's own box: OK with the error icon.
constexpr UINT kErrorBoxStyle = SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconError;

// The elements of the top-left block both have; new elements are 0.
CChannelCrossTalkManipulationMatrix Resized(const CChannelCrossTalkManipulationMatrix& matrix,
                                            int32_t columns, int32_t rows) {
    CChannelCrossTalkManipulationMatrix resized(columns, rows);
    resized.CopyBlock(matrix);
    return resized;
}

std::optional<std::wstring> ChooseFile(bool open) {
    platform::FileDialogOptions options;
    options.open = open;
    options.filter = CrosstalkMatrixFile::kFilter;
    // Skips the dot: the dialog is given "bvq", while the rest of the code compares with ".bvq".
    options.defaultExtension = kExtension + 1;
    options.overwritePrompt = !open;
    std::wstring path;
    if (platform::DoFileDialog(options, path) != IDOK || path.empty())
        return std::nullopt;
    return path;
}

} // namespace

// --- persistent record and validator ---

CITCrosstalkValidator::CITCrosstalkValidator(CApp_PersistentInformation_Crosstalk* record)
    : m_record(record ? record : &m_ownRecord) {}

// A last fingerprint of 0 matches no valid image, so the next check of a traced method treats the
// current image as new.
void CITCrosstalkValidator::Configure(const SIds& ids) {
    m_ids = ids;
    m_lastFingerprint = 0;
    CountChange();
}

void CITCrosstalkValidator::Restore() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    subject->SetValue(m_ids.matrix, m_record->m_matrix);
    subject->SetValue(m_ids.tracingMethod, m_record->m_tracingMethod);
    subject->SetValue(m_ids.stainNumber, m_record->m_stainNumber);
    int32_t columns = 0, rows = 0;
    m_record->m_matrix.GetSize(columns, rows);
    // A manual matrix of 5 columns gives a limit of 5; one of 12 columns, or a traced method,
    // gives 8. Check adjusts this limit afterwards to the matrix or the source.
    const bool manualFits =
        m_record->m_tracingMethod == e_ITCManualMatrixInput && columns <= kMaxTracedStains;
    subject->SetValue(m_ids.maximalNumberOfStains, manualFits ? columns : kMaxTracedStains);
}

// A lambda dimension takes precedence over channels. If it exists but its size cannot be read the
// result is 0, whereas an unreadable channel dimension counts as one column.
int32_t CITCrosstalkValidator::SourceColumns(const CImageAnalyser& image) {
    uint32_t stride = 0, size = 0;
    if (image.GetDimensionIndex(NDKind::Lambda) >= 0)
        return image.GetDimensionStrideAndSize(NDKind::Lambda, stride, size) ? int32_t(size) : 0;
    return image.GetDimensionStrideAndSize(NDKind::Channel, stride, size) ? int32_t(size) : 1;
}

// Mixes the name with the kind and range end of each dimension, then folds the upper half of the
// hash into the lower. Setting the lowest bit keeps 0 free for "no image": a folded value of 6
// becomes 7, and 0 becomes 1. Pixel values do not enter, so an image with the same name and
// dimensions counts as the same one.
uint32_t CITCrosstalkValidator::Fingerprint(const CImageAnalyser& image) {
    if (!image.IsImageValid())
        return 0;
    size_t hash = std::hash<std::wstring>{}(std::wstring(image.GetImage()->GetName().GetString()));
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        uint32_t kind = 0;
        std::pair<uint32_t, uint32_t> range;
        image.GetDimensionDOF(i, kind);
        image.GetDimensionRangeAt(i, range);
        hash = hash * 31 + kind;
        hash = hash * 31 + range.second;
    }
    return uint32_t(hash ^ (hash >> 32)) | 1u;
}

// Works in a fixed order: restore once, read the parameters, mirror them into the record, carry
// out a reset, then reconcile the dye count with the matrix according to the method. If a
// parameter cannot be read, the check ends before the record is touched.
void CITCrosstalkValidator::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || !m_ids.source)
        return;
    // Must come before the record is filled from the subject below; otherwise the subject's
    // initial values would overwrite what was kept from an earlier use. The flag is cleared first,
    // so this happens once per validator.
    if (m_restorePending) {
        m_restorePending = false;
        Restore();
    }
    CString name;
    ECIASAnalysisType method{};
    CChannelCrossTalkManipulationMatrix matrix;
    bool reset = false;
    int32_t stains = 0;
    if (!subject->GetValue(m_ids.source, name) || !subject->GetValue(m_ids.tracingMethod, method) ||
        !subject->GetValue(m_ids.matrix, matrix) || !subject->GetValue(m_ids.resetMatrixCommand, reset) ||
        !subject->GetValue(m_ids.stainNumber, stains))
        return;
    m_record->m_tracingMethod = method;
    m_record->m_matrix = matrix;
    m_record->m_stainNumber = stains;
    int32_t columns = 0, rows = 0;
    matrix.GetSize(columns, rows);
    // A matrix without elements is treated like a reset request, so a first use starts with an
    // identity matrix sized to the source.
    reset = reset || columns == 0 || rows == 0;

    const CImageAnalyser image(ITChannelLists::FindSourceImage(name));
    const bool valid = image.IsImageValid();
    const uint32_t fingerprint = Fingerprint(image);
    const int32_t sourceColumns = valid ? SourceColumns(image) : 0;
    // With a valid source of 4 channels and 2 dyes the matrix becomes 4 columns by 2 rows, set to
    // identity, and the limit becomes 4; 12 columns would give a limit of 8. Without a valid
    // source the matrix keeps its size and just its elements are reset. The request is cleared so
    // that the next check does not wipe later edits.
    if (reset) {
        if (valid)
            m_record->m_matrix.SetSize(sourceColumns, stains);
        subject->SetValue(m_ids.resetMatrixCommand, false);
        m_record->m_matrix.SetIdentity();
        subject->SetValue(m_ids.matrix, m_record->m_matrix);
        matrix = m_record->m_matrix;
        matrix.GetSize(columns, rows);
        subject->SetValue(m_ids.maximalNumberOfStains, std::min(columns, kMaxTracedStains));
    }
    // On entering the manual method the matrix decides: 4 columns by 3 rows give 3 dyes and a
    // limit of 4. After that m_followMatrix is false and the operator's count decides: choosing 2
    // keeps the first two rows, and choosing 4 adds a row of zeros. A count of 0 or less leaves
    // the matrix as it is.
    if (method == e_ITCManualMatrixInput) {
        if (m_followMatrix) {
            subject->SetValue(m_ids.stainNumber, rows);
            subject->SetValue(m_ids.maximalNumberOfStains, columns);
            stains = rows;
        }
        if (stains != rows && stains > 0) {
            m_record->m_matrix = Resized(matrix, columns, stains);
            subject->SetValue(m_ids.matrix, m_record->m_matrix);
            subject->SetValue(m_ids.stainNumber, stains);
        }
        m_record->m_stainNumber = stains;
        m_followMatrix = false;
    } else if (method == e_ITCMeanSpectralTracesIdentification ||
               method == e_ITCBoundarySpectralTracesIdentification) {
        // Three channels give a limit of 3, 32 lambda steps give 8, and a missing source, which
        // has 0 columns here, gives 1.
        const int32_t limit = std::clamp(sourceColumns, 1, kMaxTracedStains);
        subject->SetValue(m_ids.maximalNumberOfStains, limit);
        // The count jumps to the limit when the method has just changed from manual or the image
        // is a different one; in between, a smaller count chosen by the operator stays. Setting
        // m_followMatrix makes the next switch to manual take its count from the matrix again.
        if (!m_followMatrix || fingerprint != m_lastFingerprint) {
            m_lastFingerprint = fingerprint;
            subject->SetValue(m_ids.stainNumber, limit);
            m_record->m_stainNumber = limit;
            m_followMatrix = true;
        }
    }
}

// --- matrix file ---

namespace CrosstalkMatrixFile {

// The comparison is case-sensitive and removes one extension at most: "a.bvq.bvq.bvq" becomes
// "a.bvq.bvq".
std::wstring DropDoubledExtension(const std::wstring& path) {
    const std::wstring extension = kExtension;
    const size_t doubled = 2 * extension.size();
    if (path.size() >= doubled && path.compare(path.size() - doubled, doubled, extension + extension) == 0)
        return path.substr(0, path.size() - extension.size());
    return path;
}

std::optional<CChannelCrossTalkManipulationMatrix> LoadChosen() {
    const std::optional<std::wstring> path = ChooseFile(true);
    if (!path)
        return std::nullopt;
    CLMatrix<double> read;
    if (!LoadMatrixFromXML(CString(path->c_str()), read)) {
        ShowMessageBox(kUnloadable, nullptr, kErrorBoxStyle);
        return std::nullopt;
    }
    // The two matrix types differ: this one is constructed with columns first and indexed from 1,
    // the one read is indexed from 0. For a file of 2 rows and 4 columns, read(1, 3) goes to row
    // 2, column 4.
    CChannelCrossTalkManipulationMatrix matrix(read.GetColumns(), read.GetRows());
    for (int32_t r = 0; r < read.GetRows(); ++r)
        for (int32_t c = 0; c < read.GetColumns(); ++c)
            matrix.Set(r + 1, c + 1, read(r, c));
    return matrix;
}

void SaveChosen(const CChannelCrossTalkManipulationMatrix& matrix) {
    const std::optional<std::wstring> chosen = ChooseFile(false);
    if (!chosen)
        return;
    const std::wstring path = DropDoubledExtension(*chosen);
    int32_t columns = 0, rows = 0;
    matrix.GetSize(columns, rows);
    CLMatrix<double> written;
    // An empty matrix is not written and ends in the same message as a failed write. The loop
    // tests saved as well, so nothing is copied into a matrix that could not be created.
    bool saved = rows > 0 && columns > 0 && written.Create(rows, columns);
    for (int32_t r = 0; saved && r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            written(r, c) = matrix.Get(r + 1, c + 1);
    saved = saved && SaveMatrixToXML(CString(path.c_str()), written);
    if (!saved)
        ShowMessageBox(L"The matrix could not be saved to \"" + path + L"\".", nullptr, kErrorBoxStyle);
}

} // namespace CrosstalkMatrixFile

// --- application ---

CApp_Application* CApp_Application_ImageTool_Crosstalk::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Crosstalk(*this);
}

CApp_Application_ImageTool_Crosstalk::CApp_Application_ImageTool_Crosstalk(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    CLSubject& subject = GetOwnSubject();
    m_maximalNumberOfStainsId = subject.AddParamTyped(L"MaximalNumberOfStains", int32_t{1});
    // 0 means that no command is waiting.
    m_commandId = subject.AddParamTyped(L"Command", int32_t{0});
    m_resetMatrixCommandId = subject.AddParamTyped(L"ResetMatrixCommand", false);
    m_viewerImageDescriptionId = subject.AddParamTyped(L"ViewerImageDescription", SImageDescription{});
}

CApp_Application_ImageTool_Crosstalk::~CApp_Application_ImageTool_Crosstalk() {
    // The parameter validator holds a plain pointer to the tool's validator, so it is detached
    // before the object is destroyed.
    GetParamValidator().SetSubValidator(nullptr);
    m_toolValidator.reset();
}

CApp_PersistentInformation_Crosstalk* CApp_Application_ImageTool_Crosstalk::FindRecord(
    CApp_ApplicationManager* manager) {
    // Null is a valid result, also when the cast fails; the validator then works on a record of
    // its own, which ends with it.
    if (!manager)
        return nullptr;
    return dynamic_cast<CApp_PersistentInformation_Crosstalk*>(manager->FindPersistentInformation(
        TCApp_PersistentInformationDecription<CApp_PersistentInformation_Crosstalk>()));
}

bool CApp_Application_ImageTool_Crosstalk::SetupToolParameters() {
    // Filled by position, so the order has to match the fields of CITCrosstalkValidator::SIds.
    m_ids = {ParamId(L"Source_Image"),        ParamId(L"TracingMethod"),
             ParamId(L"StainNumber"),         m_maximalNumberOfStainsId,
             ParamId(L"Matrix"),              m_resetMatrixCommandId};
    m_toolValidator = std::make_unique<CITCrosstalkValidator>(FindRecord(GetManager()));
    GetParamValidator().SetSubValidator(m_toolValidator.get());
    GetParamValidator().AddImageRule(m_ids.source, true, 0, 0, false, 0, m_viewerImageDescriptionId);
    m_toolValidator->Configure(m_ids);
    BindSourceImage(m_ids.source);
    return m_ids.source && m_ids.tracingMethod && m_ids.stainNumber && m_ids.matrix;
}

bool CApp_Application_ImageTool_Crosstalk::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // Runs after the base has set its defaults, so that the kept matrix, method and count win over
    // them. If the validator has no subject yet, its first check restores them instead.
    if (m_toolValidator && m_toolValidator->GetSubject())
        m_toolValidator->Restore();
    return base;
}

bool CApp_Application_ImageTool_Crosstalk::CreateApplicationForms() {
    auto* dyes = new CApp_FormView_ImageTool_Dye_Seperation(&GetHelpTipMap());
    dyes->AddObservedIDs({m_ids.tracingMethod, GetBaseIds().validAndEditAllowed, m_ids.stainNumber,
                          m_maximalNumberOfStainsId, ParamId(L"UseRGBLUTs"), ParamId(L"ChannelWiseRescale")});
    bool created = AddToolForm(dyes);
    AddPreviewForms(false);
    AddResetApplyForm();
    auto* matrix = new CApp_FormView_ImageTool_Crosstalk(&GetHelpTipMap());
    matrix->AddObservedIDs(
        {m_ids.tracingMethod, m_ids.matrix, GetBaseIds().validAndEditAllowed, m_commandId, m_resetMatrixCommandId});
    created = AddToolForm(matrix) && created;
    return created;
}

void CApp_Application_ImageTool_Crosstalk::OnOperationFinished(bool succeeded) {
    CModelImageTool* model = GetModel();
    CLSubject parameters(true);
    CChannelCrossTalkManipulationMatrix found;
    // The operation hands a traced matrix back among the model's parameters. After a failure, or
    // without such a parameter, the present matrix stays, but the update still runs.
    if (succeeded && model && model->GetParameters(parameters) && parameters.GetValueByName(L"Matrix", found))
        Write(m_ids.matrix, found);
    RunUpdate();
}

void CApp_Application_ImageTool_Crosstalk::OnOwnSubjectChanged() {
    CApp_Application_ImageTool::OnOwnSubjectChanged();
    const int32_t command = Read<int32_t>(m_commandId);
    if (command == 0)
        return;
    // Cleared before the dialog opens: a nested call caused by a change in the meantime reads 0
    // and returns, so the command is not carried out twice.
    Write(m_commandId, int32_t{0});
    if (command == kCommandLoad)
        LoadMatrix();
    else if (command == kCommandSave)
        SaveMatrix();
    RunUpdate();
}

void CApp_Application_ImageTool_Crosstalk::LoadMatrix() {
    const std::optional<CChannelCrossTalkManipulationMatrix> matrix = CrosstalkMatrixFile::LoadChosen();
    if (!matrix)
        return;
    int32_t columns = 0, rows = 0;
    matrix->GetSize(columns, rows);
    // The dye count has to follow the matrix. With an old count of 2 left in place, a check in the
    // manual method would cut a loaded matrix of 3 rows down to 2.
    Write(m_ids.matrix, *matrix);
    Write(m_ids.stainNumber, rows);
    Write(m_maximalNumberOfStainsId, columns);
}

void CApp_Application_ImageTool_Crosstalk::SaveMatrix() {
    CrosstalkMatrixFile::SaveChosen(Read<CChannelCrossTalkManipulationMatrix>(m_ids.matrix));
}
