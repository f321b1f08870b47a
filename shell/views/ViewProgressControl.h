#pragma once
// The "Please Wait" panel of loading, saving and printing: the operation's name, a detail text (usually
// a file path, shortened to its tail when too wide) and a progress bar that follows the bus's progress
// messages, updated at most every 400 ms and filled at once when the operation is done.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

class CAnimateCtrl;
class CFontFactory;
class QProgressBar;

class CViewProgressControl : public QWidget, public CLSubscriber {
public:
    // Milliseconds on a steady clock.
    using Clock = std::function<uint64_t()>;
    static constexpr RECT kDetailRect{10, 115, 390, 135};
    static constexpr uint64_t kDisplayInterval = 400;
    // The clips of loading and saving, and where the animation plays.
    static constexpr UINT kLoadingClip = 1159;
    static constexpr UINT kSavingClip = 1160;
    static constexpr RECT kAnimationRect{280, 50, 310, 82};

    // The fonts may be null: the default font serves.
    explicit CViewProgressControl(QWidget* parent, CFontFactory* fonts = nullptr, Clock clock = {});
    ~CViewProgressControl() override;

    // 35333 loading, 35334 saving, 35335 printing; before OnCreate.
    void SetMode(int operation) { m_operation = operation; }
    // The progress bar, the caption of the operation and its animation.
    void OnCreate();
    // A position of 0xFFFFFFFF changes nothing.
    void SetProgress(uint32_t position, int32_t range);
    void SetDetailText(const CString& text);

    const CString& GetCaption() const { return m_caption; }
    const CString& GetDetailText() const { return m_detail; }
    QProgressBar* GetProgressBar() const { return m_bar; }
    // Null for an operation without a clip; empty when the clip's file is missing.
    CAnimateCtrl* GetAnimation() const { return m_animation; }
    // The shipped file of a clip.
    static std::filesystem::path ClipFile(UINT clip);
    // What the detail rectangle shows of a text that is that wide: the tail after the last "/" behind
    // "\ .. " when it does not fit.
    static CString ShownDetail(const CString& text, int32_t textWidth);

    void OnMessage(CLSubscriptive* message) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct SProgress {
        int32_t start = 0;
        int32_t end = 0;
        int32_t current = 0;
        CString text;
        bool active = false;
        bool finished = false;
        uint64_t lastDisplay = 0;
    };

    void Update();
    void StartAnimation(UINT clip);

    CFontFactory* m_fonts;
    Clock m_clock;
    QProgressBar* m_bar = nullptr;
    CAnimateCtrl* m_animation = nullptr;
    int m_operation = 0;
    CString m_caption;
    CString m_detail = L"Working...";
    SProgress m_progress;
    std::recursive_mutex m_lock;
};
