#pragma once
// What an image-tool run is handed by the application that starts it: the preview that shows the
// run, and the test of whether the operator cancelled it.

class CNDGenericRange;
class CNDMultiDimImage;

class CIToolCtrl_ViewerCtrl {
public:
    virtual ~CIToolCtrl_ViewerCtrl() = default;
    // The range of the run, or null.
    virtual void BeginRun(const CNDGenericRange* range) = 0;
    virtual void ShowImage(CNDMultiDimImage* image) = 0;
    virtual void Clear() = 0;
};

class CIToolCtrl_CancelTester {
public:
    virtual ~CIToolCtrl_CancelTester() = default;
    // True once the operator cancelled the run.
    virtual bool IsCancelRequested() = 0;
};
