// A scripted guest of the room service from the shell: signs in, joins (or makes) a room,
// raises the events given with --raise and prints every message that arrives, one a line.
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>

#include "servers/room/RoomGuest.h"

namespace {

// Picks the content's type from its text. The whole text must be a 32-bit integer to be sent as
// one: "12" becomes the number 12, while "12a" and the overflowing "99999999999" stay text. Empty
// text gives an empty value.
eng::RealtimeValue ParseContent(const std::string& text) {
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (!text.empty() && ec == std::errc() && p == text.data() + text.size()) return v;
  if (text.empty()) return {};
  return text;
}

// The meaning of m.number depends on the op: an account id, a player count, an actor or a view.
std::string Show(const srv::GuestMessage& m) {
  using eng::rt::Op;
  switch (m.op) {
    case Op::SignedIn: return "signed in as " + std::to_string(m.number);
    case Op::LobbyJoined: return "joined the lobby";
    case Op::PlayerCount: return "players " + std::to_string(m.number);
    case Op::JoinRandomFailed: return "join random failed: " + m.text;
    case Op::RoomJoined: return "joined " + m.text + " as actor " + std::to_string(m.number);
    case Op::Event: {
      std::string s = "event " + std::to_string(m.code) + " ";
      if (auto* t = std::get_if<std::string>(&m.value)) return s + *t;
      if (auto* i = std::get_if<std::int32_t>(&m.value)) return s + std::to_string(*i);
      return s + eng::Describe(m.value);
    }
    case Op::Instantiated: return "instantiated " + m.text + " view " + std::to_string(m.number);
    case Op::Destroyed: return "destroyed view " + std::to_string(m.number);
    case Op::Stream: return "stream of view " + std::to_string(m.number);
    case Op::RoomLeft: return "left the room";
    default: return "message " + std::to_string(static_cast<int>(m.op));
  }
}

}  // namespace

// Runs the steps in the order the service needs: connect, sign in, enter a room, raise events,
// then listen. A failure before the room is entered exits with 1; a disconnection while listening
// is printed but still exits with 0.
int main(int argc, char** argv) {
  CLI::App app{"Scripted guest of the room service"};
  std::string host = "127.0.0.1";
  int port = 5055;
  std::string user, token;
  double seconds = 20;
  std::vector<std::string> raises;
  app.add_option("--host", host, "Room server address")->capture_default_str();
  app.add_option("--port", port, "Room server port")->required();
  app.add_option("--user", user, "User id to sign in with")->required();
  // The environment variable can stand in for the option, which keeps the token out of the command
  // line.
  app.add_option("--token", token, "Access token of that user")->envname("ROOM_GUEST_TOKEN")->required();
  app.add_option("--raise", raises, "Event to raise once in the room: CODE or CODE=CONTENT (int or text)");
  app.add_option("--seconds", seconds, "How long to stay")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  srv::RoomGuest guest;
  if (!guest.Connect(host, port)) {
    std::cerr << "room_guest: no connection to " << host << ":" << port << '\n';
    return 1;
  }
  guest.SignIn(user, token);
  // Joining needs a signed-in session, so nothing more is sent until the answer is here.
  if (!guest.WaitForOp(eng::rt::Op::SignedIn, 5000)) {
    std::cerr << "room_guest: sign-in refused (" << eng::rt::ToString(guest.cause()) << ")\n";
    return 1;
  }
  if (!guest.JoinOrCreate()) {
    std::cerr << "room_guest: no room\n";
    return 1;
  }
  std::cout << "joined " << guest.roomName() << " as actor " << guest.actor() << std::endl;
  for (const auto& r : raises) {
    // Only the first '=' splits: "7=12" raises code 7 with the number 12, and "7=a=b" sends the
    // text "a=b". Without '=', substr takes the whole string as the code and the content is empty.
    const auto eq = r.find('=');
    const int code = std::stoi(r.substr(0, eq));
    guest.Raise(static_cast<std::uint8_t>(code), eq == std::string::npos ? eng::RealtimeValue{} : ParseContent(r.substr(eq + 1)));
  }
  // The stay is counted from here, after the events are raised, on a clock that changes to the
  // system time do not move.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until && !guest.disconnected()) {
    // Flushing each line lets a script reading the output through a pipe see messages as they
    // arrive.
    for (const auto& m : guest.Drain()) std::cout << Show(m) << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (guest.disconnected()) std::cout << "disconnected: " << eng::rt::ToString(guest.cause()) << std::endl;
  return 0;
}
