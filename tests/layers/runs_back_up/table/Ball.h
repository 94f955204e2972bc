#pragma once
#include "game/core/Vector3.h"
