// Number texts, colour and math helpers, resources and whole-widget bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"
#include "platform/scene/Texture.h"
#include "uikit/utilities/MathHelper.h"
#include "uikit/utilities/NumberFormatter.h"
#include "uikit/utilities/UIHelpers.h"
#include "uikit/utilities/Util.h"

namespace uikittest {
namespace {

using namespace eng;

TEST(NumberFormatter, ShortCountsAndGroupedPrices) {
  struct Case {
    int num;
    const char* text;
  };
  // Halves go to the even digit: 122.5 -> 122, 123.5 -> 124, 150.5 -> 150, 25.5 -> 26.
  const Case human[] = {{0, "0"},          {9999, "9999"},      {-9999, "-9999"},   {10000, "10 K"},
                        {12345, "12.3 K"}, {12250, "12.2 K"},   {12350, "12.4 K"},  {15050, "15 K"},
                        {-15000, "-15 K"}, {999999, "1000 K"},  {1000000, "1 M"},   {1250000, "1.2 M"},
                        {2550000, "2.6 M"}, {-2147483647 - 1, "-2147.5 M"}};
  // Up to 9999 the number stays plain; from 10000 on it has at most one decimal, and a zero
  // decimal is dropped. The unit is chosen before rounding, so 999999 becomes 999.999 and then
  // "1000 K", not "1 M". The lowest int is written as a subtraction because 2147483648 does not
  // fit an int literal.
  for (const Case& c : human) EXPECT_EQ(NumberFormatter::getHumanReadableInt(c.num), c.text) << c.num;

  const Case price[] = {{0, "0"},        {999, "999"},          {1000, "1,000"},         {1005, "1,005"},
                        {1234567, "1,234,567"}, {1000000, "1,000,000"}, {-5000, "-5000"},
                        {2147483647, "2,147,483,647"}};
  // Groups after the first keep their zeros, as in "1,005". Negative prices are not grouped: -5000
  // stays "-5000".
  for (const Case& c : price) EXPECT_EQ(NumberFormatter::BeautifullPrice(c.num), c.text) << c.num;

  // An empty optional reads as zero in both forms.
  EXPECT_EQ(NumberFormatter::getHumanReadableInt(std::optional<int>{}), "0");
  EXPECT_EQ(NumberFormatter::BeautifullPrice(std::optional<int>{}), "0");
  EXPECT_EQ(NumberFormatter::BeautifullPrice(std::optional<int>{12000}), "12,000");
}

TEST(MathHelper, FormattedTimeColoursAndScreenSizes) {
  // Fractions of a second are dropped, not rounded: 125.7 gives 125 = 2 * 60 + 5. There is no
  // hours part, so 3600 seconds show as 60 minutes.
  EXPECT_EQ(MathHelper::FormattedTime(125.7f), "02:05");
  EXPECT_EQ(MathHelper::FormattedTime(605), "10:05");
  EXPECT_EQ(MathHelper::FormattedTime(3600), "60:00");
  EXPECT_EQ(MathHelper::FormattedTime(59.99f), "00:59");
  EXPECT_EQ(MathHelper::FormattedTime(0), "00:00");

  // 16744448 is 0xFF8000: red 255, green 128, blue 0. The number holds no alpha, so the colour
  // comes back opaque, and ColorToInt ignores alpha on the way out.
  Color c = MathHelper::IntToColor(16744448);
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0);
  EXPECT_FLOAT_EQ(c.a, 1);
  EXPECT_EQ(MathHelper::ColorToInt(c), 16744448);
  EXPECT_EQ(MathHelper::ColorToInt(Color(0, 0, 1, 0)), 255);

  // Screen::dpi is shared by all tests in the process, so it is saved here and put back below.
  const float dpi = Screen::dpi;
  Screen::dpi = 0;
  // A dpi of 0 means unknown and falls back to 280. An inch is 2.54 cm, so that length converts to
  // exactly the dpi in pixels.
  EXPECT_FLOAT_EQ(MathHelper::GetDPI(), 280);
  EXPECT_FLOAT_EQ(MathHelper::Centimeter2Pixel(2.54f), 280);
  EXPECT_FLOAT_EQ(MathHelper::Pixel2Centimeter(280), 2.54f);
  Screen::dpi = 160;
  EXPECT_FLOAT_EQ(MathHelper::Centimeter2Pixel(2.54f), 160);
  Screen::dpi = dpi;

