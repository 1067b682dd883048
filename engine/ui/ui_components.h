#pragma once
// Registers the UI module's component types for loading from data.

namespace engine {
void RegisterUiComponents();
}
