#pragma once

#include "platform/math/color.h"
#include "platform/math/mathf.h"
#include "platform/math/matrix4.h"
#include "platform/math/quaternion.h"
#include "platform/math/ray.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
