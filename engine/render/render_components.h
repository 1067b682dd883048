#pragma once
// Registers the rendering module's component types for loading from data.

namespace engine {
void RegisterRenderComponents();
}
