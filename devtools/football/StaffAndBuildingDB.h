#pragma once
// Textures of a club's staff and buildings by grade letter. Texture names are a prefix (staff)
// or the building's name followed by the grade number: Coach-7, badansaz5, Hospital2.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Texture.h"

enum class StaffType { Trainer, AssistantCoach, Doctor, TransferManager, BodyBuildingTrainer, CoachAcademy, Scout };

enum class BuildingType {
  TrainingGround, Hospital, YouthAcademy, ManageBuilding, Rnd, Transport, TransferBuilding,
  Scoreboard, Parking, Restaurant, Museum, PitchGrass, Seat, Dressing,
  UserStadium, Garage
};

std::string_view StaffTypeName(StaffType type);
std::string_view BuildingTypeName(BuildingType type);

class StaffAndBuildingDB : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<StaffAndBuildingDB> Instance;

  std::vector<std::shared_ptr<eng::Texture2D>> Staffs;
  std::vector<std::shared_ptr<eng::Texture2D>> buildings;

  void Awake() override;

  // The texture of the staff member at grade `level` ("G" lowest to "A" highest), or null.
  std::shared_ptr<eng::Texture2D> GetStaff(StaffType type, std::string_view level) const;
  // The texture of the building at grade `level`; a missing texture is a configuration fault
  // and throws std::out_of_range naming it.
  std::shared_ptr<eng::Texture2D> GetBuilding(std::string_view textureName, std::string_view level) const;
  std::shared_ptr<eng::Texture2D> GetBuilding(BuildingType type, std::string_view level) const;

  // The texture names looked up (exposed for the scene's set-up checks).
  static std::string StaffTextureName(StaffType type, std::string_view level);
  static std::string BuildingTextureName(std::string_view building, std::string_view level);
};
