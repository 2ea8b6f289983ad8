#pragma once
// Templates that create the cars and the camera rig in a scene.
//
//   auto cars = vehicle::car_templates();            // the race's car list, by car number
//   GameObject& car = world.instantiate(cars[n], position, rotation);
//   GameObject& rig = world.instantiate(vehicle::camera_rig_template(), above, rotation);
//   rig.get<vehicle::CameraController>()->set_target(car);
//
// A car object is tagged "Player" and carries a RigidBody with the body's colliders, a
// CarController, EngineSound, CarPause, StandardInput and WheelSpray, and its model as children (the
// body, the lights, four wheels that the controller turns, steers and springs).
#include <vector>

#include "engine/core/world.h"
#include "vehicle/car_data.h"

namespace vehicle {

engine::ObjectTemplate car_template(const CarData& spec);
// One template per car of content/cars.json, in the car store's order.
std::vector<engine::ObjectTemplate> car_templates();
// The rig: a CameraController on the rig object and an engine::Camera on its child
// "Main Camera".
engine::ObjectTemplate camera_rig_template();

}  // namespace vehicle
