// The run's printout, read as a tester reads it: the kilometre bonus is printed as the bonus
// (not as a pickup), and the summary's distance over its time is the speedometer's mean.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "run/GameplaySceneFixture.h"
#include "run/hud/GUIController.h"
#include "scenes/Autopilot.h"
#include "scenes/RunSummary.h"

using namespace eng;
using testsupport::GameplaySceneTest;

namespace {

class Printout : public GameplaySceneTest {
 public:
  // Drives the survive autopilot until the HUD has counted `km` kilometres, printing the run.
  std::string Drive(double km) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
      PlayerPrefs::SetString("ControllerType", "Auto");
      LoadGameplay();
      scenes::RunSummary summary(out);
      scenes::Autopilot pilot(scenes::Autopilot::Goal::Survive);
      pilot.Attach(engine());
      const bool far = FramesUntil(
          [&] {
            summary.Observe(engine());
            return GUIController::instance && GUIController::instance->distanceDBL > km;
          },
          FramesFor(120));
      EXPECT_TRUE(far) << "the car did not get " << km << " km far";
      EXPECT_FALSE(run().runEnded());
      summary.Finish(engine());
      pilot.Detach();
    }
    std::fclose(out);
    std::string printed(text, size);
    std::free(text);
    return printed;
  }
};

TEST_F(Printout, TheKilometreBonusIsPrintedAsTheBonusAndTheMeanSpeedMatchesTheDistance) {
  const std::string printed = Drive(1.05);
  EXPECT_NE(std::string::npos, printed.find("bonus: +100 points for km 1, ")) << printed;
  // No pickup at the kilometre mark itself.
  std::istringstream lines(printed);
  std::string line;
  std::regex pickupZ("^pickup: .* at z ([0-9]+), ");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, pickupZ)) {
      EXPECT_GT(std::abs(std::stoi(m[1]) - 1000), 3) << line;
    }
  }
  // The summary: distance over time is the mean of the speedometer.
  std::regex summary("distance ([0-9.]+) km, .* time ([0-9.]+) s, .* mean speed ([0-9.]+) km/h");
  ASSERT_TRUE(std::regex_search(printed, m, summary)) << printed;
  const double km = std::stod(m[1]), seconds = std::stod(m[2]), mean = std::stod(m[3]);
  ASSERT_GT(seconds, 0);
  EXPECT_NEAR(km / seconds * 3600, mean, mean * 0.05) << printed;
}

}  // namespace
