#pragma once
// The bases of the framework's event records. Records come from the reference pool and go back to it
// after their handlers ran, so handlers must not keep them.
#include <cstdint>

#include "resource/framework/base/IReference.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

class ResFrameworkEventArgs : public IReference {
public:
    // Resets the record before it returns to the reference pool.
    void Clear() override = 0;
};

class BaseEventArgs : public ResFrameworkEventArgs {
public:
    // The event kind's id, by which the event pool dispatches.
    virtual int32_t Id() const = 0;
};

namespace Event {
// The base of the engine-side event records of the download, web-request and resource components.
class GameEventArgs : public BaseEventArgs {};
}  // namespace Event

}  // namespace Travok::Managers::ResourceManagerV2::Framework
