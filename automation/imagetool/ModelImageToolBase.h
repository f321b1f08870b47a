#pragma once
// The base of the image tools' automation objects: it owns the tool's operation and a private copy of
// its parameter set, which the properties read and write by name, and runs the tool on the images of
// the open experiments, keeping the result image in its source image's experiment.

#include "automation/core/Model.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "imagetools/framework/core/ImageToolOperation.h"

#include <memory>

// The open experiments, remembering the path of the first image a check found there: the tool's source,
// whose experiment keeps the result.
class CSourceFindingAnalyser : public CSpezExperimentsAnalyser {
public:
    CNDAImage* FindInExperiments(const CString& path) override;
    // Empty while no image was found.
    const CString& GetSource() const { return m_source; }

private:
    CString m_source;
};

// Moves the result's image into the experiment of the source image the path names, under the base name
// made unique there, and selects it in that experiment's image window, the one in front when it shows
// the experiment (activating the window when asked). Without a source path (a tool that makes an image
// of nothing) the experiment is the image window's in front. Empty when done; else, the image left in the
// result, why it could not be kept.
CString DeliverToImageWindow(CImageToolResult& result, const CString& baseName, const CString& source,
                             bool activate);

class CModelImageTool_ToolsBaseModel : public CModel {
public:
    // Without an operation the parameter set is empty and Run answers false.
    explicit CModelImageTool_ToolsBaseModel(std::unique_ptr<CImageToolOperation> operation);
    ~CModelImageTool_ToolsBaseModel() override;

    // S_OK when the parameter exists with that type, S_FALSE (nothing changed or read) else.
    template <typename T> HRESULT SetParameterValue(const CString& name, const T& value) {
        return AutomationCall([&] { return m_parameters.SetValueByName(name, value) ? S_OK : S_FALSE; });
    }
    template <typename T> HRESULT GetParameterValue(const CString& name, T& value) {
        return AutomationCall([&] { return m_parameters.GetValueByName(name, value) ? S_OK : S_FALSE; });
    }

    // Sets the parameters on the operation, checks and runs it and delivers the result image. Raises
    // one error joining the tool's error entries ("where: what\r\n" each) when the check or the run
    // left any; true when the run succeeded, also when no window took the image.
    bool Run();

    CImageToolOperationParameter& GetParameters() { return m_parameters; }
    CImageToolOperation* GetOperation() const { return m_operation.get(); }
    CImageToolResult& GetResult() { return m_result; }
    const CImageToolMessageList& GetErrors() const { return m_errors; }

protected:
    // Changes a structured parameter as a whole: a copy is taken out, changed and written back, so
    // that its change counter advances once. False when it cannot be read or written.
    template <typename T, typename Change> bool ChangeStructured(const CString& name, Change change) {
        T value{};
        if (!m_parameters.GetValueByName(name, value))
            return false;
        change(value);
        return m_parameters.SetValueByName(name, value);
    }

private:
    std::unique_ptr<CImageToolOperation> m_operation;
    CImageToolOperationParameter m_parameters;
    CImageToolResult m_result;
    CImageToolMessageList m_errors;
};
