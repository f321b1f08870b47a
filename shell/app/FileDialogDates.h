#pragma once
// Qt's file dialog sizes the column of the files' dates for a short date of its own choosing, narrower
// than the dates it shows in the system's format, which it then shows cut in the middle.

class QFileDialog;

// Makes the dialog's date column as wide as the widest date it can show: the dialog grows for it as far
// as the window it opens over (else its screen) leaves room, and the names' column gives up what is still
// short. Called as the dialog shows, once its widgets have their places.
void ShowTheDatesWhole(QFileDialog& dialog);
