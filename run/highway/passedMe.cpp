/*
 * Stores the trigger's position when a player's car enters and, if there is a room, raises two
 * events whose contents the static helpers write as JSON text.
 */
#include "run/highway/passedMe.h"

#include "online/room/ServerHandler.h"
#include "platform/data/Json.h"
#include "platform/physics/Collider.h"

using namespace eng;

std::string passedMe::PositionContent(const std::array<float, 3>& p) {
  Json a = Json::array();
  for (float v : p) a.push_back(JsonSingle(v));
  return DumpJson(a);
}

// Going through Json adds the quotes and escapes special characters, so a name holding a quote
// mark still arrives as one valid string.
std::string passedMe::NameContent(const std::string& name) { return DumpJson(Json(name)); }

void passedMe::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  const Vector3 p = transform()->position();
  position = {p.x, p.y, p.z};
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  room->raiseToServer(static_cast<std::uint8_t>(ServerHandler::action::passObstacle), PositionContent(position), true);
  room->raiseToServer(static_cast<std::uint8_t>(ServerHandler::action::deleteCollider),
                      NameContent(gameObject()->name()), true);
}
