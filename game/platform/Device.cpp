/*
 * Falls back to a static do-nothing device, so callers need no null check.
 */
#include "game/platform/Device.h"

namespace orv {
namespace {
IDevice g_nullDevice;
IDevice* g_device = nullptr;
}  // namespace
void SetDevice(IDevice* device) { g_device = device; }
IDevice& Device() { return g_device ? *g_device : g_nullDevice; }
}  // namespace orv
