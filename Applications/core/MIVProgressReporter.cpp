/*
 * Turns the progress of long work into bus messages, reusing one message object. Two paths meet in
 * SetFraction: nodes of the progress tree report there, and the shares compute a position and pass
 * it on through MoveTo. Messages go out only between Begin and End and while enabled.
 */
#include "Applications/core/MIVProgressReporter.h"

#include <algorithm>
#include <typeinfo>

CMIVProgressReporter::CMIVProgressReporter()
    : m_message(new TM_GLO_Progress(L" Rendering ", 0, 100, 0, true, false)) {
    ResetProgressTree();
}

CMIVProgressReporter::~CMIVProgressReporter() {
    // Finish comes first because closing an open run still needs the message and the tree.
    Finish();
    m_creator.reset();
    m_message->Release();
}

void CMIVProgressReporter::ResetProgressTree() {
    m_creator = std::make_unique<CIToolCtrl_ProgressCreater>();
    m_creator->AddDisplay(this);
}

void CMIVProgressReporter::Enable() {
    m_enabled = true;
}

void CMIVProgressReporter::Begin(const CString& text) {
    ResetProgressTree();
    m_message->SetText(text);
    m_active = true;
    // The start flag is up only while the opening 0 % is reported, so later messages of the run do
    // not look like a new start.
    m_message->SetStart(true);
    SetFraction(0.0);
    m_message->SetStart(false);
}

void CMIVProgressReporter::End(const CString& /*text*/) {
    m_message->SetDone(true);
    // Work that came to 100 % already still closes its run: the displays learn that it ended.
    if (Publishes() && m_message->GetPosition() == 100)
        PublishMessage();
    else
        SetFraction(1.0);
    // Cleared for the next run, which reuses this message. The run is marked closed only after the
    // last report, since Publishes requires an open one.
    m_message->SetDone(false);
    m_active = false;
    ResetProgressTree();
}

void CMIVProgressReporter::Finish() {
    if (m_active)
        End(m_message->GetText());
    // Switched off last, as End can publish only while enabled.
    m_enabled = false;
}

CIToolCtrl_Progress* CMIVProgressReporter::CreateProgress(double fraction, bool ownsDisplay) {
    CIToolCtrl_Progress* root = m_creator->GetRootProgress();
    return root ? root->CreateSubProgress(fraction, ownsDisplay) : nullptr;
}

LONG CMIVProgressReporter::SetFraction(double fraction) {
    if (!Publishes())
        return 1;
    // Cut to whole percent: 0.456 and 0.459 both give 45, so the second sends nothing.
    const auto percent = int32_t(fraction * 100.0);
    if (percent != m_message->GetPosition()) {
        m_message->SetPosition(percent);
        PublishMessage();
    }
    return 1;
}

void CMIVProgressReporter::SetText(const CString& text) {
    // The text is kept and the listener told even with no run open; SwitchOn later starts its run
    // with it.
    m_text = text;
    if (m_listener)
        m_listener(text);
    if (Publishes() && text != m_message->GetText()) {
        m_message->SetText(text);
        PublishMessage();
    }
}

void CMIVProgressReporter::PublishMessage() {
    Publish(typeid(TM_GLO_Progress), m_message);
}

void CMIVProgressReporter::SwitchOn() {
    Enable();
    if (!m_active)
        Begin(m_text);
}

void CMIVProgressReporter::Reset() {
    Finish();
    m_position = 0.0;
    m_shares.clear();
}

void CMIVProgressReporter::MoveTo(double position) {
    // Kept even when nothing is published, so the shares go on adding up while the display is off.
    m_position = position;
    SetFraction(position);
}

void CMIVProgressReporter::OpenShare(double fraction) {
    // The fraction is taken of the enclosing share, or of the whole if none is open: 0.5 opened
    // inside a share of 0.5 spans 0.25 of the work.
    m_shares.push_back({m_position, Length() * std::clamp(fraction, 0.0, 1.0)});
}

void CMIVProgressReporter::AdvanceShare(double fraction) {
    if (m_shares.empty())
        return;
    const SSpan& span = m_shares.back();
    // Cannot pass the share's end: in a share from 0.5 with length 0.2, advancing by 0.5 from 0.65
    // would give 0.75 and stops at 0.7.
    MoveTo(std::min(m_position + span.length * fraction, span.start + span.length));
}

void CMIVProgressReporter::CloseShare() {
    // A reset while the share was open has already forgotten it.
    if (m_shares.empty())
        return;
    // Copied, because pop_back destroys the element. The position then moves to the share's end,
    // however little the stage reported.
    const SSpan span = m_shares.back();
    m_shares.pop_back();
    MoveTo(span.start + span.length);
}
