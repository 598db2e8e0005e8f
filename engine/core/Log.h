#pragma once
// The engine log lives in engine/io, below core, so that io can log as well; this header keeps
// `engine/core/Log.h` working for the code that includes it by that name.
#include "engine/io/Log.h"
