// Linked into every test and benchmark program: before main, the shipped tables of this source
// tree are installed as the process-wide file storage, so the code under test reads them through
// the same door as the game (a test that installs its own storage puts this one back after).
#include "host/headless/MemoryFiles.h"

namespace orv::test {
namespace {

struct SourceData {
  SourceData() {
    files.shippedFolder = ORVANEL_DATA_SOURCE_DIR;
    SetFiles(&files);
  }
  MemoryFiles files;
};
const SourceData installed;

}  // namespace
}  // namespace orv::test
