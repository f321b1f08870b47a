/*
 * Wraps a sub-tree's bytes and a random per-process token into one QMimeData, and unwraps them
 * only when the token matches. Make is the sending side; Take is the receiving side and checks
 * origin first, then size, before it copies the bytes out. Both sides share the token held by
 * ProcessToken.
 */
#include "workspace/hardware/HWTreeDragData.h"

#include "devices/framework/DeviceContainer.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <QByteArray>
#include <QMimeData>
#include <array>
#include <random>

namespace hwtree_drag {

namespace {

const QString kOriginFormat = QStringLiteral("Varnok Ostrel HWTree Origin");

// Drawn once per process, so that no other process can make data that passes for ours.
const QByteArray& ProcessToken() {
    // A function-local static is initialised once, at the first call, even with several threads
    // calling.
    static const QByteArray token = [] {
        std::random_device source;
        std::array<unsigned int, 8> words{};
        for (unsigned int& word : words)
            word = source();
        // QByteArray copies the words, so the local array may end with the lambda.
        return QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    }();
    return token;
}

// Builds the error without raising it; the callers throw. They pass their own __LINE__, so the
// error names the check that refused.
CLErrorPtr Refusal(const wchar_t* why, int line) {
    return CLErrorPtr(CLMessageManager::GetInstance()
                          ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, L"HardwareUI\\HWTreeDragData", line)
                          ->AppendText(why));
}

} // namespace

std::unique_ptr<QMimeData> Make(std::span<const BYTE> subTree) {
    auto data = std::make_unique<QMimeData>();
    // The bytes are copied, so the caller's buffer need not outlive the call.
    data->setData(kFormat,
                  QByteArray(reinterpret_cast<const char*>(subTree.data()), qsizetype(subTree.size())));
    data->setData(kOriginFormat, ProcessToken());
    return data;
}

bool IsFromThisProcess(const QMimeData& data) {
    return data.hasFormat(kFormat) && data.data(kOriginFormat) == ProcessToken();
}

std::vector<BYTE> Take(const QMimeData& data) {
    if (!IsFromThisProcess(data))
        throw Refusal(L"The dropped data does not come from a hardware tree of this program.", __LINE__);
    const QByteArray bytes = data.data(kFormat);
    // A sub-tree of exactly kMaxSubTreeDataBytes is still taken.
    if (size_t(bytes.size()) > CDeviceTreeContainer::kMaxSubTreeDataBytes)
        throw Refusal(L"The dropped hardware tree is too large.", __LINE__);
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

} // namespace hwtree_drag
