// The vehicle switcher and its companions: the start state, each number key's row, the highest held key,
// the label a frame late, the telehandler's help text, the camera that follows, and R reloading the scene.
#include "showcase/select_vehicle.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/text.h"
#include "showcase/car_rig.h"
#include "showcase/fork_controller.h"
#include "showcase/new_car_user_control.h"
#include "showcase/showcase_fixture.h"
#include "showcase/telehandler_forklift_controller.h"
#include "showcase/vehicle_back_doors.h"

namespace {

using nlohmann::json;

// The van, Truck4x4 and the three trailers share this pair of components; the last test takes only
// the VehicleBackDoors half away from the van.
const json kDoors = {
    {{"type", "Animator"}, {"fields", {{"parameters", {{{"name", "Open"}}, {{"name", "Close"}}}}}}},
    {{"type", "VehicleBackDoors"}}};

// Puts NewCarUserControl ahead of the extras, so each of the nine vehicles has a control to
// switch. The extras are appended one by one to keep a single flat component list.
json vehicle(const std::string& name, float x, json extraComponents = json::array(),
             json extraChildren = json::array()) {
    kstest::CarRig rig;
    rig.name = name;
    rig.position = {x, 5, 0};
    rig.extraComponents = json::array({{{"type", "NewCarUserControl"}}});
    for (const json& c : extraComponents)
        rig.extraComponents.push_back(c);
    rig.extraChildren = std::move(extraChildren);
    return kstest::carObject(rig);
}

// A trailer is a top-level object with no car rig and no user control. It shares its x with a
// truck, so Trailer and Truck both stand at x 20, 8 units apart in z.
json trailer(const std::string& name, float x) {
    return {{"name", name}, {"position", {x, 5, -8}}, {"components", kDoors}};
}

// The twelve vehicles and trailers, a label, the telehandler's help text, the camera and the switcher.
std::string yard(bool attachmentEnabled, bool withLabel) {
    json fork = {{{"type", "ForkController"},
                  {"fields",
                   {{"fork", "ForkLift/Fork"},
                    {"mast", "ForkLift/Mast"},
                    {"speedTranslate", 1},
                    {"maxY", {0, 9, 0}},
                    {"minY", {0, 0, 0}},
                    {"maxYmast", {0, 8, 0}},
                    {"minYmast", {0, 0, 0}}}}}};
    json forkParts = {{{"name", "Fork"}, {"position", {0, 1, 2}}},
                      {{"name", "Mast"}, {"position", {0, 1, 1.5}}}};
    // This flag sets the scene state of switched component 16, which the start test reads back.
    // The three paths below must match the nesting of Boom, Inner and Carriage in boom.
    json attachment = {{{"type", "TelehandlerForkliftController"},
                        {"enabled", attachmentEnabled},
                        {"fields",
                         {{"Arrow1", "TelehandlerForklift/Boom"},
                          {"Arrow2", "TelehandlerForklift/Boom/Inner"},
                          {"detail1", "TelehandlerForklift/Boom/Inner/Carriage"},
                          {"maxAngleArr", -40},
                          {"ArrowSpeed", 20}}}}};
    json boom = {{{"name", "Boom"},
                  {"position", {0, 1.5, -1}},
                  {"children",
                   {{{"name", "Inner"}, {"children", {{{"name", "Carriage"}, {"position", {0, 0, 4}}}}}}}}}};
    json objects = json::array({
        vehicle("ForkLift", 0, fork, forkParts),
        vehicle("Van", 10, kDoors),
        vehicle("Truck", 20),
        vehicle("TruckRef", 30),
        vehicle("TruckBoards", 40),
        vehicle("Truck4x4", 50, kDoors),
        vehicle("HeavyTruck", 60),
        vehicle("TruckKenw", 70),
        vehicle("TelehandlerForklift", 80, attachment, boom),
        trailer("Trailer", 20),
        trailer("TrailerRef", 30),
        trailer("TrailerBoards", 40),
        {{"name", "Help"}},
        {{"name", "Label"}, {"components", {{{"type", "Text"}}}}},
        {{"name", "Camera"},
         {"position", {0, 10, -30}},
         {"components", {{{"type", "CameraLookAt"}, {"fields", {{"selectVehicleScript", "Switcher"}}}}}}},
    });
    json fields = {{"uiText", "Help"}};
    // Each reference field has the same name as the object it points at, so one loop fills all
    // twelve. Renaming a vehicle above means renaming it here too.
    for (const char* v : {"Van", "ForkLift", "Truck", "TruckRef", "TruckBoards", "Trailer", "TrailerRef",
                          "TrailerBoards", "Truck4x4", "HeavyTruck", "TruckKenw", "TelehandlerForklift"})
        fields[v] = v;
    // Without the label only the reference is left out; the Label object stays in the scene, so a
    // test can still read its text.
    if (withLabel) fields["UICurrentCar"] = "Label";
    objects.push_back(
        {{"name", "Switcher"},
         {"components", {{{"type", "SelectVehicle"}, {"fields", fields}}, {{"type", "Reset"}}}}});
    return objects.dump();
}

class SelectVehicleTest : public kstest::ShowcaseFixture {
protected:
    // Steps one frame after loading, so tests begin with the switcher's start state already
    // applied.
    void load(bool attachmentEnabled = false, bool withLabel = true) {
        loadRig(yard(attachmentEnabled, withLabel));
        step();
    }
    // Looked up afresh on each call, so it also finds the new switcher after a reload, where a
    // stored reference would dangle.
    SelectVehicle& switcher() const { return component<SelectVehicle>("Switcher"); }
    // The enabled flags of the 16 switched components, in table order.
    std::vector<bool> flags() const {
        std::vector<bool> out;
        for (int n = 1; n <= 16; ++n) {
            // A missing component fails the test here and counts as off, so the vector keeps its
            // 16 entries and the comparison does not crash.
            const ks::Component* c = switcher().switched(n);
            EXPECT_NE(c, nullptr) << n;
            out.push_back(c && c->enabled());
        }
        return out;
    }
    // Takes the 1-based numbers that switched() uses: only({3, 4}) is true at indices 2 and 3 and
    // false elsewhere.
    static std::vector<bool> only(std::vector<int> on) {
        std::vector<bool> out(16, false);
        for (int n : on)
            out[static_cast<std::size_t>(n - 1)] = true;
        return out;
    }
    // Dereferences currentVehicle unchecked, so call it only once a load has set it.
    std::string current() const { return switcher().currentVehicle->name(); }
    std::string label() const { return component<ks::Text>("Label").text; }
    // Needs the number keys to be consecutive in ks::Key: digit(7) is Alpha0 + 7. Valid for 0 to
    // 9.
    static ks::Key digit(int k) { return static_cast<ks::Key>(static_cast<int>(ks::Key::Alpha0) + k); }
};

TEST_F(SelectVehicleTest, AtStartTheForkliftIsDrivenAndTheTelehandlerAttachmentKeepsItsSceneState) {
    for (bool attachment : {false, true}) {
        load(attachment);
        std::vector<bool> want = only({1, 2});
        // Index 15 is component 16. It follows the scene's flag in both passes, while the other
        // fifteen have one fixed start state.
        want[15] = attachment;
        EXPECT_EQ(flags(), want) << attachment;
        EXPECT_EQ(current(), "ForkLift");
        EXPECT_FALSE(at("Help").sceneObject().activeSelf());
        EXPECT_EQ(problems(), 0u);
    }
}

TEST_F(SelectVehicleTest, EachNumberKeyEnablesItsRowAndDisablesTheOtherSwitchedComponents) {
    struct Row {
        int key;
        std::vector<int> on;
        const char* vehicle;
    };
    // Key 1 comes last because the forklift is already current after loading; at the end its row
    // proves a real switch back from the telehandler.
    const std::vector<Row> rows = {
        {2, {3, 4}, "Van"},        {3, {5, 6}, "Truck"},
        {4, {7, 8}, "TruckRef"},   {5, {9, 10}, "TruckBoards"},
        {6, {11, 12}, "Truck4x4"}, {7, {13}, "HeavyTruck"},
        {8, {14}, "TruckKenw"},    {9, {15, 16}, "TelehandlerForklift"},
        {1, {1, 2}, "ForkLift"},
    };
    // Starts with component 16 on, so the first row also proves that a key turns it off.
    load(true);
    for (const Row& r : rows) {
        press(digit(r.key));
        step();
        EXPECT_EQ(flags(), only(r.on)) << r.key;
        EXPECT_EQ(current(), r.vehicle) << r.key;
        EXPECT_EQ(at("Help").sceneObject().activeSelf(), r.key == 9) << r.key;
        // The release needs its own frame before the next press. With 9 still held, key 1 would
        // lose to it in the last row.
        release(digit(r.key));
        step();
    }
    EXPECT_EQ(problems(), 0u);
}

TEST_F(SelectVehicleTest, TheHighestHeldKeyWinsAndAHeldKeyIsAppliedAgainEveryFrame) {
    load();
    press(digit(2));
    press(digit(5));
    // Several frames with both keys down show that the result does not flip between the two rows.
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_EQ(current(), "TruckBoards");
        EXPECT_EQ(flags(), only({9, 10}));
    }
    // Key 2 has been down all along, so the van is chosen without a new press.
    release(digit(5));
    step();
    EXPECT_EQ(current(), "Van");
    // Turned off behind the switcher's back: only a row applied again on the next frame, not just
    // on the press, can turn it back on.
    component<NewCarUserControl>("Van").setEnabled(false);
    step();
    EXPECT_TRUE(component<NewCarUserControl>("Van").enabled());
}

