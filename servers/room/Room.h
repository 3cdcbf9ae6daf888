#pragma once
// One room of the realtime service as the room server keeps it: its options, its actors
// (seats, kept for the player time-to-live after a leave or a lost connection), the
// networked objects cached for later joiners, and its plugin. Owned and touched only by the
// server's service thread.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/RealtimeValue.h"

namespace srv {

using RoomClock = std::chrono::steady_clock;

struct Session;
class RoomPlugin;

struct Actor {
  int number = 0;
  std::int32_t userId = 0;   // from the checked sign-in
  Session* session = nullptr;  // null while inactive
  eng::PropertyTable properties;
  bool propertiesArrived = false;
  RoomClock::time_point inactiveSince{};
  std::vector<std::int32_t> views;
  // The server's own view of the actor's car: the first vector of its first view's stream.
  bool hasPosition = false;
  eng::Vector3 position;
  float firstZ = 0;

  bool active() const { return session != nullptr; }
};

struct CachedInstantiation {
  std::int32_t viewId = 0;
  int owner = 0;
  std::string prefab;
  eng::Vector3 position;
  eng::Quaternion rotation;
};

struct Room {
  std::string name;
  int maxPlayers = 4;
  bool visible = true;
  bool open = true;
  int playerTtlMs = 1000;
  std::vector<std::string> plugins;
  std::map<int, Actor> actors;  // by actor number
  int nextActor = 1;
  std::vector<CachedInstantiation> cache;
  std::map<std::int32_t, int> viewOwners;
  std::unique_ptr<RoomPlugin> plugin;
  bool dropped = false;

  Actor* FindActor(int number) {
    auto it = actors.find(number);
    return it == actors.end() ? nullptr : &it->second;
  }
  int activeCount() const {
    int n = 0;
    for (const auto& [nr, a] : actors) n += a.active() ? 1 : 0;
    return n;
  }
};

// What a plugin may do to its room and its players.
class PluginHost {
 public:
  virtual ~PluginHost() = default;
  // actorNumber 0 sends to every active actor of the room.
  virtual void SendEvent(Room& room, int actorNumber, std::uint8_t code, const eng::RealtimeValue& content) = 0;
  // Drops one event of an actor: one log line, and a fault counted against its connection.
  virtual void Refuse(Room& room, int actorNumber, const std::string& why) = 0;
  virtual void Log(const std::string& line) = 0;
  // The room ends once the current call returns: its seats and objects go.
  virtual void DropRoom(Room& room) = 0;
};

// A room plugin: told of the room's life, sees every event its clients raise (events are
// never relayed between clients), and runs its own timers from Tick.
class RoomPlugin {
 public:
  virtual ~RoomPlugin() = default;
  virtual void OnCreated(Room& room, RoomClock::time_point now) {}
  virtual void OnJoined(Room& room, Actor& actor, RoomClock::time_point now) {}
  // False refuses the whole property set (the plugin has logged why).
  virtual bool OnSetProperties(Room& room, Actor& actor, const eng::PropertyTable& changes) { return true; }
  virtual void OnPropertiesChanged(Room& room, Actor& actor) {}
  virtual void OnEvent(Room& room, Actor& actor, std::uint8_t code, const eng::RealtimeValue& content,
                       RoomClock::time_point now) {}
  // The actor left as inactive or lost its connection; its seat is kept for the time-to-live.
  virtual void OnInactive(Room& room, Actor& actor, RoomClock::time_point now) {}
  // The actor took its kept seat back within the time-to-live.
  virtual void OnRejoined(Room& room, Actor& actor, RoomClock::time_point now) {}
  // The actor's seat is gone (left for good, or its time-to-live ran out).
  virtual void OnRemoved(Room& room, const Actor& actor, RoomClock::time_point now) {}
  virtual void Tick(Room& room, RoomClock::time_point now) {}
};

}  // namespace srv
