#pragma once
// The window collection of an experiment: its image windows' models, as children.

#include "automation/core/Model.h"
#include "automation/core/ModelViewsFace.h"

class CModelImageViewer;
class CMirellExperiment;

class CModelViews : public CModel, public CModelViewsFace {
    DECLARE_DYNAMIC(CModelViews)
public:
    explicit CModelViews(CModel& experiment) : m_experiment(experiment) {}

    // A new window shows the experiment's last image.
    bool OpenImageWindow() override;
    void ActivateFirstWindow() override;
    void NumberWindows() override;
    void RemoveImageFromWindows(CNDAImage* image) override;
    void ShowImage(CNDAImage* image) override;
    void NotifyWindows() override {}

    CModelImageViewer* GetWindow(int32_t index) const;

private:
    CModel& m_experiment;
};
