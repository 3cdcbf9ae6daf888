// The backend as its own program: serves until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <utility>

#include "servers/ServeUntilStopped.h"
#include "servers/backend/BackendServer.h"

// Fills the server options from the command line, derives those that need converting, then hands
// them to the serving loop, whose result is the exit code. Defaults are set before the options are
// declared because capture_default_str copies the value present at that moment into the help text.
int main(int argc, char** argv) {
  CLI::App app{"Local game backend (REST + SQLite or PostgreSQL)"};
  std::string host = "127.0.0.1";
  int port = 8080;
  srv::BackendServerOptions options;
  options.databasePath = "backend.db";
  bool quiet = false;
  // Whole days, because the option is given in days; it is turned back into seconds after parsing.
  int tokenLifetimeDays = static_cast<int>(srv::kDefaultAccessTokenLifetime.count() / 86400);
  app.add_option("--host", host, "Address to listen on")->capture_default_str();
  app.add_option("--port", port, "Port to listen on (0 picks a free one)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--db", options.databasePath, "SQLite database file, or a postgresql:// address that several servers share")->capture_default_str();
  app.add_option("--game-key", options.gameKey, "Game key sign-ins must send (empty: any)");
  // Prefer the environment: a command line is visible to every user of the machine.
  app.add_option("--id-token-secret", options.idTokenSecret,
                 "Secret shared with the game-services stand-in that signs ID tokens "
                 "(empty: game-services sign-in refused)")
      ->envname("BACKEND_ID_TOKEN_SECRET");
  app.add_option("--token-lifetime-days", tokenLifetimeDays,
                 "Days an access token signs its account in after the sign-in that issued it")
      ->check(CLI::Range(1, 3650))
      ->capture_default_str();
  app.add_option("--head-version", options.versionData.HeadVersion,
                 "Published version number in the version record");
  app.add_option("--ban-message", options.versionData.BanMessage,
                 "Ban message in the version record");
  app.add_option("--localization-version", options.versionData.LocalizationVersion,
                 "Localization version in the version record");
  app.add_option("--force-update-url", options.versionData.ForceUpdateUrl,
                 "Update address in the version record");
  app.add_flag("--never-answer", options.neverAnswer,
               "Accept connections but never answer (to test the client's time limits)");
  // -1 marks the option as not given. The check admits no negative number, so 0 remains usable as
  // a fixed time.
  std::int64_t fixedClock = -1;
  app.add_option("--clock", fixedClock, "Serve with the server clock fixed at these Unix seconds")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--quiet", quiet, "Do not log calls");
  // Returns from main on a bad argument or --help, so nothing below runs with half-read options.
  CLI11_PARSE(app, argc, argv);

  // The range check above caps this at 3650 days, or 315360000 seconds.
  options.accessTokenLifetime = std::chrono::seconds(std::int64_t{tokenLifetimeDays} * 86400);
  // Captured by value, so the clock holds its own copy of the number. Without --clock,
  // options.clock is left as it was.
  if (fixedClock >= 0) options.clock = [fixedClock] { return fixedClock; };
  // Log lines go to standard error; with --quiet no log function is set here.
  if (!quiet) options.log = [](const std::string& line) { std::cerr << line << '\n'; };

  // The options are moved away here, so they must be complete by this point.
  return srv::ServeUntilStopped<srv::BackendServer>("backend_server", "backend", std::move(options), host, port);
}
