#include "frontend/vehicleselectin.h"

#include <stdexcept>
#include <string>

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "frontend/drag_mouse_orbit_automated.h"
#include "frontend/main_menu.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"
#include "progress/playerprefz.h"

namespace {

// Element `i` of a by-vehicle list; a list too short for the vehicle on show is one clear error.
template <class T> T& byVehicle(std::vector<T>& list, int i, const char* name) {
    if (i < 0 || i >= static_cast<int>(list.size()))
        throw std::runtime_error(std::string("vehicleselectin: ") + name + " has no entry for vehicle " +
                                 std::to_string(i) + " (it holds " + std::to_string(list.size()) + ")");
    return list[static_cast<std::size_t>(i)];
}

} // namespace

void vehicleselectin::click() {
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_PlayBTN_music();
}

// The order matters: vehicle 0 is marked owned before the current vehicle is read, and CurrentCar
// must be set before anything is drawn.
void vehicleselectin::onStart() {
    Playerprefz::setGunPurchased(0); // vehicle 0 is always owned, and becomes the current one
    MainMenuSc = getComponent<Mainmenu>();
    CurrentCar = Playerprefz::getCurrentGun();
    ShowCarThings();
}

void vehicleselectin::OffAllModels() {
    selectBtn->setActive(false);
    PurchasedBTN->setActive(false);
    for (const auto& model : models)
        model->setActive(false);
}

// Everything is switched off first, so one model and one of the two buttons end up on whatever was
// showing before. A missing model entry throws after that step, leaving them all off.
void vehicleselectin::ShowCarThings() {
    OffAllModels();
    byVehicle(models, CurrentCar, "models")->setActive(true);
    if (Playerprefz::getGunPurchased(CurrentCar) == 1) {
        selectBtn->setActive(true);
        Playerprefz::setCurrentGun(CurrentCar);
    } else {
        PurchasedBTN->setActive(true);
        // Written only here: while an owned vehicle is on show the label keeps the last price.
        CarPrice->text = std::to_string(byVehicle(prices, CurrentCar, "prices"));
    }
}

// Also closes the not-enough-cash panel, which concerned the vehicle being left.
void vehicleselectin::NextCar() {
    _nocoinpanel->setActive(false);
    if (++CurrentCar > 4) CurrentCar = 0;
    ShowCarThings();
    click();
}

void vehicleselectin::PreviousCar() {
    if (--CurrentCar < 0) CurrentCar = 3;
    ShowCarThings();
    click();
}

// The price is looked up before anything is stored, so a missing entry throws with ownership and
// cash unchanged. Exact cash is enough: 500 against a price of 500 buys. The buttons are swapped
// directly because the model on show stays the same.
void vehicleselectin::oncarpurchased() {
    const int cash = Playerprefz::getTotalCash();
    const int price = byVehicle(prices, CurrentCar, "prices");
    if (cash >= price) {
        Playerprefz::setGunPurchased(CurrentCar); // owned, and the current vehicle
        Playerprefz::RemoveinTotalCash(price);
        PurchasedBTN->setActive(false);
        selectBtn->setActive(true);
    } else {
        _nocoinpanel->setActive(true);
    }
}

void vehicleselectin::yesbtnsettings() {
    _nocoinpanel->setActive(false);
}

// Saves nothing itself: ShowCarThings or the purchase has already made this vehicle the current
// one. The overlay goes up before the routine starts its wait.
void vehicleselectin::selectbutton() {
    _LoadingScreen->setActive(true);
    startRoutine(LoadNextscene());
    click();
}

ks::Routine vehicleselectin::LoadNextscene() {
    co_await ks::waitRealtime(2); // whatever the time scale
    engine().scenes().load(Playerprefz::SCN_Gameplay1);
}

// Switches the orbit camera off again, the state Mainmenu's start step leaves it in. CurrentCar is
// kept.
void vehicleselectin::onbackbtn() {
    MainMenuSc->lvl->setActive(true);
    MainMenuSc->carselection->setActive(false);
    MainMenuSc->camrotate->setEnabled(false);
    click();
}

KS_COMPONENT(vehicleselectin) {
    t.field("models", &vehicleselectin::models);
    t.field("prices", &vehicleselectin::prices);
    // Not required, because the start step fills it from the same object and replaces a value set
    // here.
    t.field("MainMenuSc", &vehicleselectin::MainMenuSc);
    t.field("CurrentCar", &vehicleselectin::CurrentCar);
    t.field("PurchasedBTN", &vehicleselectin::PurchasedBTN).required();
    t.field("selectBtn", &vehicleselectin::selectBtn).required();
    t.field("CarPrice", &vehicleselectin::CarPrice).required();
    t.field("_LoadingScreen", &vehicleselectin::_LoadingScreen).required();
    t.field("_nocoinpanel", &vehicleselectin::_nocoinpanel).required();
    t.handler("NextCar", &vehicleselectin::NextCar);
    t.handler("PreviousCar", &vehicleselectin::PreviousCar);
    t.handler("oncarpurchased", &vehicleselectin::oncarpurchased);
    t.handler("yesbtnsettings", &vehicleselectin::yesbtnsettings);
    t.handler("selectbutton", &vehicleselectin::selectbutton);
    t.handler("onbackbtn", &vehicleselectin::onbackbtn);
}
