#pragma once
namespace Travok::Manager {
class EventTracingManager;
}
