#pragma once

namespace orv {

// The steps of the gameplay tutorial.
enum class TutorialType { BeginGame = 0, MoveTheCue = 1, AdjustPower = 2, MoveCueBall = 3 };

// The tutorial's current step, process-wide.
struct TutorialManager {
  static inline TutorialType currentTutorialType = TutorialType::BeginGame;
  // BeginGame -> MoveTheCue -> AdjustPower -> MoveCueBall, then stays.
  static void Advance() {
    if (currentTutorialType != TutorialType::MoveCueBall) {
      currentTutorialType = static_cast<TutorialType>(static_cast<int>(currentTutorialType) + 1);
    }
  }
  static void Reset() { currentTutorialType = TutorialType::BeginGame; }
};

}  // namespace orv
