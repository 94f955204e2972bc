#include "game/screens/SceneFlow.h"

namespace orv {

void SceneFlow::Load(const std::string& name, bool additive, std::function<void()> onDone) {
  pending_ = name;
  additive_ = additive;
  loading_ = true;
  frames_ = 0;
  onDone_ = std::move(onDone);
}

float SceneFlow::Progress() const {
  if (!loading_) return 1.0f;
  return static_cast<float>(frames_) / static_cast<float>(LOAD_FRAMES);
}

void SceneFlow::Update() {
  if (!loading_) return;
  if (++frames_ < LOAD_FRAMES) return;
  loading_ = false;
  const std::string name = pending_;
  if (additive_) {
    if (!table_.empty()) OnSceneUnloaded.Raise(table_);
    table_ = name;
  } else {
    if (!table_.empty()) OnSceneUnloaded.Raise(table_);
    table_.clear();
    if (!base_.empty()) OnSceneUnloaded.Raise(base_);
    base_ = name;
  }
  history_.push_back(name);
  // Taken before the loaded notice: a handler that starts the next load (the menus opening the
  // tutorial) sets a new completion, which belongs to that load and must not run now.
  auto done = std::move(onDone_);
  onDone_ = nullptr;
  OnSceneLoaded.Raise(name);
  if (done) done();
}

}  // namespace orv
