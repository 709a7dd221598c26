#pragma once

#include <cstdint>

// The driving game's progress: the names, types and defaults of every persistent value (level, mode,
// cash, owned and chosen vehicle, and the rest of the key space), and the game-wide flags. Class-level
// only: every operation reads or writes the running engine's preference store at once, with no cache,
// so a write is visible to the next read from any scene.
//
// A composed key is its prefix followed by the decimal text of each integer argument, with no
// separator ("STR_Skin" + 1 + 12 is "STR_Skin112", as is "STR_Skin" + 11 + 2).
class Playerprefz {
public:
    Playerprefz() = delete;

    // Game-wide flags; false when the process starts, never stored.
    static bool NextLevel;
    static bool GamePause; // true while the level run is stopped (paused, failed or completed)
    static bool CheckHideAllUI;
    static bool OpenGrenadePanel;

    // Key prefixes, tags and scene names.
    static constexpr const char* STR_MAGZINESIZE = "STR_MagzineSize";
    static constexpr const char* STR_BULLTEDAMAGE = "STR_BlteDamage";
    static constexpr const char* STR_RECOIL = "STR_RECOIL";
    static constexpr const char* STR_RELOADING = "STR_RELOADING";
    static constexpr const char* STR_CURRENTLEVEL = "STR_CURRENTLEVEL";
    static constexpr const char* STR_CHPNO = "STR_CHPNO";
    static constexpr const char* STR_Grenade = "STR_Grenade";
    static constexpr const char* STR_Healthkit = "STR_Healthkit";
    static constexpr const char* STR_Skin = "STR_Skin";
    static constexpr const char* STR_CurrentGun = "STR_CRNTGUN";
    static constexpr const char* STR_GUN = "STR_GUN";
    static constexpr const char* STR_CurrentSkin = "STR_CurrentSkin";
    static constexpr const char* STR_GunUpdateNo = "STR_GunUpdateNo";
    static constexpr const char* STR_Sensitivity = "STR_Sensitivity";
    static constexpr const char* STR_AutoSHoot = "STR_AutoSHoot";
    static constexpr const char* STR_WatchUnlockMode = "STR_WatchUnlockMode";
    static constexpr const char* TAG_HEAD = "head";
    static constexpr const char* TAG_PLAYER = "Player";
    static constexpr const char* TAG_ENEMY = "enemy";
    static constexpr const char* SCN_Gameplay1 = "Gameplay";
    static constexpr const char* SCN_Gameplay2 = "Gameplay2";
    static constexpr const char* SCN_Gameplay3 = "Gameplay3";
    static constexpr const char* SCN_MainMenu = "MainMenu";
    static constexpr const char* LVL_Current = "LVL_Current";
    static constexpr const char* LVL_Unlocked = "LVL_Unlocked";
    static constexpr const char* MODE_Current = "MODE_Current";
    static constexpr const char* MODE_Unlocked = "MODE_Unlocked";
    static constexpr const char* CASH_TOTAL = "CASH_TOTAL";
    static constexpr const char* CASH_LEVELREWARD = "CASH_LEVELREWARD";

    // Levels and modes.
    static int getCurrentLevel();
    static void setCurrentLevel(int i);
    static int getUnlockedLevel(int _CurrentMode);
    // Makes the level after the current one playable in the current mode, unless it already is.
    static void setUnlockNextLevel();
    // How many of the first `totalLevels` levels are playable in the mode.
    static int getTotalUnlockedLevel(int _CurrentMode, int totalLevels);
    static int getCurrentMode();
    static void setCurrentMode(int i);
    static int getUnlockedMode(int _CurrentMode);
    static void setUnlockNextMode(int selectedmode);
    static void SetWatchUnlockMode(int no);
    static int GetWatchUnlockMode(int no);

    // Cash; removing more than is held leaves a negative total (callers check first). Sums of this and
    // every stored counter stop at the ends of int rather than wrap.
    static int getTotalCash();
    static void AddinTotalCash(int Cash);
    static void RemoveinTotalCash(int Cash);
    static int CurrentLevelReward();
    static void CurrentLevelReward(int value);

    // Vehicles ("guns"), their skins and upgrades.
    static void setGunPurchased(int GunNo); // also makes it the chosen vehicle
    static int getGunPurchased(int GunNo);
    static void setCurrentGun(int GunNo);
    static int getCurrentGun();
    static void setSkinPurchased(int SkinNo, int guntype); // also makes it the vehicle's chosen skin
    static int getSkinPurchased(int SkinNo, int guntype);
    static int getCurrentSkin(int guntype);
    static void SetCurrentSkin(int CurrentSkin, int guntype);
    static void setGunUpdate(int CurrentUpdate, int guntype, int part);
    static int getGunUpdate(int guntype, int part);

    // Consumables and control settings.
    static void AddinHealthkit(int value);
    static int GetHealthkit();
    static void RemovedinHealthkit();
    static void AddinGrenade(int value);
    static int GetGrenade();
    static void setRemovedinGrenade();
    static void SetSensitivty(float sensitivity); // stored as three times the value
    static float GetSensitivity();                // read back as stored, not divided
    static void SetAutoShoot(int autoshot);
    static bool GetGetAutoShoot(); // only a stored 1 counts as on
};
