#pragma once

#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/matrix4.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
