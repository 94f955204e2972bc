#pragma once
// A lower layer reaching up: the layer check must refuse this file.
#include "game/core/Vector3.h"
#include "game/table/Ball.h"
