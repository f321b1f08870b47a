// The in-process server of the digital I/O board: its class object and the board objects, each a
// view of the one simulated board, answering the board interface and the test face.

#include "platform/com/ClassFactory.h"
#include "platform/plugins/Pio24Interface.h"
#include "platform/plugins/pio24/SimulatedPio24Board.h"

#include <atomic>
#include <new>

namespace {

using platform::plugins::SimulatedPio24Board;

// Holds nothing but its reference count. Every board call goes to the one shared board, so what
// one object writes or closes is seen through all others, including by a test that holds only the
// simulation interface.
class BoardObject final : public IPio24Board, public IPio24BoardSimulation {
public:
    // IUnknown, one identity for both interfaces.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        // IUnknown and IDispatch get the same pointer as IPio24Board, because COM clients compare
        // IUnknown pointers to tell whether two interfaces belong to one object. The casts matter:
        // each base has its own vtable address within the object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IPio24Board)
            *object = static_cast<IPio24Board*>(this);
        else if (iid == IID_IPio24BoardSimulation)
            *object = static_cast<IPio24BoardSimulation*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The count is kept in a local because the object, and m_references with it, is gone after
        // the delete.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch: the board is called through its vtable only.
    HRESULT GetTypeInfoCount(UINT* count) override {
        // Reporting no type information agrees with the three calls below, which are not
        // implemented.
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IPio24Board.
    HRESULT OpenBoard(LONG board) override { return board == 0 ? Board().Open() : E_INVALIDARG; }
    // Closes the shared board for every object. Releasing an object does not close it, so a client
    // must call this itself.
    HRESULT CloseBoard() override {
        Board().Close();
        return S_OK;
    }
    HRESULT ReadPort(LONG port, BYTE* value) override {
        if (!value)
            return E_POINTER;
        // On a bad port the caller's value is left as it was.
        if (!IsPort(port))
            return E_INVALIDARG;
        *value = Board().ReadPort(port);
        return S_OK;
    }
    HRESULT WritePort(LONG port, BYTE value) override {
        // The configuration register can be written but not read: ReadPort refuses the same
        // number.
        if (!IsPort(port) && port != kPio24Configuration)
            return E_INVALIDARG;
        Board().WritePort(port, value);
        return S_OK;
    }

    // IPio24BoardSimulation.
    void Reset() override { Board().Reset(); }
    void SetIdentification(LONG bits) override { Board().SetIdentification(bits); }
    void SetStatus(LONG status) override { Board().SetStatus(status); }
    void SetBusyStuck(bool stuck) override { Board().SetBusyStuck(stuck); }
    void SetDataLatch(WORD word) override { Board().SetDataLatch(word); }
    ULONG GetPortCallCount() override { return Board().GetPortCallCount(); }
    Pio24PortCall GetPortCall(ULONG index) override { return Board().GetPortCall(index); }
    void FailNextOpen(HRESULT result) override { Board().FailNextOpen(result); }
    void SetMotorReference(LONG motor, LONG position, LONG width) override {
        Board().SetMotorReference(motor, position, width);
    }
    LONG GetMotorPosition(LONG motor) override { return Board().GetMotorPosition(motor); }
    ULONG GetWriteCount() override { return Board().GetWriteCount(); }
    Pio24RegisterWrite GetWrite(ULONG index) override { return Board().GetWrite(index); }
    ULONG GetDacWordCount() override { return Board().GetDacWordCount(); }
    LONG GetDacWord(ULONG index) override { return Board().GetDacWord(index); }
    void ClearLog() override { Board().ClearLog(); }
    LONG GetRamWord(LONG bank, LONG address) override { return Board().GetRamWord(bank, address); }
    LONG GetRamExtent(LONG bank) override { return Board().GetRamExtent(bank); }
    LONG GetIndexedOutput(LONG reg, LONG output) override { return Board().GetIndexedOutput(reg, output); }
    LONG GetRegister(LONG reg) override { return Board().GetRegister(reg); }
    LONG GetOpenCount() override { return Board().GetOpenCount(); }

private:
    static SimulatedPio24Board& Board() { return SimulatedPio24Board::Instance(); }
    // The range test relies on the port numbers from A to C being consecutive.
    static bool IsPort(LONG port) { return port >= kPio24PortA && port <= kPio24PortC; }

    // Starts at 0, so whoever creates an object must take the first reference.
    std::atomic<ULONG> m_references{0};
};

// The class object lives as long as the library.
class BoardClassObject final : public IClassFactory {
public:
    // Takes no reference on success, since the counts of this object are fixed.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // Fixed counts that do not reach 0: the object has static storage and must not be deleted by a
    // release.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // The result is cleared before anything can fail, so a caller does not find a stale pointer
    // there.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* board = new (std::nothrow) BoardObject;
        if (!board)
            return E_OUTOFMEMORY;
        // Holds the new object during the query. On success the count goes 1, 2 and back to 1,
        // which is the caller's reference. If the interface is refused it goes from 1 to 0 and the
        // release deletes the object, which would otherwise leak.
        board->AddRef();
        const HRESULT answer = board->QueryInterface(iid, result);
        board->Release();
        return answer;
    }
    // There is nothing to count, because the class object stays for as long as the library is
    // loaded.
    HRESULT LockServer(BOOL) override { return S_OK; }
};

BoardClassObject g_classObject;

} // namespace

// The library's entry for COM activation. It knows one class, and the class object itself decides
// which interfaces it answers; the output is null on every failure after the pointer check.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_Pio24Board))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_classObject.QueryInterface(iid, object);
}
