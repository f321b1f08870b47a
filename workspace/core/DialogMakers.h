#pragma once
// The dialogs and sheets that openers ask for by their id alone: the dialogs' and pages' libraries
// register a maker for each id, and the handler of the dialog hook makes the window for a request that
// names no window of its own. A modal one gets the request's record in its items, runs, and answers its
// end code with its items' values; a modeless one is shown and answered with its handle, and it goes
// when it is closed.

#include "platform/DialogHook.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

class CDialogMakers {
public:
    // Builds the window for the request (its subject and record say what it works on); null when it
    // cannot be made for this request.
    using Maker = std::function<std::unique_ptr<QWidget>(const platform::DialogRequest&)>;
    // Runs a made modal dialog and answers its end code: the shell's handler executes it, a test
    // drives it.
    using Runner = std::function<int(QDialog&)>;

    // A later maker of the same id takes the place of the earlier one; an empty one removes the id.
    static void Register(UINT id, Maker maker);
    static bool IsRegistered(UINT id);

    // A dialog or sheet request: the cancel answer when no maker makes a dialog for it.
    static platform::DialogAnswer RunModal(const platform::DialogRequest& request, const Runner& run);
    // A modeless request: IDOK with the shown window's handle, or the cancel answer.
    static platform::DialogAnswer ShowModeless(const platform::DialogRequest& request);
};
