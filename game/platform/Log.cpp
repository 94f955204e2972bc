/*
 * Routes messages to the installed sink, or to a static standard-error one while the pointer is
 * null.
 */
#include "game/platform/Log.h"

#include <cstdio>

namespace orv {
namespace {
class StderrLog final : public ILog {
 public:
  // A string_view need not end in NUL, so the precision bounds what is printed.
  void Info(std::string_view text) override { std::fprintf(stderr, "[info] %.*s\n", int(text.size()), text.data()); }
  void Error(std::string_view text) override { std::fprintf(stderr, "[error] %.*s\n", int(text.size()), text.data()); }
};
StderrLog g_stderrLog;
ILog* g_log = nullptr;
}  // namespace

void SetLog(ILog* log) { g_log = log; }
ILog& Log() { return g_log ? *g_log : g_stderrLog; }

}  // namespace orv
