#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/sound/audio_clip.h"

namespace ks {

class AudioSystem;

// Plays one clip at a time through the audio service. 2D sources (spatialBlend 0) sound the same
// anywhere; 3D ones (1) are panned and fade with their distance from the listener.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1; // 0..1
    float pitch = 1;  // speed of a looping clip, 0.25..3; a clip played once keeps its own rate
    bool loop = false;
    bool playOnAwake = false; // plays whenever the source becomes active and enabled
    float spatialBlend = 0;   // 0 = 2D .. 1 = 3D
    float minDistance = 1;    // 3D: full volume up to here, then falling off with distance
    float maxDistance = 500;

    // Starts the clip from the beginning; a source that is already playing is cut first.
    void play();
    void stop();
    // True from play until the clip ends (never ends while looping); a paused listener keeps it true.
    bool isPlaying() const;
    // 0..1; heard from the end of this frame.
    void setVolume(float v);
    // Seconds into the clip.
    float time() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    friend AudioSource* playClipAtPoint(Engine&, const AudioClipRef&, Vector3, float);
    int voice_ = -1;
    bool playing_ = false;
    bool oneShot_ = false; // a temporary object that goes when its clip ends
    double elapsed_ = 0;
    float sentVolume_ = -1, sentPan_ = 2, sentPitch_ = 1;
    bool sentLoop_ = false;
};

} // namespace ks
