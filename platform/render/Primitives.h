#pragma once
// The engine's primitive shapes as meshes, with the engine's sizes: a 1 m cube, a 10 x 10 m
// plane facing up, a cylinder 2 m tall and 1 m across, a sphere 1 m across, a capsule 2 m
// tall, and a 1 m quad facing -z (towards a camera looking along +z). Scenes use them while
// their templates have no modelled meshes.
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/scene/Mesh.h"

namespace eng {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// The shared mesh of a shape (one per shape and process). Do not edit it: take the filter's
// own copy (MeshFilter::mesh()) for that.
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type);

// A new object with the shape's mesh, a mesh renderer with the default material and the
// matching collider (box, sphere or capsule; a mesh collider for plane and quad).
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace eng
