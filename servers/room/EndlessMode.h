#pragma once
// The room plugin "EndlessMode": the server side of an online race. It hands out spawn
// positions, builds the roster from the players' properties, runs the room countdown, starts
// the race (or a bot race for a lone player), keeps the order in which racers go out and
// answers their rank, relays the chasing wave's target, polls the leader's speed and sends
// obstacles and wreck rows ahead of the leader. Clients' events reach only this plugin.
// Runs on the room server's service thread, one instance per room.
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "online/multiplayer/player.h"
#include "servers/room/Room.h"

namespace srv {

struct EndlessModeOptions {
  double countdownSeconds = 17;     // from the room's creation to the race start, never reset
  double speedPollSeconds = 3;      // event 29 to all this often during a race
  double firstRowSeconds = 20;      // wreck rows: from this long after the start ...
  double rowEverySeconds = 30;      // ... this often ...
  float rowSpeed = 200;             // ... while the leader is faster than this (km/h)
  int chunkCount = 5;               // wreck-chunk templates of the scene
  double firstObstacleSeconds = 6;  // obstacles ahead of the leader: from this long after the start ...
  double obstacleEverySeconds = 9;  // ... this often
  float obstacleAhead = 300;        // metres ahead of the leader
  int obstacleTypes = 6;            // obstacle templates of the scene
  std::uint32_t seed = 1;
};

class EndlessMode : public RoomPlugin {
 public:
  static constexpr const char* kName = "EndlessMode";

  EndlessMode(PluginHost& host, EndlessModeOptions options);

  void OnCreated(Room& room, RoomClock::time_point now) override;
  void OnJoined(Room& room, Actor& actor, RoomClock::time_point now) override;
  bool OnSetProperties(Room& room, Actor& actor, const eng::PropertyTable& changes) override;
  void OnPropertiesChanged(Room& room, Actor& actor) override;
  void OnEvent(Room& room, Actor& actor, std::uint8_t code, const eng::RealtimeValue& content,
               RoomClock::time_point now) override;
  void OnInactive(Room& room, Actor& actor, RoomClock::time_point now) override;
  void OnRejoined(Room& room, Actor& actor, RoomClock::time_point now) override;
  void OnRemoved(Room& room, const Actor& actor, RoomClock::time_point now) override;
  void Tick(Room& room, RoomClock::time_point now) override;

  bool started() const { return started_; }

 private:
  struct Racer {
    int position = 0;  // 0: none yet
    int interval = 0;  // join order
    bool left = false;  // gone from the lobby, or its seat ran out
    bool racing = false;  // in the race since its start
    bool out = false;
    int lossKind = 0;
    int placeAtExit = 0;  // how many others still raced when it went out
  };

  std::vector<Assets::Scripts::multiplayer::player> Roster(const Room& room) const;
  void SendRoster(Room& room);
  int SecondsLeft(RoomClock::time_point now) const;
  void StartRace(Room& room, RoomClock::time_point now);
  int StillRacing(int except) const;
  // Marks a racer out, tells everyone (event 11), and drops the room when nobody races on.
  void Exit(Room& room, const Actor& actor, int lossKind, int distance, std::vector<std::string> ids,
            std::vector<int> distances, bool blowUp);
  int ServerDistance(const Actor& actor) const;
  const Actor* Leader(const Room& room) const;
  void RaceTick(Room& room, RoomClock::time_point now);

  PluginHost& host_;
  EndlessModeOptions options_;
  std::mt19937 random_;
  std::map<int, Racer> racers_;  // by actor number
  int nextInterval_ = 1;
  RoomClock::time_point countdownEnd_{};
  RoomClock::time_point nextSecond_{};
  bool started_ = false;
  bool over_ = false;
  RoomClock::time_point nextPoll_{}, nextRow_{}, nextObstacle_{};
  bool pollOpen_ = false;
  float leaderSpeed_ = 0;
  int obstaclesIssued_ = 0;
  std::set<int> liveColliders_;
};

}  // namespace srv
