#include "engine/sound/audio_listener.h"

#include "engine/scene/component_type.h"

using ks::AudioListener;
KS_COMPONENT(AudioListener) {}
