#pragma once
// The framework's callback types: callables with identity (two bindings of the same method on the same
// target compare equal), so handlers can be found and removed again.
#include "engine/base/Delegate.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

template <typename... Args>
using ResFrameworkAction = Engine::Delegate<void(Args...)>;

template <typename TResult, typename... Args>
using ResFrameworkFunc = Engine::Delegate<TResult(Args...)>;

}  // namespace Travok::Managers::ResourceManagerV2::Framework
