#pragma once
// The one experiments collection of the program: a child of the application object whose children
// are the open experiments. It creates and opens experiments, offers the automation collection
// Experiments, finds experiments and images, and at start-up brings back the experiments a previous
// run left in the store.

#include "automation/documents/DocumentInterfaces.h"
#include "automation/documents/ModelDocuments.h"
#include "imagemodel/NDIDObject.h"

#include <functional>
#include <memory>

class CModelExperiment;
class CModelViewsFace;
class CSpezExperimentsAnalyser;

namespace KetraVessamo {
class CVeskObject_Experiment;
}

class CModelExperiments : public CModelDocuments,
                          public CNDIDObject,
                          public CLComAutomationHelper<Experiments> {
    DECLARE_DYNAMIC(CModelExperiments)
public:
    // Registers its analyser as the program's, so that the jobs find images in the open experiments.
    CModelExperiments();
    ~CModelExperiments() override;
    // The program's one collection (the latest made); null while there is none.
    static CModelExperiments* GetInstance();

    using CModelDocuments::AddRef;
    using CModelDocuments::QueryInterface;
    using CModelDocuments::Release;

    // An empty name makes "Experiment<n>.xvk" of the document counter. Errors of loading are raised; null
    // when the experiment could not be loaded or get a window.
    CModelExperiment* AddExperiment(const CString& name);
    void RestoreFromStore();
    // One reference of the element passes to the experiment.
    void RestoreExperiment(KetraVessamo::CVeskObject_Experiment* element);
    // Exact (case-sensitive) comparisons.
    CModelExperiment* FindByName(const CString& name) const;
    CModelExperiment* FindByPath(const CString& path) const;
    // The image model of the first image carrying exactly that experiment information; null when the text
    // is empty or none does.
    CModel* FindImageByExperimentInformation(const CString& name, const CString& text, DWORD id) const;
    void NotifyAllWindows();
    // The windows of every experiment take the ROI sets the application's modes pick now.
    void ReassignWindowsROISets();
    CModelExperiment* GetExperiment(int32_t index) const;

    uint32_t GetCheckSum(uint32_t flags) const override;
    // A digest of which experiments are open, their names, paths and modified marks and which images
    // (by identity and name, sub-collections included) they hold: equal stamps mean nothing of that
    // changed. Unlike the check sum it reads no sample data and leaves every mark as it is.
    uint32_t GetStateStamp() const;

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Experiments
    HRESULT get_Item(VARIANT experiment, IDispatch** result) override;
    HRESULT get__NewEnum(IUnknown** enumerator) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT Add() override;
    HRESULT Open(BSTR fileName) override;

private:
    // Attaches, activates and opens a window; destroys the experiment when no window opens.
    bool Attach(CModelExperiment* experiment);
    void ForEachWindowCollection(const std::function<void(CModelViewsFace&)>& action) const;

    std::unique_ptr<CSpezExperimentsAnalyser> m_analyser;
};
