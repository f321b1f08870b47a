#pragma once
// What draws over an application viewer's picture and takes the window's input through the interactor
// it carries. A decorator is independent of any one viewer: each viewer links to it through its own
// decorator interface, which hands it the picture's geometry, forwards its drawing and repaints the
// picture when the decorator reports a change. Every pointer across the link is tested for its
// validity mark before use, so either side may be deleted first.

#include "Applications/core/App_StatusBarWnd.h"
#include "automation/core/Interactor.h"
#include "foundation/LChangeManager.h"
#include "foundation/QuantityRange.h"

#include <memory>

class CApp_Viewer;
class CApp_ViewerDecoratorInterface;
class CApp_ViewerWnd;
class CDC;

// The picture as a viewer hands it to its decorator.
struct CApp_ViewerGeometry {
    RECT m_imageRect{0, 0, 0, 0}; // in the window's client coordinates
    SIZE m_pixelSize{0, 0};       // element counts of the slice's x and y dimensions
    CQuantityRange m_xRange;
    CQuantityRange m_yRange;
    CApp_ViewerWnd* m_window = nullptr;
};

// An interactor that knows the decorator interface, and so the viewer, it serves now.
class CApp_ViewerInteractor : public CLValidObject<0>, public CInteractor {
public:
    CApp_ViewerInteractor() : CInteractor(L"Viewer") {}

    void SetTarget(CApp_ViewerDecoratorInterface* target);
    // The pointer has left the viewer's window.
    virtual void OnMouseLeave() {}
    // Takes a change of the target's geometry; every event handler calls it first.
    void Refresh();
    CApp_ViewerDecoratorInterface* GetTarget();

protected:
    virtual void OnTargetChanged() {}

private:
    CApp_ViewerDecoratorInterface* m_target = nullptr;
    uint32_t m_seenChangeCount = 0;
};

class CApp_ViewerDecorator : public CLObserver {
public:
    CApp_ViewerDecorator();
    ~CApp_ViewerDecorator() override;

    virtual void Draw(CDC& dc) = 0;
    virtual void SetGeometry(const CApp_ViewerGeometry& geometry) { m_geometry = geometry; }

    // Tells every linked viewer to repaint.
    void NotifyChanged();
    void RunUpdate();
    void AddObserver(CLObserver* observer);
    void RemoveObserver(CLObserver* observer);
    void SetLink(CApp_ViewerInteractor* interactor) { m_link = interactor; }
    CApp_ViewerInteractor* GetLink();

    const CApp_ViewerGeometry& GetGeometry() const { return m_geometry; }

private:
    friend class CApp_ViewerDecoratorInterface;

    CApp_ViewerInteractor* m_link = nullptr;
    // The interfaces linked to it, told when it goes so that none keeps a stale pointer.
    std::vector<CApp_ViewerDecoratorInterface*> m_interfaces;
    int32_t m_counter = 0;
    uint32_t m_counterId = 0;
    CApp_ViewerGeometry m_geometry;
    // The subject goes after its manager.
    std::unique_ptr<CLSubject> m_subject;
    std::unique_ptr<CLChangeManager> m_manager;
};

// A viewer's end of the link to its decorator.
class CApp_ViewerDecoratorInterface : public CLObserver {
public:
    explicit CApp_ViewerDecoratorInterface(CApp_Viewer* viewer) : m_viewer(viewer) {}
    ~CApp_ViewerDecoratorInterface() override;

    // Each part counts as a change only when it differs.
    void SetWindow(CApp_ViewerWnd* window);
    void SetImageRect(const RECT& rect);
    void SetImageGeometry(const CQuantityRange& xRange, const CQuantityRange& yRange, SIZE pixelSize);
    void SetDecorator(CApp_ViewerDecorator* decorator);
    // Handed the current geometry first.
    CApp_ViewerDecorator* GetDecorator();
    void Draw(CDC& dc);
    // The decorator's interactor, now serving this interface.
    CApp_ViewerInteractor* ConnectInteractor();
    void GetValueAt(CApp_StatusBarWnd::SPositionalData& result, double x, double y, bool withCoordinates);

    const CApp_ViewerGeometry& GetGeometry() const { return m_geometry; }
    uint32_t GetChangeCount() const { return m_changeCount; }

    // The decorator changed: its part of the window is drawn again at once.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

private:
    friend class CApp_ViewerDecorator;

    void CountChange();

    CApp_ViewerDecorator* m_decorator = nullptr;
    CApp_ViewerGeometry m_geometry;
    uint32_t m_changeCount = 1;
    CApp_Viewer* m_viewer;
};

// Reports the data values under the mouse into a parameter; draws nothing.
class CApp_ViewerDecorator_OneSlice : public CApp_ViewerDecorator, public CApp_ViewerInteractor {
public:
    CApp_ViewerDecorator_OneSlice();

    void Draw(CDC&) override {}
    void OnUpdate(const std::vector<uint32_t>&) override {}
    virtual void SetDataAtMouseId(uint32_t id);
    virtual void OnMouseAt(CDC& dc, POINT point);
    virtual void WriteDataAtMouse();

    bool OnMouseMove(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    // No point is under the pointer any more: the values of none are written.
    void OnMouseLeave() override;
    bool OnSetCursor(QWidget* window, const RECT& client, UINT hitTest, UINT message, POINT point) override;

    const CApp_StatusBarWnd::SPositionalData& GetDataAtMouse() const { return m_dataAtMouse; }

protected:
    // The geometry of the viewer served now.
    void OnTargetChanged() override;
    void SetDataAtMouse(const CApp_StatusBarWnd::SPositionalData& data) { m_dataAtMouse = data; }
    uint32_t GetDataAtMouseId() const { return m_dataAtMouseId; }

private:
    uint32_t m_dataAtMouseId = 0;
    CApp_StatusBarWnd::SPositionalData m_dataAtMouse;
};
