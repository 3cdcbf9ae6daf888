#include "scenes/IntroScene.h"

#include <string>

#include "platform/scene/Camera.h"
#include "platform/text/Localization.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"
#include "scenes/templates/UiParts.h"
#include "shell/intro/ChangeText.h"
#include "shell/intro/ClickType.h"
#include "shell/intro/Pre_Next.h"
#include "shell/start/CheckVersion.h"
#include "uikit/utilities/SmallComponents.h"

using namespace eng;

namespace scenes {

namespace {

const Color kBackground(0.07f, 0.09f, 0.13f, 1);
const Color kButton(0.22f, 0.46f, 0.85f, 1);
const Color kText(1, 1, 1, 1);
const Color kShadow(0, 0, 0, 0.5f);
constexpr int kIntroOrder = 20;

std::string Term(const std::string& key) { return Localization::Instance().GetTranslation(key, true); }

Text* Label(GameObject* go, const Color& color, int size) {
  auto* t = go->AddComponent<Text>();
  t->setFontSize(size);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setColor(color);
  t->raycastTarget = false;
  return t;
}

// A slide: one text item whose label and shadow fade out when the slide goes.
GameObject* Slide(GameObject* canvas, const std::string& name, int number, bool shown) {
  GameObject* slide = UiChild(canvas, name, {0.5f, 0.5f}, {}, {1000, 400});
  GameObject* item = UiChild(slide, "Item", {0.5f, 0.5f}, {}, {1000, 200});
  item->AddComponent<ChangeText>()->text = Term("IntroSlide" + std::to_string(number));
  GameObject* text = UiChild(item, "Text", {0.5f, 0.5f}, {}, {1000, 200});
  Label(text, kText, 40);
  text->AddComponent<FadeInOut>();
  GameObject* shadow = UiChild(text, "Shadow", {0.5f, 0.5f}, {3, -3}, {1000, 200});
  Label(shadow, kShadow, 40);
  shadow->AddComponent<FadeInOut>();
  slide->SetActive(shown);
  return slide;
}

GameObject* StepButton(GameObject* canvas, GameObject* controller, const std::string& name, Vector2 anchor,
                       Vector2 pos, const std::string& caption) {
  GameObject* go = UiChild(canvas, name, anchor, pos, {220, 80});
  auto* img = go->AddComponent<Image>();
  img->setColor(kButton);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = img;
  GameObject* label = UiChild(go, "Text", {0.5f, 0.5f}, {}, {220, 80});
  Label(label, kText, 30)->setText(caption);
  auto* type = go->AddComponent<ClickType>();
  type->buttons = controller;
  Ref<ClickType> typeRef(type);
  Ref<Pre_Next> steps(controller->GetComponent<Pre_Next>());
  button->onClick.AddListener([typeRef, steps] {
    if (typeRef) typeRef->Type();
    if (steps) steps->Click();
  });
  return go;
}

}  // namespace

void BuildIntroScene() {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->setTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kBackground;
  camObj->transform()->setLocalPosition({0.1f, 0, -13.5f});

  GameObject* canvas = GameObject::Create("IntroCanvas");
  MakeOverlayCanvas(canvas, kIntroOrder);
  GameObject* controllerObj = GameObject::Create("Buttons");
  // Fields first: the controller's creation reads them in the store flavour.
  controllerObj->SetActive(false);
  auto* steps = controllerObj->AddComponent<Pre_Next>();
  steps->camera = camObj;
  GameObject* texts = UiChild(canvas, "Texts", {0.5f, 0.5f}, {}, {1000, 400});
  steps->texts = texts;
  CheckVersion* version = CheckVersion::Instance();
  const bool storeFlavour = version && version->googlePlay;
  for (int i = 1; i <= 4; ++i) {
    const bool current = i == Pre_Next::page;
    GameObject* slide = Slide(texts, "Googlepage" + std::to_string(i), i, current && !storeFlavour);
    GameObject* store = Slide(texts, "page" + std::to_string(i), i, current && storeFlavour);
    (i == 1 ? steps->Googlepage1 : i == 2 ? steps->Googlepage2 : i == 3 ? steps->Googlepage3 : steps->Googlepage4) =
        slide;
    (i == 1 ? steps->page1 : i == 2 ? steps->page2 : i == 3 ? steps->page3 : steps->page4) = store;
  }
  steps->next = StepButton(canvas, controllerObj, "Next", {1, 0}, {-160, 90}, Term("Next"));
  steps->pre = StepButton(canvas, controllerObj, "Previous", {0, 0}, {160, 90}, Term("Previous"));
  steps->pre->SetActive(Pre_Next::page != 1);
  controllerObj->SetActive(true);
}

void RegisterIntro(Engine& engine) { engine.RegisterScene(kIntroSceneIndex, "Intro", [] { BuildIntroScene(); }); }

}  // namespace scenes
