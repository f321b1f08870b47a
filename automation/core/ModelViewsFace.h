#pragma once
// What an experiment needs of its window collection, which the window layer builds: the experiment
// holds it as a child model that also offers this face.

class CNDAImage;

class CModelViewsFace {
public:
    // Creates an image window on the experiment, attaches and shows it and renumbers the windows.
    virtual bool OpenImageWindow() = 0;
    // Activates the first window, or clears the application's active view when there is none.
    virtual void ActivateFirstWindow() = 0;
    // One window gets number 0; several get 1, 2, ... in their order.
    virtual void NumberWindows() = 0;
    virtual void RemoveImageFromWindows(CNDAImage* image) = 0;
    // In the window that shows the image, else in the first image window, which becomes active.
    virtual void ShowImage(CNDAImage* image) = 0;
    virtual void NotifyWindows() = 0;
    // Each window's panes take the ROI sets the application's modes pick for them now, and the windows
    // are drawn again with them.
    virtual void ReassignROISets() = 0;

protected:
    ~CModelViewsFace() = default;
};
