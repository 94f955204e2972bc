#pragma once

namespace orv {

// The pager's "StoreOpened" timed event: opened when the pager arrives on the store, closed when
// it arrives on any other page; arriving on the store again leaves the open one as it is.
void RecordStoreOpened(bool onStore);

}  // namespace orv
