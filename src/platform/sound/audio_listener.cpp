/*
 * Registers the listener component with no fields or handlers.
 */
#include "platform/sound/audio_listener.h"

#include "platform/scene/component_type.h"

using ks::AudioListener;
KS_COMPONENT(AudioListener) {}
