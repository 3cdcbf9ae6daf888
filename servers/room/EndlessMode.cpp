/*
 * Drives one room from its lobby countdown to the moment nobody races on. Tick sends the seconds
 * left, then calls StartRace, which fixes who races, and from then on RaceTick runs three separate
 * timers. The shared state is racers_, keyed by actor number: a racer still counts only while
 * racing is set and both out and left are clear. A racer goes out by its own report or by losing
 * its seat, and both ways end in Exit, which fixes its place and may drop the room. Once over_ is
 * set, Tick does nothing.
 */
#include "servers/room/EndlessMode.h"

#include <algorithm>
#include <cmath>

#include "online/multiplayer/EventContent.h"
#include "online/multiplayer/LossKind.h"
#include "online/multiplayer/action.h"
#include "online/multiplayer/exitAndDistances.h"
#include "online/multiplayer/gameOver.h"
#include "online/multiplayer/obstacle.h"
#include "online/multiplayer/obstacleData.h"
#include "platform/data/Json.h"

namespace srv {

namespace mp = Assets::Scripts::multiplayer;
using mp::action;

namespace {

// Spawn positions run from 1 to this number, because 0 in a Racer means none given yet.
constexpr int kSeats = 4;
// The x values an obstacle can take, 3.6 apart and symmetric about 0. RaceTick draws an index from
// 0 to 3, so that range has to change along with this table.
constexpr float kLanes[4] = {-5.4f, -1.8f, 1.8f, 5.4f};

// A missing key and a value of another type both give an empty string, so a player with odd
// properties still gets a roster entry.
std::string Text(const eng::PropertyTable& t, const char* key) {
  const auto* v = eng::FindProperty(t, std::string(key));
  if (auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return {};
}
// Takes a 32-bit integer and nothing else: a whole number stored as float or double reads as 0
// here, while Number accepts it.
int Int(const eng::PropertyTable& t, const char* key) {
  const auto* v = eng::FindProperty(t, std::string(key));
  if (auto* i = v ? std::get_if<std::int32_t>(v) : nullptr) return *i;
  return 0;
}
// Accepts double, float and 32-bit integer. NaN and infinity become 0, which keeps them out of the
// roster's JSON.
double Number(const eng::PropertyTable& t, const char* key) {
  const auto* v = eng::FindProperty(t, std::string(key));
  if (!v) return 0;
  if (auto* d = std::get_if<double>(v)) return std::isfinite(*d) ? *d : 0;
  if (auto* f = std::get_if<float>(v)) return std::isfinite(*f) ? *f : 0;
  if (auto* i = std::get_if<std::int32_t>(v)) return *i;
  return 0;
}

std::string Id(const Actor& a) { return std::to_string(a.userId); }

}  // namespace

EndlessMode::EndlessMode(PluginHost& host, EndlessModeOptions options)
    : host_(host), options_(options), random_(options.seed) {}

// Both timers count from the room's creation, so later joiners don't extend the wait. With the
// default 17 seconds, the first timer message, due after 1 second, says 16.
void EndlessMode::OnCreated(Room& room, RoomClock::time_point now) {
  countdownEnd_ = now + std::chrono::duration_cast<RoomClock::duration>(
                            std::chrono::duration<double>(options_.countdownSeconds));
  nextSecond_ = now + std::chrono::seconds(1);
}

void EndlessMode::OnJoined(Room& room, Actor& actor, RoomClock::time_point now) {
  Racer& r = racers_[actor.number];
  r = Racer{};
  // The counter never goes back, so roster order stays join order even after others have left the
  // lobby.
  r.interval = nextInterval_++;
  SendRoster(room);
}

// A set without "ID" passes. If the key is there, it has to be a string equal to the signed-in
// user id: user 42 may send the text "42", but not the integer 42 or another user's id.
bool EndlessMode::OnSetProperties(Room& room, Actor& actor, const eng::PropertyTable& changes) {
  if (const auto* id = eng::FindProperty(changes, std::string("ID"))) {
    const auto* text = std::get_if<std::string>(id);
    if (!text || *text != Id(actor)) {
      host_.Refuse(room, actor.number, "player property \"ID\" naming another user");
      return false;
    }
  }
  return true;
}

// The roster is built from these properties and skips players whose properties haven't arrived, so
// the one sent on joining may lack the new player until this call.
void EndlessMode::OnPropertiesChanged(Room& room, Actor& actor) { SendRoster(room); }

std::vector<mp::player> EndlessMode::Roster(const Room& room) const {
  std::vector<std::pair<int, mp::player>> list;
  for (const auto& [nr, r] : racers_) {
    if (r.left || r.out) continue;
    auto it = room.actors.find(nr);
    if (it == room.actors.end() || !it->second.propertiesArrived) continue;
    const Actor& a = it->second;
    const auto& t = a.properties;
    mp::player p;
    p.avatarString = Text(t, "avatarString");
    p.name = Text(t, "name");
    // The id comes from the sign-in, not from the player's own properties.
    p.id = Id(a);
    p.actorNumber = a.number;
    p.playerRank = Int(t, "playerRank");
    p.playerLevel = Int(t, "playerLevel");
    p.onlineScore = Int(t, "onlineScore");
    p.totalScore = Int(t, "totalScore");
    p.nickNameCounter = Int(t, "nickNameCounter");
    p.speedRecord = Int(t, "speedRecord");
    p.mostDistOnline = static_cast<float>(Number(t, "mostDistOnline"));
    p.totalDistOnline = static_cast<float>(Number(t, "totalDistOnline"));
    p.mostDistDbl = Number(t, "mostDistDbl");
    p.totalDistDbl = Number(t, "totalDistDbl");
    p.offlineHighScore = Int(t, "offlineHighScore");
    p.interval = r.interval;
    p.position = r.position;
    list.emplace_back(r.interval, std::move(p));
  }
  // The map runs by actor number, so the list is put in join order here.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<mp::player> out;
  out.reserve(list.size());
  for (auto& [k, p] : list) out.push_back(std::move(p));
  return out;
}

void EndlessMode::SendRoster(Room& room) {
  eng::Json list = eng::Json::array();
  for (const auto& p : Roster(room)) list.push_back(p.ToJson());
  // The full list goes to everyone as one JSON text, never just a change to it; with nobody to
  // list it is an empty array.
  host_.SendEvent(room, 0, mp::code(action::resetPlayersClass), eng::RealtimeValue{eng::DumpJson(list)});
}

int EndlessMode::SecondsLeft(RoomClock::time_point now) const {
  if (started_ || now >= countdownEnd_) return 0;
  const double left = std::chrono::duration<double>(countdownEnd_ - now).count();
  // Rounds up, so 3.2 seconds left shows as 4. The small subtraction absorbs floating-point noise:
  // 3.0000001 gives 3 and not 4.
  return static_cast<int>(std::ceil(left - 1e-6));
}

// Counts racers other than the given actor number. Actor numbers start at 1, so passing 0 leaves
// nobody out.
int EndlessMode::StillRacing(int except) const {
  int n = 0;
  for (const auto& [nr, r] : racers_)
    if (nr != except && r.racing && !r.out && !r.left) ++n;
  return n;
}

// Thousands of units driven along z since the first known position, rounded to the nearest whole,
// with halves going to the even side: 2500 gives 2 and 3500 gives 4. A car behind its start gives
// 0. The finite check comes before the cast because turning NaN or infinity into an int is
// undefined.
int EndlessMode::ServerDistance(const Actor& actor) const {
  if (!actor.hasPosition) return 0;
  const double km = std::nearbyint((actor.position.z - actor.firstZ) / 1000.0);  // halves to even
  return std::isfinite(km) ? static_cast<int>(std::clamp(km, 0.0, 1e6)) : 0;
}

void EndlessMode::OnEvent(Room& room, Actor& actor, std::uint8_t code, const eng::RealtimeValue& content,
                          RoomClock::time_point now) {
  Racer& me = racers_[actor.number];
  switch (code) {
    case mp::code(action::positionStart): {
      if (mp::ReadIntContent(content) != actor.userId) {
        host_.Refuse(room, actor.number, "event 28 not naming the sender's own id");
        return;
      }
      // A sender that already has a position gets the same one again, so repeating the request
      // takes no second place.
      if (me.position == 0) {
        std::set<int> taken;
        for (const auto& [nr, r] : racers_)
          if (r.position) taken.insert(r.position);
        // Gives the lowest free number: with 1 and 3 taken, the next racer gets 2. Racers who are
        // out still hold theirs, since positions are freed only in the lobby.
        for (int p = 1; p <= kSeats; ++p)
          if (!taken.count(p)) {
            me.position = p;
            break;
          }
      }
      if (me.position == 0) {
        host_.Refuse(room, actor.number, "event 28 with every spawn position taken");
        return;
      }
      host_.SendEvent(room, actor.number, mp::code(action::positionStart), eng::RealtimeValue{me.position});
      return;
    }
    case mp::code(action::getRoomTimer):
      host_.SendEvent(room, actor.number, mp::code(action::sendRoomTimer), eng::RealtimeValue{SecondsLeft(now)});
      return;
    case mp::code(action::gameOver): {
      auto report = mp::ReadJsonContent<mp::gameoverAndDis>(content);
      if (!report || !report->gm || report->gm->playerId != actor.userId) {
        host_.Refuse(room, actor.number, "event 19 that is not the sender's own loser report");
        return;
      }
      // A report before the start, or a second one after going out, is only logged. Refuse would
      // count a fault against the connection.
      if (!started_ || !me.racing || me.out) {
        host_.Log("room " + room.name + ": event 19 from user " + Id(actor) + " outside its race; ignored");
        return;
      }
      const auto& gm = *report->gm;
      // A type outside 1 to 3 is treated as Wrecked, so a report with type 7 still takes its
      // sender out.
      const int kind = gm.type >= 1 && gm.type <= 3 ? gm.type : mp::LossKind::Wrecked;
      // The two lists are read as pairs by index. If their lengths differ, both are emptied and
      // the exit goes ahead without them.
      if (report->iDs.size() != report->distances.size()) {
        report->iDs.clear();
        report->distances.clear();
      }
      Exit(room, actor, kind, std::max(0, gm.distance), report->iDs, report->distances, mp::LossKind::BlowsUp(kind));
      return;
    }
    case mp::code(action::playerWrecked):
      // A matching event changes nothing, because a racer goes out through gameOver or by losing
      // its seat.
      if (mp::ReadIntContent(content) != actor.userId)
        host_.Refuse(room, actor.number, "event 12 not naming the sender's own id");
      return;
    case mp::code(action::rank): {
      auto pair = mp::ReadPairContent(content);
      if (!pair || (*pair)[0] != actor.userId) {
        host_.Refuse(room, actor.number, "event 27 not naming the sender's own id");
        return;
      }
      // The place is the number of others still racing: 3 for the first of four to go out, 0 for
      // the last. After the exit the stored value is used, so later exits don't change the answer.
      // The pair's second number is echoed unchanged.
      const int place = me.out ? me.placeAtExit : StillRacing(actor.number);
      host_.SendEvent(room, actor.number, mp::code(action::rank),
                      eng::RealtimeValue{std::vector<std::int32_t>{place, (*pair)[1]}});
      return;
    }
    case mp::changeLastPlayer: {
      auto target = mp::ReadIntContent(content);
      bool racer = false;
      for (const auto& [nr, r] : racers_) {
        const Actor* a = room.FindActor(nr);
        // The target has to be still in the race when the event arrives; the sender only has to
        // have been in it at the start.
        if (a && target && a->userId == *target && r.racing && !r.out && !r.left) racer = true;
      }
      if (!racer || !me.racing) {
        host_.Refuse(room, actor.number, "event 22 not naming a racer of this room");
        return;
      }
      host_.SendEvent(room, 0, mp::code(action::changeWavedPlayer), eng::RealtimeValue{*target});
      return;
    }
    case mp::code(action::speed):
      // One value is taken per poll and further replies are dropped without a fault. If no reply
      // comes, leaderSpeed_ keeps its earlier value.
      if (auto v = mp::ReadFloatContent(content); v && pollOpen_) {
        leaderSpeed_ = *v;
        pollOpen_ = false;
      }
      return;
    case mp::code(action::deleteCollider): {
      const std::string* text = mp::TextContent(content);
      auto json = text ? eng::ParseJson(*text) : std::nullopt;
      const std::string name = json && json->is_string() ? json->get<std::string>() : std::string();
      int n = 0;
      const std::string prefix = "collider ";
      // Accepts the prefix followed by one to nine digits, so "collider 12" gives 12. The length
      // limit keeps stoi within int range, and the digit check rules out signs and spaces.
      // Anything else leaves n at 0, which the range check below refuses.
      if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() && name.size() < prefix.size() + 10 &&
          std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        n = std::stoi(name.substr(prefix.size()));
      if (n < 1 || n > obstaclesIssued_) {
        host_.Refuse(room, actor.number, "event 3 naming a collider the room never issued");
        return;
      }
      // A second car passing the same trigger is no fault: the collider is already gone.
      if (liveColliders_.erase(n))
        host_.SendEvent(room, 0, mp::code(action::sayDeletCollider), eng::RealtimeValue{name});
      return;
    }
    case mp::code(action::passObstacle):
    case mp::code(action::getIDSDIS):
      // The passed trigger is told by the 3 right after; distances come from the streams.
      return;
    default:
      host_.Refuse(room, actor.number, "event " + std::to_string(code) + " is not one the plugin takes");
      return;
  }
}

void EndlessMode::Exit(Room& room, const Actor& actor, int lossKind, int distance, std::vector<std::string> ids,
                       std::vector<int> distances, bool blowUp) {
  Racer& r = racers_[actor.number];
  // Counted without the racer itself, so the last one to go out gets 0.
  r.placeAtExit = StillRacing(actor.number);
  r.out = true;
  r.lossKind = lossKind;
  mp::exitAndDistances exit;
  mp::exitPleyerData who;
  // The racer is already marked out, so this roster leaves it out; its name, id and avatar travel
  // in their own fields below.
  who.players = Roster(room);
  who.name = Text(actor.properties, "name");
  who.id = Id(actor);
  who.type = lossKind;
  who.distance = distance;
  who.avatar = Text(actor.properties, "avatarString");
  exit.playerData = std::move(who);
  exit.IDs = std::move(ids);
  exit.distances = std::move(distances);
  exit.blowUP = blowUp;
  // Lists every position given, including those of racers who went out earlier.
  for (const auto& [nr, other] : racers_)
    if (other.position) exit.deployedPlayer.push_back(other.position);
  host_.SendEvent(room, 0, mp::code(action::ExitedPlayer), mp::JsonContent(exit));
  if (StillRacing(0) == 0 && !over_) {
    bool anyonePresent = false;
    for (const auto& [nr, other] : racers_)
      if (other.racing && !other.out && !other.left) anyonePresent = true;
    if (!anyonePresent) {
      // Set together with the drop so that a later exit or removal doesn't ask for it again. The
      // room itself lasts until the current call returns, so the event above still goes out.
      over_ = true;
      host_.DropRoom(room);
    }
  }
}

void EndlessMode::OnInactive(Room& room, Actor& actor, RoomClock::time_point now) {
  if (started_) return;  // mid-race, a racer is out only once its seat runs out
  Racer& r = racers_[actor.number];
  if (r.left) return;
  // The record is kept, and with it the join order, so a player who returns in time gets its old
  // roster place. The spawn position is freed at once for others.
  r.left = true;
  r.position = 0;
  SendRoster(room);
}

void EndlessMode::OnRejoined(Room& room, Actor& actor, RoomClock::time_point now) {
  auto it = racers_.find(actor.number);
  if (it == racers_.end() || started_ || !it->second.left) return;
  it->second.left = false;  // back in the lobby; it asks for a position again with 28
  SendRoster(room);
}

void EndlessMode::OnRemoved(Room& room, const Actor& actor, RoomClock::time_point now) {
  auto it = racers_.find(actor.number);
  if (it == racers_.end()) return;
  if (!started_) {
    // OnInactive has already sent a roster without a player marked left, so a second one is sent
    // only if this player was still listed.
    const bool wasListed = !it->second.left;
    racers_.erase(it);
    if (wasListed) SendRoster(room);
    return;
  }
  if (it->second.racing && !it->second.out) {
    std::vector<std::string> ids;
    std::vector<int> distances;
    for (const auto& [nr, r] : racers_) {
      // The removed actor's own entry uses the argument, so the lists don't depend on the room
      // still holding its seat.
      const Actor* a = nr == actor.number ? &actor : room.FindActor(nr);
      if (!a || !r.racing) continue;
      ids.push_back(Id(*a));
      // Pushed together with the id above, so both lists keep the same length and order. Racers
      // already out are included while they have a seat.
      distances.push_back(ServerDistance(*a));
    }
    // Marked gone first, so the roster sent with the exit leaves it out.
    it->second.left = true;
    Exit(room, actor, mp::LossKind::Wrecked, ServerDistance(actor), std::move(ids), std::move(distances), true);
  } else {
    it->second.left = true;
    if (StillRacing(0) == 0 && !over_) {
      over_ = true;
      host_.DropRoom(room);
    }
  }
}

void EndlessMode::StartRace(Room& room, RoomClock::time_point now) {
  started_ = true;
  room.open = false;
  room.visible = false;
  int racing = 0;
  for (auto& [nr, r] : racers_) {
    const Actor* a = room.FindActor(nr);
    // Fixed here for the whole race: a seat that is inactive at this moment doesn't become a racer
    // by coming back later.
    r.racing = a && a->active() && !r.left;
    racing += r.racing ? 1 : 0;
  }
  if (racing == 0) {
    over_ = true;
    host_.DropRoom(room);
    return;
  }
  if (racing == 1) host_.SendEvent(room, 0, mp::code(action::startByBot), eng::RealtimeValue{});
  host_.SendEvent(room, 0, mp::code(action::createGame), eng::RealtimeValue{});
  auto after = [&](double s) {
    return now + std::chrono::duration_cast<RoomClock::duration>(std::chrono::duration<double>(s));
  };
  nextPoll_ = after(options_.speedPollSeconds);
  // Rows and obstacles have a first delay and then a period of their own. With the defaults, rows
  // fall due at 20, 50 and 80 seconds, obstacles at 6, 15 and 24.
  nextRow_ = after(options_.firstRowSeconds);
  nextObstacle_ = after(options_.firstObstacleSeconds);
}

// The racer with the greatest z, or null if none has a position yet. On a tie the lower actor
// number wins. The pointer leads into room.actors, so it must not be kept beyond the current call.
const Actor* EndlessMode::Leader(const Room& room) const {
  const Actor* best = nullptr;
  for (const auto& [nr, r] : racers_) {
    if (!r.racing || r.out || r.left) continue;
    auto it = room.actors.find(nr);
    if (it == room.actors.end() || !it->second.hasPosition) continue;
    if (!best || it->second.position.z > best->position.z) best = &it->second;
  }
  return best;
}

void EndlessMode::RaceTick(Room& room, RoomClock::time_point now) {
  if (now >= nextPoll_) {
    // Each deadline moves on by its period from the old deadline, not from now, so a late tick
    // doesn't shift the schedule: an obstacle due at 6 and sent at 6.3 is followed by one due at
    // 15.
    nextPoll_ += std::chrono::duration_cast<RoomClock::duration>(std::chrono::duration<double>(options_.speedPollSeconds));
    pollOpen_ = true;  // the first reply counts
    host_.SendEvent(room, 0, mp::code(action::speed), eng::RealtimeValue{});
  }
  if (now >= nextRow_) {
    nextRow_ += std::chrono::duration_cast<RoomClock::duration>(std::chrono::duration<double>(options_.rowEverySeconds));
    // A row skipped here isn't made up for; the deadline has already moved, so the next chance
    // comes one period later.
    if (leaderSpeed_ > options_.rowSpeed && options_.chunkCount > 0) {
      std::vector<int> candidates(static_cast<std::size_t>(options_.chunkCount));
      for (int i = 0; i < options_.chunkCount; ++i) candidates[static_cast<std::size_t>(i)] = i;
      std::shuffle(candidates.begin(), candidates.end(), random_);
      const int n = std::uniform_int_distribution<int>(2, 7)(random_);
      mp::obstacle row;
      // Taking the front of a shuffled list gives distinct indices. With 5 templates, a draw of 7
      // is cut to 5, so the range stays inside the list.
      row.rang = std::min(n, options_.chunkCount);
      row.prefabIndex.assign(candidates.begin(), candidates.begin() + row.rang);
      row.time = 0;
      if (const Actor* lead = Leader(room)) row.distance = lead->position.z;
      host_.SendEvent(room, 0, mp::code(action::obestacles), mp::JsonContent(row));
    }
  }
  if (now >= nextObstacle_) {
    nextObstacle_ += std::chrono::duration_cast<RoomClock::duration>(std::chrono::duration<double>(options_.obstacleEverySeconds));
    const Actor* lead = Leader(room);
    // A lone racer gets no obstacles, and without a known leader position there is nowhere to put
    // one.
    if (lead && StillRacing(0) >= 2) {
      mp::obstacleData o;
      const int lane = std::uniform_int_distribution<int>(0, 3)(random_);
      o.position = {kLanes[lane], 0.0f, lead->position.z + options_.obstacleAhead};
      o.rotation = 0;
      // The lower bound of 0 keeps the range valid when no templates are set; the type is then 0.
      o.obstacleType = std::uniform_int_distribution<int>(0, std::max(0, options_.obstacleTypes - 1))(random_);
      // Numbers start at 1 and aren't reused. The count bounds the names deleteCollider accepts,
      // and the set lets each one be announced as deleted once.
      ++obstaclesIssued_;
      liveColliders_.insert(obstaclesIssued_);
      host_.SendEvent(room, 0, mp::code(action::createObstacle), mp::JsonContent(o));
    }
  }
}

void EndlessMode::Tick(Room& room, RoomClock::time_point now) {
  if (over_) return;
  if (started_) {
    RaceTick(room, now);
    return;
  }
  // Checked before the second timer, so the tick that starts the race sends no final timer
  // message.
  if (now >= countdownEnd_) {
    StartRace(room, now);
    return;
  }
  if (now >= nextSecond_) {
    nextSecond_ += std::chrono::seconds(1);
    host_.SendEvent(room, 0, mp::code(action::sendRoomTimer), eng::RealtimeValue{SecondsLeft(now)});
  }
}

}  // namespace srv
