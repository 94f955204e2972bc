#include "game/platform/Voice.h"
