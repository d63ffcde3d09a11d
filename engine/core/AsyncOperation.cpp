#include "engine/core/AsyncOperation.h"

#include <cmath>

#include "engine/log/Log.h"

namespace Engine {

void AsyncOperation::AddCompleted(const CompletedHandler& handler) {
    if (handler.IsEmpty()) return;
    if (m_Done) {
        try {
            handler(*this);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
        return;
    }
    m_Handlers.push_back(handler);
}

bool AsyncOperation::RemoveCompleted(const CompletedHandler& handler) {
    for (size_t i = m_Handlers.size(); i-- > 0;) {
        if (m_Handlers[i] == handler) {
            m_Handlers.erase(m_Handlers.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void AsyncOperation::SetProgress(float progress) noexcept {
    if (m_Done) return;
    if (std::isnan(progress)) progress = 0.0f;
    m_Progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

void AsyncOperation::Complete() {
    if (m_Done) return;
    m_Done = true;
    m_Progress = 1.0f;
    // Keeps this operation alive while its handlers run, when it is shared.
    std::shared_ptr<AsyncOperation> keep = weak_from_this().lock();
    std::vector<CompletedHandler> handlers;
    handlers.swap(m_Handlers);
    for (const CompletedHandler& h : handlers) {
        try {
            h(*this);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

}  // namespace Engine
