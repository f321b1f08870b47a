#pragma once
// The drag data of hardware-tree nodes: the sub-tree's clipboard form under the registered format, and
// beside it this process's token. Pasted data creates devices by class name, so only drags this process
// started are taken, and only up to the size the device tree container reads.

#include "platform/wintypes.h"

#include <QString>
#include <memory>
#include <span>
#include <vector>

class QMimeData;

namespace hwtree_drag {

// The registered format's name.
inline const QString kFormat = QStringLiteral("Varnok Ostrel HWTree");

std::unique_ptr<QMimeData> Make(std::span<const BYTE> subTree);
// Whether the data carries this process's token and a sub-tree under the format.
bool IsFromThisProcess(const QMimeData& data);
// The sub-tree's bytes of a drag this process started; other data, or a sub-tree larger than the
// container reads, raises 0x2000200A saying why.
std::vector<BYTE> Take(const QMimeData& data);

} // namespace hwtree_drag
