#pragma once
// The image-tool operation: one tool with its id, name and live parameter set, which checks its
// parameters against the open experiments, runs into a result object, and keeps the errors and
// warnings of the last check or run. The tools derive from it, binding their member variables to the
// parameters they register; they are created by class name through the operation registry, so that the
// layers that drive them need not know the tools themselves.

#include "foundation/LSubject.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"
#include "imagetools/framework/core/ImageToolParameterAnalyser.h"
#include "platform/classlib/CString.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

class CExperimentAnalyser;
class CHardwareInformationStains;
class CITParamManager;
class CIToolCtrl_Progress;
class CIToolCtrl_ViewerCtrl;
class CIToolCtrl_CancelTester;
class CNDILToolCP;

// One error or warning: the label of where it arose (a parameter or image name) and its text.
struct SImageToolMessage {
    CString label = L"Not Valid";
    CString text = L"Not Valid";

    void Get(CString& labelOut, CString& textOut) const {
        labelOut = label;
        textOut = text;
    }
};
using CImageToolMessageList = std::deque<SImageToolMessage>;

// The name of a channel's parameter group in the descriptors' "Channels" group: "Channel_<number>".
inline CString ChannelGroupName(int32_t channel) {
    CString name;
    name.Format(L"Channel_%d", channel);
    return name;
}

// The parameter set of one operation: a subject that carries the tool id.
class CImageToolOperationParameter : public CLSubject {
public:
    explicit CImageToolOperationParameter(int32_t toolId = 0) : CLSubject(true), m_toolId(toolId) {}
    int32_t GetToolId() const { return m_toolId; }

private:
    int32_t m_toolId;
};

// The image of the last run, a copy of the parameter set it was computed with, and whether the run went
// to its end; a driver skips a run whose complete result it holds.
class CImageToolResult {
public:
    CImageToolResult() = default;
    virtual ~CImageToolResult() { Clear(); }
    CImageToolResult(const CImageToolResult&) = delete;
    CImageToolResult& operator=(const CImageToolResult&) = delete;

    // Waits until no other thread holds the image, then replaces what the result held; without
    // parameters the result is of no parameter set.
    void Set(OwnedImage image, const CImageToolOperationParameter* parameters, bool complete);
    // Destroys the image and forgets the parameters; the complete flag stays.
    void Clear();
    // Hands the image to the caller without destroying it and forgets the parameters.
    CNDAImage* ReleaseImage();
    CNDAImage* GetImage() const { return m_image.get(); }
    bool IsComplete() const { return m_complete; }
    // Holds the image of a complete run with parameters equal to these.
    bool IsResultOf(const CImageToolOperationParameter* parameters) const;

private:
    OwnedImage m_image;
    std::unique_ptr<CImageToolOperationParameter> m_parameters;
    bool m_complete = false;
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
    // A new set with every parameter at its default: the output file name (the tool name), the
    // registered parameters in their order, then those of the parameter managers.
    CImageToolOperationParameter BuildParameterSet() const;
    const CImageToolOperationParameter& GetParameters() const { return m_parameters; }
    // Takes over the values when the subject has the same parameters in the same order; false else.
    bool SetParameters(const CLSubject& parameters);
    CString GetOutputFileName() const;

    // True at once (ready) for a current result; else reads the parameters into the bound variables
    // and the parameter managers, checks them, keeping their messages, and marks the operation ready
    // or failed.
    bool CheckParameters(CExperimentAnalyser& analyser, CImageToolResult& result);
    // False unless a check made the operation ready; true at once for a current result; else runs once
    // per check. An error of the run lands in the error list (a program error is also shown) and
    // answers false.
    bool Run(CImageToolResult& result);
    bool IsResultCurrent(const CImageToolResult& result) const { return result.IsResultOf(&m_parameters); }

    // Replaces the list's entries with the errors; whether there are any.
    bool GetErrors(CImageToolMessageList& errors) const;
    void GetWarnings(CImageToolMessageList& warnings) const { warnings = m_warnings; }

    // The three handles a run hands to its processing tool; null for none.
    void SetProgressHandler(CIToolCtrl_ViewerCtrl* viewer) { m_progressHandler = viewer; }
    void SetProgressContext(CIToolCtrl_Progress* progress) { m_progressContext = progress; }
    // The cancel tester of the driver's abort button; null for none.
    void SetAbortHandler(CIToolCtrl_CancelTester* tester) { m_cancelTester = tester; }
    bool IsAbortRequested() const;

protected:
    // The last step of a tool's constructor: registers the parameters, builds the parameter set (which
    // stays locked) and connects the parameter managers to it.
    void InitParameters();
    // Binds each parameter to its variable (AddParameter) and adds the managers, in the parameters'
    // order.
    virtual bool RegisterParameters() { return true; }
    template <typename T> void AddParameter(const CString& name, const T& defaultValue, T* variable) {
        m_analyser.AddParameter(name, defaultValue, variable);
    }
    // The manager, not owned, joins with its parameters; null is ignored.
    void AddParamManager(CITParamManager* manager);

    void AddError(const CString& label, const CString& text) { m_errors.push_back({label, text}); }
    void AddWarning(const CString& label, const CString& text) { m_warnings.push_back({label, text}); }

    virtual bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) = 0;
    // Puts the result image into the result (TakeResultImage).
    virtual bool Execute(CImageToolResult& result) = 0;
    // Stores the image with a copy of the parameters, complete unless a cancel was asked for; whether
    // there was an image.
    bool TakeResultImage(CImageToolResult& result, OwnedImage image) const;
    // The same with the first image of the tool's target, which the tool gives up; the target's other
    // images are destroyed with it. A result without colours of its own takes its source's.
    bool TakeResultImage(CImageToolResult& result, CNDILToolCP& tool) const;
    // The first image of a target collection, taken out of it; null when it holds no N-dimensional
    // image first.
    static OwnedImage TakeFirstImage(CNDAImage* target);
    // Whether the image has a dimension of the kind; else an error "Image has no <code>-Direction"
    // under the label.
    bool CheckImageHasDimension(const CNDMultiDimImage* image, uint32_t kind, const CString& label);
    // The named image of the open experiments, not owned; null, with an error under the parameter name
    // (the image name without one) when it does not exist or is not of raw samples where raw is
    // required, and without one when it is no usable image.
    CNDMultiDimImage* GetSourceImage(CExperimentAnalyser& analyser, const CString& imageName,
                                     const CString& parameterName, bool rawRequired);

    CIToolCtrl_ViewerCtrl* GetProgressHandler() const { return m_progressHandler; }
    CIToolCtrl_Progress* GetProgressContext() const { return m_progressContext; }
    CIToolCtrl_CancelTester* GetAbortHandler() const { return m_cancelTester; }
    // Hands the processing tool this run's progress handler, progress, cancel tester and the error list
    // as its notifier, so that its messages reach the driver as the run's errors.
    void PrepareTool(CNDILToolCP& tool);

private:
    std::deque<CITParamManager*> m_managers;
    CImageToolOperationParameter m_parameters;
    CImageToolParameterAnalyser m_analyser;
    CString m_name;
    CImageToolMessageList m_errors;
    CImageToolMessageList m_warnings;
    bool m_ready = false;
    bool m_failed = false;
    CIToolCtrl_ViewerCtrl* m_progressHandler = nullptr;
    CIToolCtrl_Progress* m_progressContext = nullptr;
    CIToolCtrl_CancelTester* m_cancelTester = nullptr;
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
