/*
 * Keeps one process-wide table of makers behind a mutex and turns the request for a tree leaf into
 * a description. Make looks up the class's maker and runs it, and falls back to a placeholder that
 * repeats the requested kind or operation id.
 */
#include "Applications/core/App_DescriptionMakers.h"

#include <map>
#include <mutex>

namespace {

struct SMakers {
    std::mutex lock;
    std::map<CString, DescriptionMaker> byClass;
};

// The function-local static is built on the first call, so registrations that run during static
// initialisation find it ready.
SMakers& Makers() {
    static SMakers makers;
    return makers;
}

// Hands out a copy, so the lock is released before the maker runs and a maker may itself call
// Register or Make without a deadlock.
DescriptionMaker FindMaker(const CString& className) {
    SMakers& makers = Makers();
    std::lock_guard guard(makers.lock);
    const auto found = makers.byClass.find(className);
    return found == makers.byClass.end() ? DescriptionMaker() : found->second;
}

class CPlaceholderDescription : public SApplicationDescription {
public:
    CPlaceholderDescription(const CString& treeId, int kind)
        : SApplicationDescription(treeId), m_kind(kind) {}
    int GetKind() const override { return m_kind; }
    CApp_Application* CreateApplication() const override { return nullptr; }

private:
    int m_kind;
};

class CPlaceholderToolDescription : public SImageToolDescription {
public:
    CPlaceholderToolDescription(const CString& treeId, int operationId)
        : SImageToolDescription(treeId), m_operationId(operationId) {}
    int GetOperationId() const override { return m_operationId; }
    CApp_Application* CreateApplication() const override { return nullptr; }

private:
    int m_operationId;
};

} // namespace

void CApp_DescriptionMakers::Register(const CString& className, DescriptionMaker maker) {
    SMakers& makers = Makers();
    std::lock_guard guard(makers.lock);
    if (maker)
        makers.byClass[className] = std::move(maker);
    else
        makers.byClass.erase(className);
}

std::unique_ptr<SApplicationDescription> CApp_DescriptionMakers::Make(const SDescriptionRequest& request) {
    if (const DescriptionMaker maker = FindMaker(request.className))
        if (auto description = maker(request.treeId, request.path))
            return description;
    // Only the image tool placeholder carries an operation id; for other kinds the request's id is
    // dropped.
    if (request.kind == SApplicationDescription::kImageTool)
        return std::make_unique<CPlaceholderToolDescription>(request.treeId, request.operationId);
    return std::make_unique<CPlaceholderDescription>(request.treeId, request.kind);
}
