#pragma once
// Channel crosstalk: separates the dyes of a multi-channel or lambda image with a crosstalk matrix of
// one row per dye and one column per source channel or spectral step. The matrix is traced by the
// operation (mean or boundary spectral traces) or entered by hand, loaded from and saved to ".bvq"
// matrix files; matrix, tracing method and dye count are kept for the program run.

#include "Applications/core/App_PersistentInformation.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LSubjectValidator.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"

#include <optional>
#include <string>

class CImageAnalyser;

// What the crosstalk application keeps for the program run; the point unmixing writes into it too.
class CApp_PersistentInformation_Crosstalk : public CApp_PersistentInformation {
public:
    using CApp_PersistentInformation::CApp_PersistentInformation;

    CChannelCrossTalkManipulationMatrix m_matrix;
    ECIASAnalysisType m_tracingMethod = e_ITCMeanSpectralTracesIdentification;
    int32_t m_stainNumber = 1;
};

// Keeps the matrix, the dye count and its limit in step with the source image and the method, and
// mirrors them into the persistent record.
class CITCrosstalkValidator : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t source = 0;
        uint32_t tracingMethod = 0;
        uint32_t stainNumber = 0;
        uint32_t maximalNumberOfStains = 0;
        uint32_t matrix = 0;
        uint32_t resetMatrixCommand = 0;
    };
    // The most dyes the traced methods separate.
    static constexpr int32_t kMaxTracedStains = 8;

    // Not owned; may be null (nothing is kept then).
    explicit CITCrosstalkValidator(CApp_PersistentInformation_Crosstalk* record);

    void Configure(const SIds& ids);
    // Writes the record's matrix, method and dye count into the subject.
    void Restore();
    // The source's columns: its lambda steps, else its channels (1 without a channel dimension).
    static int32_t SourceColumns(const CImageAnalyser& image);

protected:
    void Check() override;

private:
    // The image's name and dimension structure; 0 without an image.
    static uint32_t Fingerprint(const CImageAnalyser& image);

    bool m_restorePending = true;
    SIds m_ids;
    uint32_t m_lastFingerprint = 0;
    CApp_PersistentInformation_Crosstalk* m_record;
    CApp_PersistentInformation_Crosstalk m_ownRecord{CString()};
    bool m_followMatrix = true;
};

// The matrix file: the user chooses the path; a malformed file is refused with a message.
namespace CrosstalkMatrixFile {

inline constexpr const wchar_t* kFilter = L"MatrixFiles (*.bvq) |*.bvq|All Files (*.*)|*.*||";
inline constexpr const wchar_t* kUnloadable = L" Unloadable - Wrong File!";

// "a.bvq.bvq" becomes "a.bvq"; any other path stays.
std::wstring DropDoubledExtension(const std::wstring& path);
// The matrix of the file chosen in the open dialog; nothing when cancelled or unreadable (the operator
// has been told then).
std::optional<CChannelCrossTalkManipulationMatrix> LoadChosen();
// Writes the matrix to the file chosen in the save dialog; a failed write is reported.
void SaveChosen(const CChannelCrossTalkManipulationMatrix& matrix);

} // namespace CrosstalkMatrixFile

class CApp_Application_ImageTool_Crosstalk : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42009; }
    };
    // "Command" values.
    static constexpr int32_t kCommandLoad = 1, kCommandSave = 2;

    explicit CApp_Application_ImageTool_Crosstalk(const SAppDescription& description);
    ~CApp_Application_ImageTool_Crosstalk() override;

    // The record of the program run, found through the manager; the application's own without one.
    static CApp_PersistentInformation_Crosstalk* FindRecord(CApp_ApplicationManager* manager);

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;
    void OnOperationFinished(bool succeeded) override;
    void OnOwnSubjectChanged() override;

private:
    void LoadMatrix();
    void SaveMatrix();

    uint32_t m_maximalNumberOfStainsId;
    uint32_t m_commandId;
    uint32_t m_resetMatrixCommandId;
    uint32_t m_viewerImageDescriptionId;
    CITCrosstalkValidator::SIds m_ids;
    std::unique_ptr<CITCrosstalkValidator> m_toolValidator;
};