TEST_F(SelectVehicleTest, TheLabelShowsTheNewVehicleFromTheFrameAfterTheKey) {
    load();
    EXPECT_EQ(label(), "Current vehicle: ForkLift");
    press(digit(2));
    step();
    EXPECT_EQ(current(), "Van");
    // In the frame of the press the vehicle has changed but the text still names the old one; the
    // next step catches up.
    EXPECT_EQ(label(), "Current vehicle: ForkLift");
    step();
    EXPECT_EQ(label(), "Current vehicle: Van");
}

TEST_F(SelectVehicleTest, WithoutALabelTheKeysStillWork) {
    load(false, false);
    press(digit(7));
    step();
    EXPECT_EQ(current(), "HeavyTruck");
    EXPECT_EQ(component<ks::Text>("Label").text, "");
    EXPECT_EQ(problems(), 0u);
}

TEST_F(SelectVehicleTest, TheCameraTurnsTowardsTheCurrentVehicle) {
    load();
    press(digit(4));
    // The first frame switches the vehicle; the second gives the camera a full frame with TruckRef
    // current.
    step(2);
    const ks::Transform& camera = at("Camera");
    EXPECT_NEAR(ks::Vector3::angle(camera.forward(), at("TruckRef").position() - camera.position()), 0, 1e-2);
}

