#pragma once
// What the main frame asks of the hardware-tree window, which it makes by class name: the two device
// trees it edits, and its commands' states in the frame's idle update pass.

class CDeviceTreeContainer;

class CHWTreeWindowFace {
public:
    virtual ~CHWTreeWindowFace() = default;

    // The program's device tree (not owned); the window shows it at once.
    virtual void SetDeviceContainer(CDeviceTreeContainer* container) = 0;
    // The repository tree of the three-pane mode (not owned); null: none.
    virtual void SetRepositoryContainer(CDeviceTreeContainer* container) = 0;
    virtual void UpdateCommandStates() = 0;
    // The trees are shown anew after the device tree changed under the window.
    virtual void RebuildTree(bool erase) = 0;
};
