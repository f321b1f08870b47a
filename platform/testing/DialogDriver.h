#pragma once
// Runs the dialog windows a test causes, in place of a user: each request whose owner is the dialog to
// run shows that window offscreen and hands it to the next step of the script, which drives its items
// by id (and may keep a screenshot); the window's end code is the answer. A dialog the step leaves open
// is cancelled. Requests for no window of their own go to the fallback (a registry's runner, or the
// cancel answer), and so do dialogs that come when the script is used up.

#include "platform/DialogHook.h"

#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace platform::testing {

class DialogDriver {
public:
    using Step = std::function<void(QDialog&)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The step for the next dialog window.
    void Next(Step step) { m_script.push_back(std::move(step)); }
    void SetFallback(DialogHandler fallback) { m_fallback = std::move(fallback); }
    // Shows the dialog, runs the next step on it and answers its end code; IDCANCEL without a step.
    int Run(QDialog& dialog);
    const std::vector<DialogRequest>& Asked() const { return m_asked; }

    // Types the text into the item (replacing what it held), as a user would.
    static void Type(QDialog& dialog, UINT id, const QString& text);
    // Clicks the button with the id.
    static void Click(QDialog& dialog, UINT id);
    static QString Text(const QDialog& dialog, UINT id);
    // Keeps a picture of the window in the folder, under the file name.
    static void Screenshot(QWidget& window, const std::filesystem::path& folder, const QString& fileName);

private:
    DialogAnswer Answer(const DialogRequest& request);

    std::deque<Step> m_script;
    std::vector<DialogRequest> m_asked;
    DialogHandler m_fallback;
    DialogHandler m_previous;
};

} // namespace platform::testing
