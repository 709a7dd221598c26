#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

class Mainmenu;

// The vehicle showroom of the menu: browses the display models one at a time, shows the select button
// for a vehicle owned and the buy button with its price for any other, buys with the cash total, and on
// select shows the loading overlay and loads the gameplay scene after 2 seconds of real time. Browsing
// onto an owned vehicle makes it the current one at once.
//
// Browsing wraps at fixed numbers: next after 4 is 0, previous before 0 is 3, so vehicle 4 is reached
// only by going forwards from vehicle 3.
class vehicleselectin : public ks::Component {
public:
    std::vector<ks::Ref<ks::SceneObject>> models; // by vehicle number; at least five
    std::vector<int> prices;                      // by vehicle number; at least five
    ks::Ref<Mainmenu> MainMenuSc;                 // found by the start step
    int CurrentCar = 0;                           // the start step overwrites it
    ks::Ref<ks::SceneObject> PurchasedBTN;
    ks::Ref<ks::SceneObject> selectBtn;
    ks::Ref<ks::Text> CarPrice;
    ks::Ref<ks::SceneObject> _LoadingScreen;
    ks::Ref<ks::SceneObject> _nocoinpanel;

    void onStart() override;

    void NextCar();
    void PreviousCar();
    void oncarpurchased();
    void yesbtnsettings();
    void selectbutton();
    void onbackbtn();

private:
    void ShowCarThings();
    void OffAllModels();
    ks::Routine LoadNextscene();
    static void click();
};
