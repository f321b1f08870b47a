#pragma once
// The window collection of an experiment, QuorvelWindows for clients: its image windows' models, as
// children.

#include "automation/core/ModelViewsFace.h"
#include "automation/windows/ModelView.h"

#include <functional>

class CModelImageViewer;

class CModelViews : public CModelWith<QuorvelWindows>, public CModelViewsFace {
    DECLARE_DYNAMIC(CModelViews)
public:
    explicit CModelViews(CModel& experiment) : m_experiment(experiment) {}

    // A new window on the experiment, showing its last image, becomes active.
    bool OpenImageWindow() override;
    void ActivateFirstWindow() override;
    void NumberWindows() override;
    void RemoveImageFromWindows(CNDAImage* image) override;
    // In the first window that shows the image, else in the first image window; either becomes active.
    void ShowImage(CNDAImage* image) override;
    // Each image window drops its region selection: another scan-field selection is being switched on.
    void NotifyWindows() override;
    void ReassignROISets() override;
    void ClearExclusiveModes();

    // Null where the child is not an image window.
    CModelImageViewer* GetWindow(int32_t index) const;

    // QuorvelWindows
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, VARIANT* item) override;
    HRESULT get__NewEnum(IUnknown** enumerator) override;
    HRESULT Add() override;

private:
    // The action on every child that is an image window, in order.
    void ForEachImageWindow(const std::function<void(CModelImageViewer&)>& action) const;

    CModel& m_experiment;
};
