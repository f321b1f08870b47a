#pragma once
// The image-tool operation: one tool with its id, name and live parameter set, which checks its
// parameters against the open experiments, runs into a result object, and keeps the errors and
// warnings of the last check or run. The tools derive from it; they are created by class name through
// the operation registry, so that the layers that drive them need not know the tools themselves.

#include "foundation/LSubject.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/classlib/CString.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

class CExperimentAnalyser;
class CHardwareInformationStains;
class CIToolCtrl_Progress;
class CIToolCtrl_ViewerCtrl;
class CImageToolCtrlCancelTester;

// One error or warning: where it arose and what it says.
struct SImageToolMessage {
    CString where;
    CString what;
};
using CImageToolMessageList = std::deque<SImageToolMessage>;

// The parameter set of one operation: a subject that carries the tool id.
class CImageToolOperationParameter : public CLSubject {
public:
    explicit CImageToolOperationParameter(int32_t toolId = 0) : CLSubject(true), m_toolId(toolId) {}
    int32_t GetToolId() const { return m_toolId; }

private:
    int32_t m_toolId;
};

// The image of the last run and the parameter values it was computed with.
class CImageToolResult {
public:
    CNDMultiDimImage* GetImage() const { return m_image.get(); }
    void SetImage(std::unique_ptr<CNDMultiDimImage> image) { m_image = std::move(image); }
    // Releases the image and forgets the parameters.
    void Clear();
    // Gives the image up without destroying it.
    CNDMultiDimImage* ReleaseImages() { return m_image.release(); }
    void SetComputedWith(const CLSubject& parameters) { m_parameters = parameters; }
    // Holds an image computed with values equal to these.
    bool IsResultOf(const CLSubject& parameters) const { return m_image && m_parameters.IsEqual(parameters); }

private:
    std::unique_ptr<CNDMultiDimImage> m_image;
    CLSubject m_parameters{true};
};

class CImageToolOperation {
public:
    CImageToolOperation(int32_t toolId, const CString& name);
    virtual ~CImageToolOperation() = default;
    CImageToolOperation(const CImageToolOperation&) = delete;
    CImageToolOperation& operator=(const CImageToolOperation&) = delete;

    int32_t GetToolId() const { return m_parameters.GetToolId(); }
    const CString& GetName() const { return m_name; }

    // Every parameter the operation has, the output file name among them.
    CImageToolOperationParameter GetParameterSet() const { return m_parameters; }
    const CImageToolOperationParameter& GetParameters() const { return m_parameters; }
    // Takes over the values when the subject has the same parameters in the same order; false else.
    bool SetParameters(const CLSubject& parameters);
    CString GetOutputFileName() const;

    // True at once for a current result; else checks the parameters, keeping their messages.
    bool Validate(CExperimentAnalyser& analyser, CImageToolResult& result);
    // False unless the last Validate passed; true at once for a current result; else runs. An error
    // of the run lands in the error list and answers false.
    bool RunIntoResult(CImageToolResult& result);
    bool IsResultCurrent(const CImageToolResult& result) const { return result.IsResultOf(m_parameters); }

    // Replaces the list's entries with the errors; whether there are any.
    bool GetErrors(CImageToolMessageList& errors) const;
    void GetWarnings(CImageToolMessageList& warnings) const { warnings = m_warnings; }

    void SetViewerControl(CIToolCtrl_ViewerCtrl* viewer) { m_viewer = viewer; }
    void SetProgress(CIToolCtrl_Progress* progress) { m_progress = progress; }
    void SetCancelTester(CImageToolCtrlCancelTester* tester) { m_cancelTester = tester; }
    bool IsCancelRequested() const;

protected:
    // Registration in the constructor of a tool, in its parameters' order.
    template <typename T> void AddParameter(const CString& name, const T& value) {
        m_parameters.AddParamTyped(name, value);
    }
    void AddError(const CString& where, const CString& what) { m_errors.push_back({where, what}); }
    void AddWarning(const CString& where, const CString& what) { m_warnings.push_back({where, what}); }

    virtual bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) = 0;
    // Puts the result image into the result.
    virtual bool Execute(CImageToolResult& result) = 0;

    CIToolCtrl_ViewerCtrl* GetViewerControl() const { return m_viewer; }
    CIToolCtrl_Progress* GetProgress() const { return m_progress; }

private:
    CString m_name;
    CImageToolOperationParameter m_parameters;
    CImageToolMessageList m_errors;
    CImageToolMessageList m_warnings;
    bool m_validated = false;
    CIToolCtrl_ViewerCtrl* m_viewer = nullptr;
    CIToolCtrl_Progress* m_progress = nullptr;
    CImageToolCtrlCancelTester* m_cancelTester = nullptr;
};

// What a tool may need when it is made: the stain catalogue and the program's cache folder.
struct SImageToolContext {
    CHardwareInformationStains* stains = nullptr;
    CString cacheFolder;
};

// The tools that can be made, by class name ("CImageTool_GammaCorrection"); each tool registers itself.
class CImageToolOperationRegistry {
public:
    using Factory = std::function<std::unique_ptr<CImageToolOperation>(const SImageToolContext&)>;

    // A later registration of a name replaces the earlier one; an empty factory removes the name.
    static void Register(const CString& className, Factory factory);
    // Null when no tool has that class name.
    static std::unique_ptr<CImageToolOperation> Create(const CString& className,
                                                       const SImageToolContext& context = {});
};
