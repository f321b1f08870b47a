#pragma once
// Qt's file dialog sizes the columns of the files' sizes, types and dates for texts of its own choosing,
// narrower than the sizes, the types and the dates in the system's format it shows, which it then shows
// cut in the middle.

class QFileDialog;

// Makes the dialog's size and type columns as wide as the widest size and type of the files listed, and
// its date column as wide as the widest date it can show: the dialog grows for them as far as the window
// it opens over (else its screen) leaves room, and the names' column gives up what is still short. Called
// as the dialog shows, once its widgets have their places, and again once a folder's files are listed.
void ShowTheColumnsWhole(QFileDialog& dialog);
