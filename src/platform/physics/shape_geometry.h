#pragma once

#include "platform/math/math.h"
#include "platform/physics/bounds.h"
#include "platform/physics/physics_backend.h"

namespace ks {

// Half the size of a built-in mesh's box, before scale.
Vector3 primitiveHalfExtents(Primitive p);
// The shape's volume (a mesh counts its box); used to weigh a body's centre of mass.
float shapeVolume(const ShapeDesc& s);
// World box around a shape placed at a pose.
Bounds shapeBounds(const ShapeDesc& s, Vector3 position, Quaternion rotation);

} // namespace ks
