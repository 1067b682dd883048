#pragma once
// How one attempt at a level stands and how it ended; the level run owns both.

namespace game {

// How the current attempt ended, once its ending flow is through (the win panel opened, the
// restart began, or the game-over wait ended).
enum class LevelResult { None, Win, Lose };

// Where the current attempt stands.
enum class AttemptState { None, Starting, Playing, Won, Lost, Restarting };

}  // namespace game
