#include "towerdefence/wave_spawner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "towerdefence/game_manager.h"
#include "towerdefence/player_stats.h"

int WaveSpawner::EnemiesAlive = 0;

void WaveSpawner::onCreate() {
    // The count is class-level: a level left with enemies alive must not hold back the next one.
    EnemiesAlive = 0;
}

void WaveSpawner::onUpdate() {
    // Once the game is lost no more waves come, so the win screen cannot follow the game-over screen.
    if (GameManager::GameIsOver) return;
    if (EnemiesAlive > 0) return;
    if (waveIndex == static_cast<int>(waves.size())) {
        gameManager->WinLevel();
        setEnabled(false);
        return;
    }
    if (countdown <= 0) {
        // The previous wave's routine still waits after its last enemy: this wave starts once it ends.
        if (waveBeingSent()) return;
        startRoutine(SpawnWave());
        countdown = timeBetweenWaves;
        return;
    }
    countdown = std::max(countdown - engine().time().deltaTime(), 0.0f);
    waveCountdownText->text = formatCountdown(countdown);
}

ks::Routine WaveSpawner::SpawnWave() {
    auto token = std::make_shared<int>(0);
    sending = token;
    ++PlayerStats::Rounds;
    const Wave wave = waves.at(static_cast<std::size_t>(waveIndex));
    EnemiesAlive = wave.count;
    for (int i = 0; i < wave.count; ++i) {
        SpawnEnemy(wave.enemy);
        co_await ks::wait(1 / wave.rate);
    }
    ++waveIndex;
}

void WaveSpawner::SpawnEnemy(const ks::Ref<ks::SceneObject>& enemy) {
    engine().spawn(*enemy, spawnPoint->position(), spawnPoint->rotation());
}

std::string WaveSpawner::formatCountdown(float seconds) {
    if (std::isnan(seconds)) return "NaN";
    if (std::isinf(seconds)) return seconds > 0 ? "Infinity" : "-Infinity";
    // Hundredths rounded half away from zero, as the label's number format does.
    const double hundredths = std::round(static_cast<double>(seconds) * 100.0);
    const double whole = std::trunc(hundredths / 100.0);
    const int frac = static_cast<int>(std::fabs(hundredths - whole * 100.0));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02.0f.%02d", hundredths < 0 ? "-" : "", std::fabs(whole), frac);
    return buf;
}

void describe(ks::TypeBuilder<WaveSpawner>& t) {
    t.staticField("EnemiesAlive", &WaveSpawner::EnemiesAlive);
    t.field("waves", &WaveSpawner::waves);
    t.field("spawnPoint", &WaveSpawner::spawnPoint).required();
    t.field("timeBetweenWaves", &WaveSpawner::timeBetweenWaves);
    t.field("countdown", &WaveSpawner::countdown);
    t.field("waveCountdownText", &WaveSpawner::waveCountdownText).required();
    t.field("gameManager", &WaveSpawner::gameManager).required();
    t.field("waveIndex", &WaveSpawner::waveIndex);
}

KS_COMPONENT(WaveSpawner) {
    describe(t);
}
