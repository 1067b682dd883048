#pragma once
// Registers the animation module's component types for loading from data.

namespace engine {
void RegisterAnimComponents();
}
