#include "gameplay/star_limits.h"

#include "engine/scene/component_type.h"

KS_COMPONENT(StarLimits) {
    t.field("maxEntrySpeed", &StarLimits::maxEntrySpeed);
    t.field("maxAngle", &StarLimits::maxAngle);
    t.field("minTimeLeft", &StarLimits::minTimeLeft);
}
