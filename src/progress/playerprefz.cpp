#include "progress/playerprefz.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/math/saturating.h"
#include "engine/scene/component_type.h"

bool Playerprefz::NextLevel = false;
bool Playerprefz::GamePause = false;
bool Playerprefz::CheckHideAllUI = false;
bool Playerprefz::OpenGrenadePanel = false;

namespace {

// Looked up on each call, so access follows whichever engine is current.
ks::PrefStore& store() {
    return ks::Engine::current().prefs();
}
void logInfo(std::string text) {
    ks::Engine::current().log().info(std::move(text));
}

// The prefix, then each number's decimal text, run together.
template <class... Ints> std::string key(const char* prefix, Ints... numbers) {
    // The numbers are appended from left to right, so argument order is part of the saved key: 3
    // then 1 ends in "31", and swapping them would address another entry.
    std::string k = prefix;
    ((k += std::to_string(numbers)), ...);
    return k;
}

int getInt(const std::string& k, int fallback) {
    return store().getInt(k, fallback);
}
void setInt(const std::string& k, int v) {
    store().setInt(k, v);
}

} // namespace

int Playerprefz::getCurrentLevel() {
    return getInt(LVL_Current, 0);
}
void Playerprefz::setCurrentLevel(int i) {
    setInt(LVL_Current, i);
}
// The value is the highest playable level index, not a count. The default 0 leaves level 0 open in
// a mode with nothing stored.
int Playerprefz::getUnlockedLevel(int _CurrentMode) {
    return getInt(key(LVL_Unlocked, _CurrentMode), 0);
}

void Playerprefz::setUnlockNextLevel() {
    const int mode = getCurrentMode();
    const int unlocked = getUnlockedLevel(mode);
    const int current = getCurrentLevel();
    // Replaying an early level must not lock later ones again: with 5 unlocked and level 2 current
    // nothing is written, while with 2 unlocked and level 2 current, 3 is stored.
    if (unlocked > current) {
        logInfo("Already Unlocked:" + std::to_string(unlocked) + " Current LVL:" + std::to_string(current));
        return;
    }
    setInt(key(LVL_Unlocked, mode), ks::saturatingAdd(current, 1));
    // Read back from the store, so the log shows what a later read will get.
    logInfo("Unlocked Level :" + std::to_string(getUnlockedLevel(mode)));
}

// Levels count from 0: with 2 unlocked and 5 in total the result is 3, and with 9 unlocked it is
// 5. A total of zero or less gives 0.
int Playerprefz::getTotalUnlockedLevel(int _CurrentMode, int totalLevels) {
    int count = 0;
    for (int i = 0; i < totalLevels; ++i)
        if (getUnlockedLevel(_CurrentMode) >= i) ++count;
    return count;
}

int Playerprefz::getCurrentMode() {
    return getInt(MODE_Current, 0);
}
void Playerprefz::setCurrentMode(int i) {
    setInt(MODE_Current, i);
}
// Unlike levels, no mode counts as unlocked by default, mode 0 included.
int Playerprefz::getUnlockedMode(int _CurrentMode) {
    return getInt(key(MODE_Unlocked, _CurrentMode), 0);
}

// The flag set is that of the mode passed in; nothing is added to the number.
void Playerprefz::setUnlockNextMode(int selectedmode) {
    const int unlocked = getUnlockedMode(selectedmode);
    if (unlocked == 1) {
        logInfo("Already Unlocked Mode :" + std::to_string(unlocked));
        return;
    }
    setInt(key(MODE_Unlocked, selectedmode), 1);
    logInfo("Unlocked Mode :" + std::to_string(getUnlockedMode(selectedmode)));
}

// Kept under its own prefix, so setting this flag does not change what getUnlockedMode returns.
void Playerprefz::SetWatchUnlockMode(int no) {
    setInt(key(STR_WatchUnlockMode, no), 1);
}
int Playerprefz::GetWatchUnlockMode(int no) {
    return getInt(key(STR_WatchUnlockMode, no), 0);
}

int Playerprefz::getTotalCash() {
    return getInt(CASH_TOTAL, 0);
}
void Playerprefz::AddinTotalCash(int Cash) {
    setInt(CASH_TOTAL, ks::saturatingAdd(getTotalCash(), Cash));
}
void Playerprefz::RemoveinTotalCash(int Cash) {
    setInt(CASH_TOTAL, ks::saturatingSub(getTotalCash(), Cash));
}
// Reads as 100 until a reward has been stored.
int Playerprefz::CurrentLevelReward() {
    return getInt(CASH_LEVELREWARD, 100);
}
void Playerprefz::CurrentLevelReward(int value) {
    setInt(CASH_LEVELREWARD, value);
}

