/*
 * Finds staff and building textures by composing a name from the type and a grade number, then
 * searching the lists for that exact name. Grade turns the letter into the number, and the letter
 * range differs by building, so the same letter can give different numbers. GetStaff returns null
 * when nothing matches, while GetBuilding throws.
 */
#include "devtools/football/StaffAndBuildingDB.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <utility>

using namespace eng;

namespace {

// 1-based position of `level` in `letters`, 0 when it is not one of them.
int Grade(std::string_view letters, std::string_view level) {
  // Searching for an empty string succeeds at position 0, which would pass as grade 1 without this
  // check.
  if (level.empty()) return 0;
  const auto at = letters.find(level);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The letters run from lowest to highest grade: C is 1 in CBA, 2 in DCBA and 5 in GFEDCBA. Rows
// with fewer than seven names are padded with empty ones, which the lookup skips.
struct BuildingGrades {
  std::string_view letters;
  std::array<std::string_view, 7> names;
};

constexpr BuildingGrades kBuildingGrades[] = {
    {"CBA", {"Trainingground", "Hospital", "Youthacademy", "Managebuilding", "Rnd", "Transport", "Transferbuilding"}},
    {"DCBA", {"Scoreboard", "Parking", "Restaurant", "Museum", "Pitchgrass", "Seat", "Dressing"}},
    {"GFEDCBA", {"Userstadium"}},
};

// Null entries are skipped and the first texture of a shared name wins.
std::shared_ptr<Texture2D> Named(const std::vector<std::shared_ptr<Texture2D>>& list, const std::string& name) {
  for (const auto& t : list)
    if (t && t->name == name) return t;
  return nullptr;
}

}  // namespace

std::string_view StaffTypeName(StaffType type) {
  switch (type) {
    case StaffType::Trainer: return "Trainer";
    case StaffType::AssistantCoach: return "AssistantCoach";
    case StaffType::Doctor: return "Doctor";
    case StaffType::TransferManager: return "TransferManager";
    case StaffType::BodyBuildingTrainer: return "BodyBuildingTrainer";
    case StaffType::CoachAcademy: return "CoachAcademy";
    case StaffType::Scout: return "Scout";
  }
  return "";
}

// The names must stay in the order of the BuildingType enum, as the value is used as the index; a
// value past the end gives an empty name.
std::string_view BuildingTypeName(BuildingType type) {
  static constexpr std::string_view names[] = {
      "TrainingGround", "Hospital", "YouthAcademy", "ManageBuilding", "Rnd",  "Transport", "TransferBuilding",
      "Scoreboard",     "Parking",  "Restaurant",   "Museum",         "PitchGrass", "Seat", "Dressing",
      "UserStadium",    "Garage"};
  const auto i = static_cast<std::size_t>(type);
  return i < std::size(names) ? names[i] : "";
}

void StaffAndBuildingDB::Awake() { Instance = this; }

std::string StaffAndBuildingDB::StaffTextureName(StaffType type, std::string_view level) {
  static constexpr std::pair<std::string_view, std::string_view> prefixes[] = {
      {"BodyBuildingTrainer", "badansaz"}, {"TransferManager", "Naghl-"}, {"AssistantCoach", "KomakMorabi-"},
      {"CoachAcademy", "Academy-"},        {"Doctor", "Med-"},            {"Trainer", "Coach-"}};
  std::string name;
  for (const auto& [typeName, prefix] : prefixes)
    if (typeName == StaffTypeName(type)) name = prefix;
  // Trainer at A gives Coach-7. Scout has no prefix, so its name is the number alone, and an
  // unknown letter gives 0.
  return name + std::to_string(Grade("GFEDCBA", level));
}

std::string StaffAndBuildingDB::BuildingTextureName(std::string_view building, std::string_view level) {
  // A building in no row keeps -1, which tells it apart from a known building with an unknown
  // letter, whose grade is 0.
  int grade = -1;
  for (const BuildingGrades& g : kBuildingGrades)
    for (std::string_view known : g.names)
      if (!known.empty() && known == building) grade = Grade(g.letters, level);
  return std::string(building) + std::to_string(grade);
}

std::shared_ptr<Texture2D> StaffAndBuildingDB::GetStaff(StaffType type, std::string_view level) const {
  return Named(Staffs, StaffTextureName(type, level));
}

std::shared_ptr<Texture2D> StaffAndBuildingDB::GetBuilding(std::string_view textureName, std::string_view level) const {
  const std::string name = BuildingTextureName(textureName, level);
  if (auto t = Named(buildings, name)) return t;
  throw std::out_of_range("StaffAndBuildingDB: no building texture " + name);
}

std::shared_ptr<Texture2D> StaffAndBuildingDB::GetBuilding(BuildingType type, std::string_view level) const {
  // TrainingGround is stored as Trainingground.
  std::string name(BuildingTypeName(type));
  // Lowers all but the first letter to match the case-sensitive names in kBuildingGrades:
  // YouthAcademy becomes Youthacademy, and at level B its texture is Youthacademy2.
  for (std::size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return GetBuilding(name, level);
}
