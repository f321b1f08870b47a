#include "shell/views/ClientRectAnswer.h"

#include "automation/windows/ModelImageViewer.h"
#include "render3d/core/MIVStrategy.h"

#include <QWidget>

CClientRectAnswer::CClientRectAnswer(const QWidget& view, std::function<CModelImageViewer*()> model)
    : m_view(view), m_model(std::move(model)) {
    Subscribe(typeid(TM_APPLOGIC_Ask4ClientRect), kSubscribeDecoupled);
}

CClientRectAnswer::~CClientRectAnswer() {
    Unsubscribe(typeid(TM_APPLOGIC_Ask4ClientRect));
}

void CClientRectAnswer::OnMessage(CLSubscriptive* message) {
    const auto* request = dynamic_cast<const TM_APPLOGIC_Ask4ClientRect*>(message);
    CModelImageViewer* model = m_model ? m_model() : nullptr;
    // Only the address is compared: the model named may be gone by the time the request arrives.
    if (!request || !model || request->GetViewer() != &model->GetStrategyModel())
        return;
    model->SetViewRect(RECT{0, 0, m_view.width(), m_view.height()});
}
