#pragma once
// Registers the core's own component types for loading from data.

namespace engine {
void RegisterCoreComponents();
}
