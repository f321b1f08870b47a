#pragma once
// What the layers below the object model need of its root: the experiment that is active, and the
// refresh of the user interface. The root registers itself; null before.

class CMirellExperiment;
class CModel;

class CMirellApplicationFace {
public:
    // The active document when it is an experiment, else null.
    virtual CMirellExperiment* GetActiveExperiment() = 0;
    virtual void UpdateGUI() = 0;
    // The active document of any kind; null when there is none.
    virtual CModel* GetActiveDocument() const { return nullptr; }

    static CMirellApplicationFace* Get();
    static void Set(CMirellApplicationFace* application);

protected:
    ~CMirellApplicationFace() = default;
};
