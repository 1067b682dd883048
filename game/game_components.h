#pragma once
// Registers every game component type for loading from scene and level data.

namespace game {
void RegisterGameComponents();
}