  EXPECT_FLOAT_EQ(MathHelper::MaxValue({1, -3, 3, 2}), -3);  // the first of equal magnitudes
  // 5 is halfway through 0 to 10 and lands halfway through 100 to 200. 20 is twice the old range
  // and gives 100 + 2 * 100.
  EXPECT_FLOAT_EQ(MathHelper::ToNewRange(5, 0, 10, 100, 200), 150);
  EXPECT_FLOAT_EQ(MathHelper::ToNewRange(20, 0, 10, 100, 200), 300);  // not clamped
  // The sign tells on which side of the first direction the second lies, seen with the third as
  // up: 1 for right, -1 for left, 0 when both point the same way.
  EXPECT_FLOAT_EQ(MathHelper::AngleDir({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 1);
  EXPECT_FLOAT_EQ(MathHelper::AngleDir({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -1);
  EXPECT_FLOAT_EQ(MathHelper::AngleDir({0, 0, 1}, {0, 0, 2}, {0, 1, 0}), 0);

  // Seen from above, the first line runs through (s, s) and the second stays at x = 4, so they
  // meet at x = 4, z = 4. The start height of 5 does not reach the result.
  Vector3 p = MathHelper::IntersectionPointXZ({0, 5, 0}, {1, 0, 1}, {4, 0, 0}, {0, 0, 1});
  EXPECT_FLOAT_EQ(p.x, 4);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 4);
  // Parallel lines have no meeting point; the result is then not finite, and callers have to check
  // for that.
  EXPECT_FALSE(std::isfinite(MathHelper::IntersectionPointXZ({}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}).x));

  // The box is given by centre and full size, so it reaches 1, 2 and 3 from the centre: 5 is cut
  // to 1, -5 to -2, and z = 1 is kept.
  Bounds box({0, 0, 0}, {2, 4, 6});
  Vector3 q = MathHelper::ClampBound(box, {5, -5, 1});
  EXPECT_FLOAT_EQ(q.x, 1);
  EXPECT_FLOAT_EQ(q.y, -2);
  EXPECT_FLOAT_EQ(q.z, 1);
}

TEST(MathHelper, AverageColourTakesWholeBytesOfThePixels) {
  Texture2D img(2, 1);
  std::vector<Color32> px{Color32(255, 0, 10, 255), Color32(0, 255, 11, 255)};
  ASSERT_TRUE(img.SetPixels32(px));
  Color mean = MathHelper::GetAvgColor(&img, {});
  EXPECT_FLOAT_EQ(mean.r, 127 / 255.0f);  // 255 / 2, fraction dropped
  EXPECT_FLOAT_EQ(mean.g, 127 / 255.0f);
  // (10 + 11) / 2 is 10.5, cut to 10. The alpha of the result is 0 even though both pixels are
  // opaque.
  EXPECT_FLOAT_EQ(mean.b, 10 / 255.0f);
  EXPECT_FLOAT_EQ(mean.a, 0);
  // The texture's mean counts as one colour beside the listed ones, whatever its number of pixels.
  Color mixed = MathHelper::GetAvgColor(&img, {Color(1, 1, 1, 1)});
  EXPECT_FLOAT_EQ(mixed.r, (127 / 255.0f + 1) * 0.5f);
  EXPECT_FLOAT_EQ(mixed.a, 0);

  // Without a texture: the colours alone, or nothing.
  Color c = MathHelper::GetAvgColor(nullptr, {Color(0.2f, 0.4f, 0.6f, 1), Color(0.4f, 0.6f, 0.8f, 1)});
  EXPECT_NEAR(c.r, 0.3f, 1e-6f);
  EXPECT_NEAR(c.b, 0.7f, 1e-6f);
  EXPECT_FLOAT_EQ(c.a, 0);
  EXPECT_EQ(MathHelper::GetAvgColor(nullptr, {}), Color(0, 0, 0, 0));
}

class UtilEngine : public testsupport::EngineTest {};

TEST_F(UtilEngine, CurveSearchFindsTheTimeOrReportsTheLastValue) {
  AnimationCurve rising = AnimationCurve::Linear(0, 0, 1, 10);
  // The first probe, halfway along the curve, already gives 5.
  EXPECT_FLOAT_EQ(MathHelper::CurveBinarySearchForTime(rising, 5, 10, 0.01f, 1), 0.5f);
  // With a last argument of 10, the value 75 is found where the curve itself is at 7.5. A negative
  // fourth argument does not stop the search from finding it.
  EXPECT_NEAR(MathHelper::CurveBinarySearchForTime(rising, 75, 20, -0.01f, 10), 0.75f, 1e-3f);

  LogCapture log;
  // 50 lies above the curve's top of 10, so the search runs out of steps and returns NaN, which
  // has to be tested with isnan because it equals nothing.
  float t = MathHelper::CurveBinarySearchForTime(rising, 50, 3, 0.01f, 1);
  EXPECT_TRUE(std::isnan(t));
  // Three halvings towards the top: 0.5, 0.75, 0.875 of the way, last value 8.75.
  EXPECT_TRUE(log.Contains("Can not find Value closect is: 8.75")) << log.Joined();
}

TEST_F(UtilEngine, ResourcesAndPreferencesKeepText) {
  // Files go under the test's own data directory, so this has to come before the first write.
  Application::Configure(dataDir_, dataDir_ + "/assets");
  EXPECT_TRUE(Util::WriteFileToResources("greeting", "salam\nhello"));
  // The fallback "?" turns a missing file into a plain mismatch instead of a read from an empty
  // optional.
  EXPECT_EQ(Util::ReadFileFromResources("greeting").value_or("?"), "salam\nhello");
  LogCapture log;
  EXPECT_FALSE(Util::ReadFileFromResources("missing").has_value());
  EXPECT_TRUE(log.Contains("missing"));

  // A key that was never written reads as empty text.
  EXPECT_EQ(Util::Get("note"), "");
  Util::Write("note", "x=1");
  EXPECT_EQ(Util::Get("note"), "x=1");
}

// The underscore keeps the name apart from eng::Bounds, which the test uses.
class Bounds_ : public uitest::UiTest {};

TEST_F(Bounds_, WholeBoundsTakeChildWidgetsButNotThoseUnderAPlainObject) {
  // Positions are centres: W covers x from -50 to 50 and Child from 75 to 125. The grandchild at y
  // = 400 would raise the top to 425 if it were counted.
  UIWidget* w = AddWidget(root, "W", {0, 0}, 100, 100);
  UIWidget* child = AddWidget(w->gameObject(), "Child", {100, 0}, 50, 50);
  GameObject* plain = NGUITools::AddChild(w->gameObject(), "Plain");
  AddWidget(plain, "Grandchild", {0, 400}, 50, 50);

  Bounds b = UIHelpers::GetWholeBounds(w, root->transform(), false, false);
  EXPECT_FLOAT_EQ(b.min().x, -50);
  EXPECT_FLOAT_EQ(b.max().x, 125);
  EXPECT_FLOAT_EQ(b.max().y, 50);  // the grandchild below a plain object is left out

  // With the third argument true, the widget's children are left out and only its own edge at 50
  // remains.
  Bounds own = UIHelpers::GetWholeBounds(w, root->transform(), true, false);
  EXPECT_FLOAT_EQ(own.max().x, 50);

  child->gameObject()->SetActive(false);
  // With the fourth argument true, switched-off children are skipped; with false, the hidden child
  // still counts and the edge is at 125 again.
  EXPECT_FLOAT_EQ(UIHelpers::GetWholeBounds(w, root->transform(), false, true).max().x, 50);
  EXPECT_FLOAT_EQ(UIHelpers::GetWholeBounds(w, root->transform(), false, false).max().x, 125);
}

}  // namespace
}  // namespace uikittest
