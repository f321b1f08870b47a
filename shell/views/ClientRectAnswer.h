#pragma once
// Answers a strategy's request for the client rectangle of the view that shows its image window: the
// window's panes are laid out in it.

#include "foundation/LSubscriber.h"

#include <functional>

class CModelImageViewer;
class QWidget;

class CClientRectAnswer : public CLSubscriber {
public:
    // The model is asked for at each request, as the view may show another one by then.
    CClientRectAnswer(const QWidget& view, std::function<CModelImageViewer*()> model);
    ~CClientRectAnswer() override;

    // Arrives on the GUI thread.
    void OnMessage(CLSubscriptive* message) override;

private:
    const QWidget& m_view;
    std::function<CModelImageViewer*()> m_model;
};
