#pragma once

// Scene text of a small car for the controller and switcher tests: a box body with wheel colliders on
// children named W0, W1, ... (0 and 1 the front pair, 2 and 3 the rear), each with a mesh child "Mesh",
// and a NewCarController (plus any other components) on the body.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace kstest {

struct CarRig {
    std::string name = "Car";
    int wheels = 4;
    nlohmann::json controller = nlohmann::json::object(); // fields over the defaults below
    nlohmann::json position = {0, 5, 0};                  // in the air: no wheel touches anything
    bool gravity = false;
    nlohmann::json extraComponents = nlohmann::json::array();
    nlohmann::json extraChildren = nlohmann::json::array();
    std::map<int, nlohmann::json> wheelFields; // WheelCollider fields of one wheel, over radius 0.35
};

inline nlohmann::json carObject(const CarRig& rig) {
    using nlohmann::json;
    json colliders = json::array(), meshes = json::array(), children = json::array();
    for (int i = 0; i < rig.wheels; ++i) {
        const std::string w = "W" + std::to_string(i);
        const float x = i % 2 == 0 ? -0.9f : 0.9f;
        const float z = i < 2 ? 1.4f : -1.4f - 1.2f * static_cast<float>((i - 2) / 2);
        json wheelFields = {{"radius", 0.35}};
        if (auto it = rig.wheelFields.find(i); it != rig.wheelFields.end())
            for (auto f = it->second.begin(); f != it->second.end(); ++f)
                wheelFields[f.key()] = f.value();
        children.push_back({{"name", w},
                            {"position", {x, -0.2, z}},
                            {"components", {{{"type", "WheelCollider"}, {"fields", wheelFields}}}},
                            {"children", {{{"name", "Mesh"}}}}});
        colliders.push_back(rig.name + "/" + w);
        meshes.push_back(rig.name + "/" + w + "/Mesh");
    }
    for (const json& c : rig.extraChildren)
        children.push_back(c);
    json fields = {{"colWheels", rig.wheels},
                   {"m_WheelColliders", colliders},
                   {"m_WheelMeshes", meshes},
                   {"m_MaximumSteerAngle", 30},
                   {"m_FullTorqueOverAllWheels", 1000},
                   {"m_ReverseTorque", 300},
                   {"m_BrakeTorque", 2000},
                   {"m_Downforce", 0},
                   {"m_SlipLimit", 0.3}};
    for (auto it = rig.controller.begin(); it != rig.controller.end(); ++it)
        fields[it.key()] = it.value();
    json components = {{{"type", "Rigidbody"}, {"fields", {{"mass", 1000}, {"useGravity", rig.gravity}}}},
                       {{"type", "BoxCollider"}, {"fields", {{"size", {1.8, 0.6, 3.6}}}}},
                       {{"type", "NewCarController"}, {"fields", fields}}};
    for (const json& c : rig.extraComponents)
        components.push_back(c);
    return {
        {"name", rig.name}, {"position", rig.position}, {"components", components}, {"children", children}};
}

} // namespace kstest
