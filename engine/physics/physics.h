#pragma once
// The physics layer on Box2D: include this for the whole set.

#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/target_joint.h"

namespace engine {

// Registers Rigidbody, the colliders and TargetJoint for loading from data.
void RegisterPhysicsComponents();

}  // namespace engine