void Playerprefz::setGunPurchased(int GunNo) {
    setInt(key(STR_GUN, GunNo), 1);
    setCurrentGun(GunNo);
}
int Playerprefz::getGunPurchased(int GunNo) {
    return getInt(key(STR_GUN, GunNo), 0);
}
void Playerprefz::setCurrentGun(int GunNo) {
    setInt(STR_CurrentGun, GunNo);
}
// Choice and ownership are separate entries: with nothing stored, gun 0 is the current one yet
// getGunPurchased(0) returns 0.
int Playerprefz::getCurrentGun() {
    return getInt(STR_CurrentGun, 0);
}

// Ownership is kept per skin and gun type, the choice per gun type only: skin 2 for type 4 writes
// 1 under "STR_Skin24" and 2 under "STR_CurrentSkin4".
void Playerprefz::setSkinPurchased(int SkinNo, int guntype) {
    setInt(key(STR_Skin, SkinNo, guntype), 1);
    setInt(key(STR_CurrentSkin, guntype), SkinNo);
}
int Playerprefz::getSkinPurchased(int SkinNo, int guntype) {
    return getInt(key(STR_Skin, SkinNo, guntype), 0);
}
int Playerprefz::getCurrentSkin(int guntype) {
    return getInt(key(STR_CurrentSkin, guntype), 0);
}
void Playerprefz::SetCurrentSkin(int CurrentSkin, int guntype) {
    setInt(key(STR_CurrentSkin, guntype), CurrentSkin);
}

void Playerprefz::setGunUpdate(int CurrentUpdate, int guntype, int part) {
    const std::string k = key(STR_GunUpdateNo, guntype, part);
    logInfo(k + ":NO:" + std::to_string(CurrentUpdate));
    setInt(k, CurrentUpdate);
}
int Playerprefz::getGunUpdate(int guntype, int part) {
    return getInt(key(STR_GunUpdateNo, guntype, part), 0);
}

// The default takes part in the first sum: with nothing stored, adding 3 stores 5.
void Playerprefz::AddinHealthkit(int value) {
    setInt(STR_Healthkit, ks::saturatingAdd(GetHealthkit(), value));
}
int Playerprefz::GetHealthkit() {
    return getInt(STR_Healthkit, 2);
}
void Playerprefz::RemovedinHealthkit() {
    setInt(STR_Healthkit, ks::saturatingSub(GetHealthkit(), 1));
}
void Playerprefz::AddinGrenade(int value) {
    setInt(STR_Grenade, ks::saturatingAdd(GetGrenade(), value));
}
int Playerprefz::GetGrenade() {
    return getInt(STR_Grenade, 5);
}
// With nothing stored the count starts from the default 5, so the first removal stores 4.
void Playerprefz::setRemovedinGrenade() {
    setInt(STR_Grenade, ks::saturatingSub(GetGrenade(), 1));
}

// Setting 1 stores 3, the same number GetSensitivity falls back on.
void Playerprefz::SetSensitivty(float sensitivity) {
    store().setFloat(STR_Sensitivity, sensitivity * 3.0f);
}
float Playerprefz::GetSensitivity() {
    return store().getFloat(STR_Sensitivity, 3.0f);
}
void Playerprefz::SetAutoShoot(int autoshot) {
    setInt(STR_AutoSHoot, autoshot);
}
// On by default, since a missing entry reads as 1.
bool Playerprefz::GetGetAutoShoot() {
    return getInt(STR_AutoSHoot, 1) == 1;
}

namespace {
// The flags belong to no object: this type exists only to show them in the state dump. It is abstract,
// so a scene cannot add it.
class PlayerprefzFlags : public ks::Component {
    virtual void classLevelOnly() = 0;
};
} // namespace

// Registered under the name Playerprefz. The fields point at the static variables themselves, so
// no instance is needed to read them.
KS_COMPONENT_NAMED(PlayerprefzFlags, Playerprefz) {
    t.staticField("NextLevel", &Playerprefz::NextLevel);
    t.staticField("GamePause", &Playerprefz::GamePause);
    t.staticField("CheckHideAllUI", &Playerprefz::CheckHideAllUI);
    t.staticField("OpenGrenadePanel", &Playerprefz::OpenGrenadePanel);
}
