#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "towerdefence/wave.h"

namespace ks {
template <class T> class TypeBuilder;
}

class GameManager;

// Sends the level's waves: counts down while no enemy is alive, sends each wave as a timed routine
// that creates its enemies one by one at the spawn point, and declares the win once every wave has
// been sent and cleared.
class WaveSpawner : public ks::Component {
public:
    static int EnemiesAlive;
    std::vector<Wave> waves;
    ks::Ref<ks::Transform> spawnPoint;
    float timeBetweenWaves = 5;
    ks::Ref<ks::Text> waveCountdownText;
    ks::Ref<GameManager> gameManager;

    void onCreate() override;
    void onUpdate() override;
    void SpawnEnemy(const ks::Ref<ks::SceneObject>& enemy);

    // The countdown label's text: at least two digits before the point and two after it (05.00).
    static std::string formatCountdown(float seconds);
    // The wave being sent or counted down to, from 1, and how many the level has (for the HUD).
    int currentWave() const { return std::min(waveIndex + 1, static_cast<int>(waves.size())); }
    int waveCount() const { return static_cast<int>(waves.size()); }

private:
    friend void describe(ks::TypeBuilder<WaveSpawner>& t);
    ks::Routine SpawnWave();
    bool waveBeingSent() const { return !sending.expired(); }

    float countdown = 2;
    int waveIndex = 0;
    // Held by the running SpawnWave routine: expires when the routine ends, however it ends.
    std::weak_ptr<int> sending;
};