TEST_F(SelectVehicleTest, RReloadsTheSceneOncePerPress) {
    // The scene list has to be in the assets folder before load() creates the engine on it.
    assets.write("scenes/build.json", R"({"scenes": ["Rig"]})");
    load();
    // Leaves the start state first, so that finding the forklift current at the end can only come
    // from the reload.
    press(digit(3));
    step();
    release(digit(3));
    // A Ref tests false once its object is destroyed, which tells the old van from the new one of
    // the same name.
    ks::Ref<ks::SceneObject> before(at("Van").sceneObject());
    press(ks::Key::R);
    step();
    EXPECT_FALSE(before) << "reloaded at the end of the frame of the press";
    // Tracks the reloaded van: if the held key reloaded again during the next five frames, this
    // Ref would go false.
    ks::Ref<ks::SceneObject> after(at("Van").sceneObject());
    step(5); // R still held
    EXPECT_TRUE(after);
    EXPECT_EQ(current(), "ForkLift");
    EXPECT_EQ(flags(), only({1, 2}));
}

} // namespace

TEST_F(SelectVehicleTest, AVehicleWithoutItsSwitchedComponentIsOneWarningAndTheOthersStillSwitch) {
    json objects = json::parse(yard(false, true));
    for (json& o : objects)
        if (o["name"] == "Van") {
            json& comps = o["components"];
            // erase returns the element after the removed one, so the iterator moves on either
            // there or by + 1, never both.
            for (auto it = comps.begin(); it != comps.end();)
                it = (*it)["type"] == "VehicleBackDoors" ? comps.erase(it) : it + 1;
        }
    // Calls loadRig directly because load() would build the yard anew, with the van's doors
    // component back in place.
    loadRig(objects.dump());
    step();
    std::vector<std::string> warnings;
    for (const auto& l : engine->log().lines())
        if (l.level != ks::LogLevel::Info) warnings.push_back(l.text);
    // Must stop the test on a wrong count, since the next line indexes the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Van has no VehicleBackDoors"), std::string::npos) << warnings[0];

    press(digit(2));
    step();
    EXPECT_EQ(current(), "Van");
    // Checks components one at a time, as flags() would report the null at number 4 as a failure.
    EXPECT_TRUE(switcher().switched(3)->enabled());
    EXPECT_EQ(switcher().switched(4), nullptr);
    EXPECT_FALSE(switcher().switched(1)->enabled());
    // Still the one warning from loading: choosing the van does not log it again.
    EXPECT_EQ(problems(), 1u);
}
