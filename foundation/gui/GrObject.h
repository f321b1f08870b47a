#pragma once
// Chart objects: grids, graphs, bars, marks and interactive tools share this protocol; a list keeps
// them ordered by their drawing order, lower orders painted first (further back).

#include "foundation/gui/ScaleTransform.h"
#include "platform/classlib/CObject.h"
#include "platform/dc/DC.h"

#include <QPointer>
#include <QWidget>
#include <climits>
#include <list>

// Mouse events as the owning view hands them to charts.
constexpr int kChartMouseDown = 123;
constexpr int kChartMouseMove = 124;
constexpr int kChartMouseUp = 125;

// Drawing orders used by the chart objects.
constexpr int kDrawOrderFront = INT_MAX;
constexpr int kDrawOrderGrid = 0;
constexpr int kDrawOrderMark = -1;
constexpr int kDrawOrderRangeControl = -2;

class CLGrObject : public CObject {
public:
    ~CLGrObject() override = default;

    virtual void SetTransform(CLScaleTransform* transform) { m_transform = transform; }
    virtual void Paint(CDC& dc) = 0;
    virtual bool AddObject(CLGrObject* object, QWidget* window);
    virtual void RemoveObject(CLGrObject* object);
    virtual void RemoveAll() {}
    virtual int GetDrawOrder() const { return kDrawOrderFront; }
    virtual void Broadcast(int value);
    virtual bool IsScaledBy(const CLScaleTransform* transform) const;
    virtual double GetMaxY(const CLScaleTransform* transform) const;
    virtual double GetMaxX(const CLScaleTransform* transform) const;
    virtual double GetMinY(const CLScaleTransform* transform) const;
    virtual double GetMinX(const CLScaleTransform* transform) const;
    // Asks the owner window to repaint.
    virtual void Update();

    CLScaleTransform* GetTransform() const { return m_transform; }
    void SetOwnerWindow(QWidget* window) { m_owner = window; }
    QWidget* GetOwnerWindow() const { return m_owner; }

protected:
    CLGrObject() = default;

    CLScaleTransform* m_transform = nullptr;
    QPointer<QWidget> m_owner;
};

// The objects of a chart (not owned), from the highest drawing order to the lowest.
class CLGrObjList : public CLGrObject {
public:
    void SetTransform(CLScaleTransform* transform) override;
    void Paint(CDC& dc) override;
    bool AddObject(CLGrObject* object, QWidget* window) override;
    void RemoveObject(CLGrObject* object) override;
    void RemoveAll() override { m_entries.clear(); }
    void Broadcast(int value) override;
    bool IsScaledBy(const CLScaleTransform* transform) const override;
    double GetMaxY(const CLScaleTransform* transform) const override;
    double GetMaxX(const CLScaleTransform* transform) const override;
    double GetMinY(const CLScaleTransform* transform) const override;
    double GetMinX(const CLScaleTransform* transform) const override;

    bool Contains(const CLGrObject* object) const;
    CLGrObject* GetFirst() const { return m_entries.empty() ? nullptr : m_entries.front(); }
    const std::list<CLGrObject*>& Entries() const { return m_entries; }

private:
    template <typename Query>
    double Extreme(const CLScaleTransform* transform, double start, bool maximum, Query query) const;

    std::list<CLGrObject*> m_entries;
};
