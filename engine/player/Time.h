#pragma once
// The frame clock lives with the objects it times (routines, delayed destroys); see engine/core/Time.h.
#include "engine/core/Time.h"
