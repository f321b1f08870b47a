#pragma once
// The pictures of the trees in which the operator keeps his files (groups, files, the default or
// start-up file, macros), by the program's icon ids, and the image index an item shows.

#include "platform/wintypes.h"

#include <QIcon>
#include <QTreeWidgetItem>
#include <vector>

// The icon of the id, drawn in code: a folder for a group, a page for a file (blue lines for the
// program's, yellow for the user's), a marked page for the default one, a green-edged page for a macro.
QIcon FileTreeIcon(UINT resourceId);

// The tree's images by index, as icon ids; an item shows one of them and keeps its index.
class CFileTreeImages {
public:
    explicit CFileTreeImages(std::vector<UINT> iconIds);
    void Set(QTreeWidgetItem& item, int index) const;
    static int Get(const QTreeWidgetItem& item);

private:
    std::vector<QIcon> m_icons;
};
