// A local server for the activation tests: started with "-Embedding", it serves gadgets from its GUI
// queue and ends once the last gadget it made is gone (or when no client came within a minute).

#include "Gadget.h"

#include "platform/com/LocalServer.h"
#include "platform/gui_queue/GuiQueue.h"

#include <chrono>
#include <cstring>

namespace {

HRESULT NewGadget(REFIID iid, void** result) {
    CComPtr<IGadgetEx> gadget;
    gadget.Attach(CComObject<Gadget>::Create());
    return gadget->QueryInterface(iid, result);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "-Embedding") != 0)
        return 2;
    platform::com::RegisterTypeLibrary(GadgetLibrary());
    auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    CComPtr<IUnknown> factory;
    factory.Attach(static_cast<IClassFactory*>(CComObject<CComClassFactory>::Create(&NewGadget)));
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(CLSID_Gadget, factory.Get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &cookie)))
        return 3;
    const auto idleLimit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool served = false;
    while (std::chrono::steady_clock::now() < idleLimit || served) {
        queue->WaitForMessage(std::chrono::milliseconds(50));
        queue->Drain();
        served = served || Gadget::Alive() > 0;
        if (served && Gadget::Alive() == 0)
            break;
    }
    CoRevokeClassObject(cookie);
    platform::GuiQueue::SetMain(nullptr);
    return 0;
}
