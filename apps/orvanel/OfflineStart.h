#pragma once

namespace orv::app {

// The offline start: the rule data (rooms, wallet, levels) built from the shipped JSON tables
// without any backend call. A table that cannot be read is logged and its defaults stay.
void InitOffline();

}  // namespace orv::app
