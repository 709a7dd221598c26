#pragma once

#include "engine/math/math.h"
#include "engine/physics/bounds.h"
#include "engine/physics/physics_backend.h"

namespace ks {

// Half the size of a built-in mesh's box, before scale.
Vector3 primitiveHalfExtents(Primitive p);
// The shape's volume (a mesh counts its box); used to weigh a body's centre of mass.
float shapeVolume(const ShapeDesc& s);
// World box around a shape placed at a pose.
Bounds shapeBounds(const ShapeDesc& s, Vector3 position, Quaternion rotation);

} // namespace ks
