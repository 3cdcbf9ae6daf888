#pragma once
// The run's vehicle list "ZEP_PlayerVehicles", loaded once by resource name and kept for the
// process; retried while it cannot be loaded. A run reads only each entry's car template.
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"

class ZEP_PlayerVehicles {
 public:
  static constexpr const char* resourceName = "ZEP_PlayerVehicles";

  struct Vehicles {
    eng::PrefabRef vehicle;  // the car template to instantiate
    float price = 0;
    bool unlocked = false;
    bool selectableForHighway = true;
    bool selectableForArena = true;
  };

  static std::shared_ptr<ZEP_PlayerVehicles> Instance();
  static void ForgetCached();

  std::vector<Vehicles> vehicles;

 private:
  static inline std::shared_ptr<ZEP_PlayerVehicles> cached_;
};
