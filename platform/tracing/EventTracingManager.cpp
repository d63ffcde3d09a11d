#include "platform/tracing/EventTracingManager.h"
