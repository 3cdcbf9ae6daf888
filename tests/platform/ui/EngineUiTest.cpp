// The engine UI: rectangles, images with radial fill, mesh modifiers, texts, sliders and text
// inputs.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/text/Utf8.h"

namespace uitest {
namespace {

class EngineUi : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    eng::Screen::width = 1280;
    eng::Screen::height = 720;
    EngineTest::SetUp();
    canvasGo = GameObject::Create("Canvas");
    canvas = canvasGo->AddComponent<Canvas>();
  }
  RectTransform* AddRect(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(parent->transform(), false);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
  }
  static bool Near(const Vector3& a, const Vector3& b) { return (a - b).magnitude() < 1e-3f; }

  GameObject* canvasGo = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(EngineUi, RectTransformsFollowAnchorsAndKeepTheirPlaceWhenTheParentResizes) {
  auto* rt = canvas->rectTransform();
  ASSERT_NE(rt, nullptr);
  Frames(1);
  EXPECT_EQ(rt->rect().size(), Vector2(1280, 720));
  EXPECT_TRUE(Near(rt->position(), {640, 360, 0}));

  // A panel stretched over the left half with 10 units of margin.
  RectTransform* panel = AddRect(canvasGo, "Panel", {0, 0}, {0, 0});
  panel->setAnchorMin({0, 0});
  panel->setAnchorMax({0.5f, 1});
  panel->setOffsetMin({10, 10});
  panel->setOffsetMax({-10, -10});
  EXPECT_EQ(panel->rect().size(), Vector2(620, 700));
  auto c = panel->GetWorldCorners();
  EXPECT_TRUE(Near(c[0], {10, 10, 0}));
  EXPECT_TRUE(Near(c[2], {630, 710, 0}));

  // A badge pinned to the panel's top-right corner.
  RectTransform* badge = AddRect(panel->gameObject(), "Badge", {-20, -20}, {40, 40});
  badge->setAnchorMin({1, 1});
  badge->setAnchorMax({1, 1});
  badge->setAnchoredPosition({-20, -20});
  EXPECT_TRUE(Near(badge->position(), {610, 690, 0}));

  // The panel grows: the badge keeps its anchored place at the new corner.
  panel->setOffsetMax({90, -10});
  EXPECT_EQ(panel->rect().width, 720);
  EXPECT_EQ(badge->anchoredPosition(), Vector2(-20, -20));
  EXPECT_TRUE(Near(badge->position(), {710, 690, 0}));

  // A smaller screen resizes the canvas at the next frame.
  eng::Screen::width = 640;
  Frames(1);
  EXPECT_EQ(rt->rect().width, 640);
  EXPECT_TRUE(Near(badge->position(), {390, 690, 0}));
  eng::Screen::width = 1280;
}

// Area of a mesh's triangles.
float Area(const UIMesh& m) {
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector3 p0 = m.vertices[m.indices[i]].position, p1 = m.vertices[m.indices[i + 1]].position,
            p2 = m.vertices[m.indices[i + 2]].position;
    a += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
  }
  return a;
}

TEST_F(EngineUi, ARectangleScaledToNothingContainsNoScreenPoint) {
  auto* rt = AddRect(canvasGo, "Panel", {0, 0}, {400, 300});
  Frames(1);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {640, 360}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {20, 20}, nullptr));
  for (Vector3 squashed : {Vector3(0, 0, 0), Vector3(0, 1, 1), Vector3(1, 0, 1)}) {
    rt->setLocalScale(squashed);
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {640, 360}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {20, 20}, nullptr));
  }
}

TEST_F(EngineUi, RadialFillShowsTheFilledShare) {
  RectTransform* rt = AddRect(canvasGo, "Speed", {0, 0}, {200, 200});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->setType(Image::Type::Filled);
  image->setFillMethod(Image::FillMethod::Radial360);
  image->setFillOrigin(static_cast<int>(Image::Origin360::Top));
  image->setFillAmount(1.5f);
  EXPECT_EQ(image->fillAmount(), 1);
  EXPECT_NEAR(Area(image->mesh()), 200 * 200, 1);

  image->setFillAmount(0.25f);
  const UIMesh& quarter = image->mesh();
  EXPECT_NEAR(Area(quarter), 200 * 200 / 4.0f, 1);
  // Clockwise from the top: the top-right quarter.
  for (auto& v : quarter.vertices) {
    EXPECT_GE(v.position.x, -1e-3f);
    EXPECT_GE(v.position.y, -1e-3f);
  }
  image->setFillClockwise(false);
  for (auto& v : image->mesh().vertices) EXPECT_LE(v.position.x, 1e-3f);

  // The amount is a share of the turn: half a turn is half the square, three quarters three.
  image->setFillClockwise(true);
  image->setFillAmount(0.5f);
  EXPECT_NEAR(Area(image->mesh()), 200 * 200 * 0.5f, 1);
  image->setFillAmount(0.75f);
  EXPECT_NEAR(Area(image->mesh()), 200 * 200 * 0.75f, 1);
  image->setFillAmount(-1);
  EXPECT_EQ(image->fillAmount(), 0);
  EXPECT_TRUE(image->mesh().vertices.empty());

  // Native size follows the sprite at 100 pixels per unit.
  image->setSprite(Sprite::Create(Texture2D::Solid(64, 32, Color::white()), Rect(0, 0, 64, 32)));
  image->SetNativeSize();
  EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
}

