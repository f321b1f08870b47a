#pragma once
// A floating frame that an analyser application opened (frame id 0): held through a guarded pointer,
// forgotten when the frame goes, and closed without calling back when the application goes first.

#include "platform/classlib/CString.h"

#include <QPointer>

#include <cstdint>

class CApp_FloatingWndRegistration;
class CApp_QuantFrameWnd;
class CApp_QuantView;
class CLChangeManager;

class CApp_AnalyserFloatingFrame {
public:
    CApp_AnalyserFloatingFrame() = default;
    CApp_AnalyserFloatingFrame(const CApp_AnalyserFloatingFrame&) = delete;
    CApp_AnalyserFloatingFrame& operator=(const CApp_AnalyserFloatingFrame&) = delete;
    ~CApp_AnalyserFloatingFrame() { Close(); }

    // Null while none is open.
    CApp_QuantFrameWnd* Get() const;
    // The frame with the view, unless one is open.
    void Open(CApp_FloatingWndRegistration* owner, const CString& title, CApp_QuantView* view,
              CLChangeManager& changes);
    // The "Statistic" frame with the table of the quantification parameter: shown or hidden when open,
    // opened when it is to be shown.
    void ShowStatistics(bool show, CApp_FloatingWndRegistration* owner, uint32_t quantificationId,
                        CLChangeManager& changes);
    // The frame told its owner it is going.
    void Forget();
    void Close();

private:
    QPointer<CApp_QuantFrameWnd> m_frame;
};
