#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/core/CallbackList.h"

namespace orv {

// The scenes that are loaded: one base scene ("Bootstrap" or "UI") and at most one table scene on
// top of "UI". Loading takes a few frames so the loading bar shows progress; other parts build and
// drop their scene objects on OnSceneLoaded and OnSceneUnloaded.
class SceneFlow {
 public:
  static constexpr int LOAD_FRAMES = 3;

  // Starts loading a scene: additively on top of "UI", or alone (dropping every other scene).
  // onDone runs in the frame the load completes. A load asked for while one runs replaces it.
  void Load(const std::string& name, bool additive, std::function<void()> onDone = {});
  // Per frame: advances a running load.
  void Update();

  bool IsLoading() const { return loading_; }
  float Progress() const;
  const std::string& Base() const { return base_; }
  const std::string& Table() const { return table_; }
  // Every scene loaded so far, in order.
  const std::vector<std::string>& History() const { return history_; }

  CallbackList<const std::string&> OnSceneLoaded;
  CallbackList<const std::string&> OnSceneUnloaded;

 private:
  std::string base_, table_;
  std::string pending_;
  bool additive_ = false;
  bool loading_ = false;
  int frames_ = 0;
  std::function<void()> onDone_;
  std::vector<std::string> history_;
};

}  // namespace orv
