#include "Applications/core/testing/RecordingApplication.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>

namespace {

class CRecordingDescription : public SApplicationDescription {
public:
    CRecordingDescription(const CString& treeId, SApplicationLog& log, int kind)
        : SApplicationDescription(treeId), m_log(log), m_kind(kind) {}
    int GetKind() const override { return m_kind; }
    CApp_Application* CreateApplication() const override { return new CRecordingApplication(*this, m_log); }
    bool MayOpen(const CString& name) const override {
        // Recorded before the answer, so refused names appear in the log too.
        m_log.askedToOpen.push_back(name.ToUtf8());
        return !m_log.refuseOpening;
    }

private:
    SApplicationLog& m_log;
    int m_kind;
};

} // namespace

int SApplicationLog::Count(const std::string& event) const {
    // Compares whole strings, so the tree id must be part of the event: "create" alone matches
    // nothing.
    return int(std::count(events.begin(), events.end(), event));
}

CRecordingApplication::CRecordingApplication(const SApplicationDescription& description, SApplicationLog& log)
    : CApp_Application(description), m_log(log) {
    Log("create");
}

CRecordingApplication::~CRecordingApplication() {
    // The base part still exists while this body runs, so the tree id can still be read.
    Log("destroy");
}

void CRecordingApplication::Log(const char* event) {
    m_log.events.push_back(std::string(event) + " " + GetTreeId().ToUtf8());
}

void CRecordingApplication::OnApply(bool preview) {
    // Logged before closing, so the apply event precedes whatever the closing logs.
    Log(preview ? "apply preview" : "apply apply");
    if (m_log.closeOnApply)
        CloseApplication();
}

void CRecordingApplication::OnReset() {
    Log("reset");
}

bool CRecordingApplication::CreateAppWindow() {
    // Failing here leaves no window, and GetAppWindow stays null.
    if (m_log.failStart)
        return false;
    m_window = std::make_unique<QWidget>(GetManager() ? GetManager()->GetBackgroundWindow() : nullptr);
    const QString name = QString::fromStdWString(GetTreeId().GetString());
    m_window->setObjectName(name);
    // The screenshots show which application is hosted.
    (new QLabel(name, m_window.get()))->move(20, 20);
    if (GetManager() != nullptr) {
        GetManager()->ShowApplicationWindow(m_window.get());
        GetManager()->SetApplicationSize({400, 300});
    }
    m_window->show();
    return true;
}

CRecordingMaker::CRecordingMaker(const CString& className, SApplicationLog& log, int kind)
    : m_className(className) {
    // The factory keeps a reference to the log but copies the kind; the second argument is not
    // used.
    CApp_DescriptionMakers::Register(className, [&log, kind](const CString& treeId, const CString&) {
        return std::make_unique<CRecordingDescription>(treeId, log, kind);
    });
}

CRecordingMaker::~CRecordingMaker() {
    // An empty maker ends the registration, so this object should go before the log does.
    CApp_DescriptionMakers::Register(m_className, {});
}
