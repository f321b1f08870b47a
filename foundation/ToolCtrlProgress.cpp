#include "foundation/ToolCtrlProgress.h"

void CIToolCtrl_ProgressCtrlRef::SetInUse(bool inUse) {
    if (!IsValid(this) || m_inUse == inUse)
        return;
    m_inUse = inUse;
    OnInUseChanged();
}

CIToolCtrl_Progress::CIToolCtrl_Progress(CIToolCtrl_ProgressCreater* creator, CIToolCtrl_Progress* parent,
                                         double weight, bool ownsDisplay)
    : m_parent(parent), m_creator(creator), m_weight(weight), m_ownsDisplay(ownsDisplay) {}

CIToolCtrl_Progress::~CIToolCtrl_Progress() {
    if (!IsValid(this))
        return;
    CIToolCtrl_Progress::Reset();
    SetDisplay(nullptr);
}

LONG CIToolCtrl_Progress::AddProgress(double amount) {
    if (!IsValid(this))
        return 0;
    const double open = m_weight - m_done;
    m_done += amount;
    // Only what was still open in this node counts for the ancestors.
    const double passed = m_done > m_weight ? open : amount;
    if (passed > 0 && IsValid(m_parent))
        m_parent->AddProgress(passed);
    return Report();
}

CIToolCtrl_Progress* CIToolCtrl_Progress::CreateSubProgress(double fraction, bool ownsDisplay) {
    if (!IsValid(this) || !(fraction >= 0 && fraction <= 1))
        return nullptr;
    if (m_reserved + fraction > 1) {
        fraction = 1 - m_reserved;
        if (fraction < 0) {
            fraction = 0;
            m_reserved = 1;
        }
    }
    m_reserved += fraction;
    ReleaseChild();
    if (!m_creator)
        return nullptr;
    SetChild(m_creator->CreateProgress(this, fraction * m_weight, ownsDisplay));
    return m_child.get();
}

void CIToolCtrl_Progress::ForwardToDisplay(const CString& text) {
    for (CIToolCtrl_Progress* node = this; IsValid(node); node = node->m_parent) {
        if (node->m_ownsDisplay) {
            if (IsValid(node->m_display))
                node->m_display->SetText(text);
            return;
        }
    }
}

double CIToolCtrl_Progress::GetFraction() const {
    if (!IsValid(this))
        return 0;
    if (m_weight == 0 || m_done > m_weight)
        return 1.0;
    return m_done / m_weight;
}

LONG CIToolCtrl_Progress::Report() {
    if (!IsValid(this))
        return 0;
    if (!m_display)
        return 1;
    if (!IsValid(m_display))
        return 0;
    return m_display->SetFraction(GetFraction());
}

LONG CIToolCtrl_Progress::Reset() {
    if (!IsValid(this))
        return 0;
    ReleaseChild();
    m_done = 0;
    m_reserved = 0;
    return Report();
}

void CIToolCtrl_Progress::SetChild(std::unique_ptr<CIToolCtrl_Progress> child) {
    if (!IsValid(this) || (child && !IsValid(child.get())))
        return;
    m_child = std::move(child);
}

bool CIToolCtrl_Progress::ReleaseChild() {
    if (!IsValid(this))
        return false;
    const bool released = IsValid(m_child.get());
    m_child.reset();
    return released;
}

void CIToolCtrl_Progress::SetDisplay(CIToolCtrl_ProgressCtrlRef* display) {
    if (!IsValid(this) || display == m_display)
        return;
    if (IsValid(m_display))
        m_display->SetInUse(false);
    m_display = display;
    if (IsValid(m_display))
        m_display->SetInUse(true);
}

CIToolCtrl_ProgressCreater::~CIToolCtrl_ProgressCreater() {
    m_root.reset();
    for (CIToolCtrl_ProgressCtrlRef* display : m_displays)
        if (CLValidObject<0>::IsValid(display))
            display->SetInUse(false);
}

CIToolCtrl_Progress* CIToolCtrl_ProgressCreater::GetRootProgress() {
    if (!m_root) {
        m_root = std::make_unique<CIToolCtrl_Progress>(this, nullptr, 1.0, true);
        m_root->SetDisplay(FreeDisplay());
    }
    return m_root.get();
}

std::unique_ptr<CIToolCtrl_Progress>
CIToolCtrl_ProgressCreater::CreateProgress(CIToolCtrl_Progress* parent, double weight, bool ownsDisplay) {
    if (!parent)
        return nullptr;
    auto node = std::make_unique<CIToolCtrl_Progress>(this, parent, weight, ownsDisplay);
    if (ownsDisplay)
        node->SetDisplay(FreeDisplay());
    return node;
}

void CIToolCtrl_ProgressCreater::AddDisplay(CIToolCtrl_ProgressCtrlRef* display) {
    if (!display)
        return;
    display->SetInUse(false);
    m_displays.push_back(display);
}

CIToolCtrl_ProgressCtrlRef* CIToolCtrl_ProgressCreater::FreeDisplay() const {
    for (CIToolCtrl_ProgressCtrlRef* display : m_displays)
        if (CLValidObject<0>::IsValid(display) && !display->IsInUse())
            return display;
    return nullptr;
}
