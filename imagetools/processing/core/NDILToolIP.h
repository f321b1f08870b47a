#pragma once
// The base of the tools that work on the memory of images that already exist, in place, rather than
// creating target images: a source, an optional second source and a target image, all borrowed, a
// progress and an abort handler. A caller builds a tool, sets its fields, runs Execute once and
// destroys it.

#include <atomic>
#include <cstdint>

class CIToolCtrl_Progress;
class CNDAImage;
class CNDMultiDimImage;

class CNDILToolIP {
public:
    CNDILToolIP() = default;
    CNDILToolIP(const CNDILToolIP&) = delete;
    CNDILToolIP& operator=(const CNDILToolIP&) = delete;
    virtual ~CNDILToolIP() = default;

    virtual void Execute() = 0;

    // Each stores the image's N-dimensional image, null for none; false then.
    bool SetSourceImage(CNDAImage* image);
    bool SetSecondSourceImage(CNDAImage* image);
    bool SetTargetImage(CNDAImage* image);
    CNDMultiDimImage* GetSourceImage() const { return m_source; }
    CNDMultiDimImage* GetSecondSourceImage() const { return m_secondSource; }
    CNDMultiDimImage* GetTargetImage() const { return m_target; }
    void SetProgress(CIToolCtrl_Progress* progress) { m_progress = progress; }
    CIToolCtrl_Progress* GetProgress() const { return m_progress; }
    void SetAbortHandler(const std::atomic<uint32_t>* abort) { m_abort = abort; }
    bool IsAbortRequested() const { return m_abort && *m_abort != 0; }

private:
    CNDMultiDimImage* m_source = nullptr;
    CNDMultiDimImage* m_secondSource = nullptr;
    CNDMultiDimImage* m_target = nullptr;
    CIToolCtrl_Progress* m_progress = nullptr;
    const std::atomic<uint32_t>* m_abort = nullptr;
};
