#pragma once
// The base of the image tools: a source collection, a target collection (made on demand), a progress,
// an abort word the tool polls and a preview context of temporary images kept between runs. Tools are
// made by class name through the class registry, so that a caller needs no link to their
// implementation.

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/OwnedImage.h"
#include "platform/classlib/CObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CIToolCtrl_Progress;

// The work list of temporary images that a tool keeps between calls; its owner empties it.
class CPreviewContext {
public:
    void Add(OwnedImage image) { m_images.push_back(std::move(image)); }
    int32_t GetCount() const { return int32_t(m_images.size()); }
    void RemoveAll() { m_images.clear(); }

private:
    std::vector<OwnedImage> m_images;
};

class CNDILToolCP : public CObject {
public:
    // Target modes of Run.
    static constexpr int32_t kTargetCollection = 1;

    void SetSource(CNDImageCollection* source) { m_source = source; }
    CNDImageCollection* GetSource() const { return m_source; }
    // The target, made on demand; the tool owns it until it is taken.
    CNDImageCollection* GetTarget();
    bool HasTarget() const { return m_target != nullptr; }
    void SetTarget(OwnedImage target);
    // The target with its images, or null when the run made none.
    OwnedImage TakeTarget() { return std::move(m_target); }
    void SetProgressContext(CIToolCtrl_Progress* progress) { m_progress = progress; }
    CIToolCtrl_Progress* GetProgressContext() const { return m_progress; }
    void SetAbortHandler(const std::atomic<uint32_t>* abort) { m_abort = abort; }
    bool IsAborted() const { return m_abort && *m_abort != 0; }
    void SetPreviewContext(CPreviewContext* preview) { m_preview = preview; }
    CPreviewContext* GetPreviewContext() const { return m_preview; }

    virtual bool CheckParameters() { return true; }
    // Computes the target from the source; false when it could not.
    virtual bool Run(int32_t targetMode) = 0;

    // A new tool of the class registered under that name; null when none is, or it is no tool.
    static std::unique_ptr<CNDILToolCP> Create(std::string_view className);

private:
    CNDImageCollection* m_source = nullptr;
    OwnedImage m_target;
    CIToolCtrl_Progress* m_progress = nullptr;
    const std::atomic<uint32_t>* m_abort = nullptr;
    CPreviewContext* m_preview = nullptr;
};
