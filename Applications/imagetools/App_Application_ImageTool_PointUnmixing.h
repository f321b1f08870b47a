#pragma once
// Point unmixing: the operator marks one sample point per dye on a spectral or multi-channel image; the
// region's summed value in every spectral channel is the dye's reference spectrum, and the
// pseudo-inverse of the normalised spectra becomes the crosstalk tool's unmixing matrix. Matrix and
// points are kept for the program run; "Edit Matrix" hands the matrix to the crosstalk application.

#include "Applications/core/App_PersistentInformation.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LMatrix.h"
#include "foundation/LSubjectValidator.h"
#include "roi/core/ROIAttachmentSlicePositions.h"

#include <memory>
#include <vector>

class CApp_ViewerDecorator_PointPosition_Points;
class CApp_ViewerLayouter_Graph;
class CImageAnalyser;
class CROI;

// The pending command of the point-unmixing form.
enum EPUnmixingCommand : int32_t {
    ePUnmixingNone = 0,
    ePUnmixingAddPoint = 1,
    ePUnmixingClear = 2,
    ePUnmixingEditMatrix = 3
};

// What the point unmixing keeps for the program run: the last matrix and the spectra of its points
// (one summed value per spectral channel).
class CApp_PersistentInformation_PointUnmixing : public CApp_PersistentInformation {
public:
    using CApp_PersistentInformation::CApp_PersistentInformation;

    CLMatrix<double> m_matrix;
    std::vector<std::vector<uint32_t>> m_points;
};

// Follows the source image (number of points allowed, spectrum export, graph kind, shown slice) and
// carries out the form's Add and Clear, rebuilding the matrix from the points.
class CApp_Validator_PointUnmixing : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t source = 0;
        uint32_t numPoints = 0;
        uint32_t maxPoints = 0;
        uint32_t roiSet = 0;
        uint32_t matrix = 0;
        uint32_t thirdDimension = 0;
        uint32_t coordinatePosition = 0;
        uint32_t command = 0;
        uint32_t graphShowOption = 0;
        uint32_t canExportSpectrum = 0;
    };
    // The crosstalk operation's matrix holds at most this many rows and columns.
    static constexpr int32_t kMaxMatrixExtent = 100;

    // Not owned; may be null (nothing is kept beyond the validator then).
    explicit CApp_Validator_PointUnmixing(CApp_PersistentInformation_PointUnmixing* record);

    void Configure(const SIds& ids);
    const CApp_PersistentInformation_PointUnmixing& GetRecord() const { return *m_record; }

    // The spectra as columns, each divided by its Euclidean length; empty when a spectrum is all zero.
    static CLMatrix<double> NormalisedSpectra(const std::vector<std::vector<uint32_t>>& points);
    // The region's summed value in every spectral channel on the slice at those positions of the
    // non-planar, non-spectral dimensions; empty when it cannot be measured.
    static std::vector<uint32_t> MeasureSpectrum(const CImageAnalyser& image, CROI& region,
                                                 const CROIAttachmentSlicePositions& slice);

protected:
    void Check() override;

private:
    // The spectral dimension: "la" when the image has one, else "ch"; 0 for neither.
    static uint32_t SpectralKind(const CImageAnalyser& image);
    // The viewer's position along every dimension of the image but x, y and the spectral ones.
    static CROIAttachmentSlicePositions SlicePositions(const CImageAnalyser& image,
                                                       const CLSubject& position);
    void AddPoint(CLSubject& subject);
    void Clear(CLSubject& subject);
    void WriteMatrix(CLSubject& subject);

    SIds m_ids;
    CApp_PersistentInformation_PointUnmixing* m_record;
    CApp_PersistentInformation_PointUnmixing m_ownRecord{CString()};
    CROIAttachmentSlicePositions m_lastSlice;
    bool m_restorePending = true;
};

// The spectra graph of the multicolour applications over their parameters "ScaleParam",
// "QuantificationDescription", "OutputGraph", "GraphShowOption" and "GraphExportOption" (those the
// application has), registered with its change manager.
CApp_ViewerLayouter_Graph* MakeSpectraGraph(CApp_Application_ImageTool& application);

class CApp_Application_ImageTool_PointUnmixing : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42009; }
    };
    // The crosstalk application that "Edit Matrix" opens.
    static constexpr const wchar_t* kCrosstalkPath =
        L"__Processing\\__Multicolour\\__CrosstalkMeanTracesIdentification";

    explicit CApp_Application_ImageTool_PointUnmixing(const SAppDescription& description);
    ~CApp_Application_ImageTool_PointUnmixing() override;

    CApp_ViewerDecorator_PointPosition_Points* GetDecorator() const { return m_decorator.get(); }

protected:
    bool OnApplicationHook() override;
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;
    void OnOwnSubjectChanged() override;

private:
    void EditMatrix();

    uint32_t m_viewerImageDescriptionId;
    uint32_t m_xId, m_yId, m_radiusId;
    CApp_Validator_PointUnmixing::SIds m_ids;
    std::unique_ptr<CApp_Validator_PointUnmixing> m_toolValidator;
    std::unique_ptr<CApp_ViewerDecorator_PointPosition_Points> m_decorator;
};
