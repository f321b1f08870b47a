#pragma once
// What the layers below the object model need of its root: the experiment that is active, and the
// refresh of the user interface. The root registers itself; null before.

class CMirellExperiment;

class CMirellApplicationFace {
public:
    // The active document when it is an experiment, else null.
    virtual CMirellExperiment* GetActiveExperiment() = 0;
    virtual void UpdateGUI() = 0;

    static CMirellApplicationFace* Get();
    static void Set(CMirellApplicationFace* application);

protected:
    ~CMirellApplicationFace() = default;
};