// A left-to-right alpha fade written as a mesh modifier.
class FadeRight : public BaseMeshEffect {
 public:
  int calls = 0;
  void ModifyMesh(VertexHelper& vh) override {
    ++calls;
    if (!IsActive() || vh.currentVertCount() == 0) return;
    float mn = Mathf::Infinity, mx = Mathf::NegativeInfinity;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    for (auto& v : stream) {
      mn = Mathf::Min(mn, v.position.x);
      mx = Mathf::Max(mx, v.position.x);
    }
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      v.color.a = static_cast<std::uint8_t>(Mathf::Lerp(0, 255, (mx - v.position.x) / (mx - mn)));
      vh.SetUIVertex(v, i);
    }
  }
};

TEST_F(EngineUi, MeshModifierRewritesColours) {
  RectTransform* rt = AddRect(canvasGo, "Bar", {0, 0}, {100, 20});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->setColor({1, 0, 0, 1});
  auto* fade = rt->gameObject()->AddComponent<FadeRight>();
  Frames(1);
  int before = fade->calls;
  EXPECT_GE(before, 1);
  for (auto& v : image->mesh().vertices) {
    EXPECT_EQ(v.color.r, 255);  // colour kept, alpha by x
    EXPECT_EQ(v.color.a, v.position.x < 0 ? 255 : 0);
  }
  // A rebuild runs it again (a new colour, a new size); a quiet frame does not.
  Frames(1);
  EXPECT_EQ(fade->calls, before);
  image->setColor({0, 1, 0, 1});
  Frames(1);
  EXPECT_EQ(fade->calls, before + 1);
  EXPECT_EQ(image->mesh().vertices[0].color.g, 255);
  // Switched off, it leaves the mesh as the image made it.
  fade->setEnabled(false);
  for (auto& v : image->mesh().vertices) EXPECT_EQ(v.color.a, 255);
}

TEST_F(EngineUi, TextWrapsAlignsAndKeepsBadBytesVisible) {
  RectTransform* rt = AddRect(canvasGo, "Text", {0, 0}, {90, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->setFontSize(20);
  text->setText("abc defgh\xC0");
  EXPECT_EQ(text->lines(), (std::vector<std::string>{"abc", "defgh\xEF\xBF\xBD"}));
  // One quad per visible character, the first line starting at the top-left.
  const UIMesh& m = text->mesh();
  EXPECT_EQ(m.vertices.size(), 9u * 4);
  EXPECT_EQ(m.vertices[1].position, Vector3(-45, 50, 0));
  text->setAlignment(TextAnchor::MiddleRight);
  EXPECT_EQ(text->mesh().vertices[2 * 4 + 2].position.x, 45);  // "c" ends at the right edge
  text->setFont("NoSuchFont");
  EXPECT_EQ(text->font(), Font::Default());
}

TEST_F(EngineUi, SliderAndInputFieldTakePointersAndKeys) {
  RectTransform* sliderRt = AddRect(canvasGo, "Slider", {0, 0}, {400, 40});
  sliderRt->gameObject()->AddComponent<Image>();
  auto* slider = sliderRt->gameObject()->AddComponent<Slider>();
  slider->setMaxValue(10);
  slider->setWholeNumbers(true);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  RectTransform* fieldRt = AddRect(canvasGo, "Field", {0, 200}, {300, 50});
  fieldRt->gameObject()->AddComponent<Image>();
  auto* field = fieldRt->gameObject()->AddComponent<InputField>();
  RectTransform* labelRt = AddRect(fieldRt->gameObject(), "Label", {0, 0}, {300, 50});
  field->textComponent = labelRt->gameObject()->AddComponent<Text>();
  field->textComponent->raycastTarget = false;
  field->contentType = InputField::ContentType::IntegerNumber;
  field->characterLimit = 4;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
  Frames(1);

  // Press at three quarters along, drag back to the left end.
  Input::PressTouch(0, {640 + 100, 360});
  Frames(1);
  EXPECT_EQ(slider->value(), 8);  // 7.5 rounds to the even 8
  Input::MoveTouch(0, {300, 360});
  Frames(1);
  Input::ReleaseTouch(0);
  Frames(1);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(values, (std::vector<float>{8, 0}));

  // Typing goes nowhere until the field is clicked.
  field->AppendText("12");
  EXPECT_EQ(field->text(), "");
  Input::PressTouch(1, {640, 560});
  Frames(1);
  Input::ReleaseTouch(1);
  Frames(1);
  ASSERT_TRUE(field->isFocused());
  field->AppendText("-12a34567");
  EXPECT_EQ(field->text(), "-123");
  EXPECT_EQ(field->textComponent->text(), "-123");
  Input::SetKey(KeyCode::Backspace, true);
  Frames(1);
  Input::SetKey(KeyCode::Backspace, false);
  Input::SetKey(KeyCode::Return, true);
  Frames(1);
  Input::SetKey(KeyCode::Return, false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"-12"}));
}

TEST_F(EngineUi, CanvasScalerScalesFromTheReferenceResolution) {
  auto* scaler = canvasGo->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 360};
  scaler->matchWidthOrHeight = 1;
  Frames(2);
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 2);
  EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(640, 360));
  EXPECT_EQ(canvas->rectTransform()->lossyScale(), Vector3(2, 2, 2));
}

}  // namespace
}  // namespace uitest
