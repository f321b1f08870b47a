#pragma once
// What the layers below the object model need of its root: the experiment that is active, the
// refresh of the user interface and the hardware model. The root registers itself; null before.

class CHardwareFace;
class CMirellExperiment;

class CMirellApplicationFace {
public:
    // The active document when it is an experiment, else null.
    virtual CMirellExperiment* GetActiveExperiment() = 0;
    virtual void UpdateGUI() = 0;
    // Null while the root has no hardware model.
    virtual CHardwareFace* GetHardwareFace() { return nullptr; }

    static CMirellApplicationFace* Get();
    static void Set(CMirellApplicationFace* application);

protected:
    ~CMirellApplicationFace() = default;
};
