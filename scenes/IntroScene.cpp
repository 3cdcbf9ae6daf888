/*
 * Builds the intro scene in code: a camera, an overlay canvas with two parallel sets of four
 * slides, the step buttons, a swipeable text panel, and a second canvas with a copy of the start
 * screen. The step controller, a Pre_Next on the "Buttons" object, is the hub: BuildIntroScene
 * hands it the camera, the slides and the buttons, and a press on a step button comes back to it.
 * Its object stays inactive until those fields are filled, then it is switched on. The page to
 * show first comes from the static Pre_Next::page, and the slide set from the version's googlePlay
 * flag.
 */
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
#include "shell/intro/ScrollSnapRect.h"
#include "shell/intro/TouchTexts.h"
#include "shell/start/CheckVersion.h"
#include "shell/start/StartSceneManager.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/ui/canvas/RectMask2D.h"
#include "platform/ui/canvas/ScrollRect.h"
#include "uikit/utilities/SmallComponents.h"

using namespace eng;

namespace scenes {

namespace {

const Color kBackground(0.07f, 0.09f, 0.13f, 1);
// References to the shared UI palette rather than copies, so a change of colour there reaches
// these buttons and texts too.
const Color& kButton = kUiButton;
const Color& kText = kUiText;
const Color kShadow(0, 0, 0, 0.5f);
// The start screen's canvas is placed at this order plus 5, so it draws above the slides.
constexpr int kIntroOrder = 20;

// The lookup happens while the scene is being built, so a caption made from it carries the
// language in force at that moment.
std::string Term(const std::string& key) { return Localization::Instance().GetTranslation(key, true); }

Text* Label(GameObject* go, const Color& color, int size) {
  auto* t = go->AddComponent<Text>();
  t->setFontSize(size);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setColor(color);
  // The text lies over its button or panel; if it took touches, it would stand between the finger
  // and the graphic below.
  t->raycastTarget = false;
  return t;
}

// A slide: one text item whose label and shadow fade out when the slide goes.
GameObject* Slide(GameObject* canvas, const std::string& name, int number, bool shown) {
  GameObject* slide = UiChild(canvas, name, {0.5f, 0.5f}, {}, {1000, 400});
  GameObject* item = UiChild(slide, "Item", {0.5f, 0.5f}, {}, {1000, 200});
  // The translated slide text goes to the item's ChangeText; the label and shadow below are
  // created without any text of their own.
  item->AddComponent<ChangeText>()->text = Term("IntroSlide" + std::to_string(number));
  GameObject* text = UiChild(item, "Text", {0.5f, 0.5f}, {}, {1000, 200});
  Label(text, kText, 40);
  text->AddComponent<FadeInOut>();
  // The shadow is a child of the label, 3 right and 3 down, so it moves with it. It needs its own
  // FadeInOut because the label's one sits on a different object.
  GameObject* shadow = UiChild(text, "Shadow", {0.5f, 0.5f}, {3, -3}, {1000, 200});
  Label(shadow, kShadow, 40);
  shadow->AddComponent<FadeInOut>();
  slide->SetActive(shown);
  return slide;
}

// Makes a step button whose press runs two calls in a fixed order: first the button's own
// ClickType, then the shared Pre_Next. Click takes no argument, so anything it needs to know about
// which button was pressed has to be set before it runs.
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
  // Looked up once, here, so the controller must already carry its Pre_Next; without it the
  // reference stays empty and a press runs Type alone.
  Ref<Pre_Next> steps(controller->GetComponent<Pre_Next>());
  button->onClick.AddListener([typeRef, steps] {
    if (typeRef) typeRef->Type();
    if (steps) steps->Click();
  });
  return go;
}

// Attaches no listener: the caller, or the component that receives the button, has to give it an
// action.
Button* TextButton(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption) {
  GameObject* go = UiChild(parent, name, anchor, pos, size);
  auto* img = go->AddComponent<Image>();
  img->setColor(kButton);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = img;
  Label(UiChild(go, "Text", {0.5f, 0.5f}, {}, size), kText, 28)->setText(caption);
  return button;
}

// The store flavour's text layer: a touch after the long glide shows a swipeable panel of the
// slides' texts, one page each, with step buttons and page markers.
void BuildTextPanel(GameObject* canvas) {
  GameObject* layer = UiCover(canvas, "TouchLayer");
  UiFill(layer, Color(0, 0, 0, 0));  // clear, but it takes the touches
  layer->transform()->SetAsFirstSibling();  // under the slides and the step buttons
  auto* touch = layer->AddComponent<TouchTexts>();

  // View, content and page share this one size, so a single page exactly fills the masked area.
  constexpr float kPage = 720, kHeight = 280;
  // Above the login page of the start screen's copy.
  GameObject* panel = UiChild(canvas, "ScrollableText", {0.5f, 0.5f}, {0, 110}, {kPage, kHeight + 90});
  UiFill(panel, Color(0.13f, 0.15f, 0.20f, 0.95f));
  GameObject* area = UiChild(panel, "Area", {0.5f, 0.5f}, {0, 30}, {kPage, kHeight});
  UiFill(area, Color(0, 0, 0, 0));  // drags start anywhere on the pages
  area->AddComponent<RectMask2D>();  // one page in view
  GameObject* content = UiChild(area, "Content", {0.5f, 0.5f}, {}, {kPage, kHeight});
  GameObject* markers = UiChild(panel, "Markers", {0.5f, 0}, {0, 30}, {200, 24});
  for (int i = 1; i <= 4; ++i) {
    // The four pages are created on the same spot in the middle of the content; this loop does not
    // spread them out.
    GameObject* page = UiChild(content, "Page" + std::to_string(i), {0.5f, 0.5f}, {}, {kPage, kHeight});
    Label(page, kText, 36)->setText(Term("IntroSlide" + std::to_string(i)));
    // Markers stand 50 apart and centred on the row: i = 1 to 4 gives x = -75, -25, 25 and 75.
    GameObject* marker = UiChild(markers, "Marker" + std::to_string(i), {0.5f, 0.5f}, {-75.0f + 50 * (i - 1), 0}, {18, 18});
    marker->AddComponent<Image>()->raycastTarget = false;
  }
  auto* scroll = area->AddComponent<ScrollRect>();
  scroll->content = UiRect(content);
  // Paging runs sideways, so vertical dragging is turned off.
  scroll->vertical = false;
  auto* snap = area->AddComponent<ScrollSnapRect>();
  snap->prevButton = TextButton(panel, "TextPrevious", {0, 0}, {90, 30}, {140, 50}, "<")->gameObject();
  snap->nextButton = TextButton(panel, "TextNext", {1, 0}, {-90, 30}, {140, 50}, ">")->gameObject();
  // Makes a plain square sprite of 18 by 18 pixels, the size of a marker, so it is drawn without
  // scaling.
  auto dot = [](const Color& color) {
    auto texture = Texture2D::Solid(18, 18, color);
    return Sprite::Create(texture, Rect(0, 0, 18, 18));
  };
  snap->unselectedPage = dot(Color(1, 1, 1, 0.35f));
  snap->selectedPage = dot(Color(1, 1, 1, 1));
  // Gives each marker the unselected look to start with; the count comes from the row itself, so
  // it follows the number of markers made above.
  for (int i = 0; i < markers->transform()->childCount(); ++i)
    markers->transform()->GetChild(i)->gameObject()->GetComponent<Image>()->setSprite(snap->unselectedPage);
  snap->pageSelectionIcons = markers->transform();
  panel->SetActive(false);
  touch->scrollabletext = panel;
}

// The start screen's copy: in the store flavour its login page stands over the slides (the
// player may sign in without waiting for them); in the default flavour it switches itself off.
void BuildIntroStartScreen() {
  // Fills the fields of a StartSceneManager with a title, a login bar, a sign-in notice and a
  // message box. The bar, the notice and the box start hidden.
  GameObject* canvas = GameObject::Create("IntroLoginCanvas");
  MakeOverlayCanvas(canvas, kIntroOrder + 5);
  auto* screen = canvas->AddComponent<StartSceneManager>();
  GameObject* title = UiChild(canvas, "CanvasText", {0.5f, 1}, {0, -60}, {1000, 60});
  Label(title, kText, 30)->setText(Term("LoginTitle"));
  screen->canvasText = title;

  GameObject* bar = UiChild(canvas, "firstLoginPage", {0.5f, 0}, {0, 210}, {900, 90});
  screen->firstLoginPage = bar;
  screen->guestButton = TextButton(bar, "GuestButton", {0.5f, 0.5f}, {-230, 0}, {420, 72}, Term("GuestLoginButton"));
  screen->registerWithGoogleButton =
      TextButton(bar, "RegisterWithGoogle", {0.5f, 0.5f}, {230, 0}, {420, 72}, Term("GoogleLoginButton"));
  Ref<StartSceneManager> self(screen);
  // The sign-in button is wired here, while the guest button is only handed to the screen through
  // its field.
  screen->registerWithGoogleButton->onClick.AddListener([self] {
    if (self) self->RegisterWithGoogleButtonEvent();
  });
  bar->SetActive(false);

  // Same anchor, place and size as the login bar, so the notice can take over its spot.
  GameObject* google = UiChild(canvas, "registerGooglePage", {0.5f, 0}, {0, 210}, {900, 90});
  UiFill(google, Color(0.13f, 0.15f, 0.20f, 0.95f));
  Label(UiChild(google, "Text", {0.5f, 0.5f}, {}, {880, 90}), kText, 28)->setText(Term("GoogleLoginButton"));
  screen->registerGooglePage = google;
  google->SetActive(false);

  GameObject* page = UiCover(canvas, "MessagePage");
  UiFill(page, Color(0, 0, 0, 0.6f));
  GameObject* box = UiChild(page, "Panel", {0.5f, 0.5f}, {}, {620, 320});
  UiFill(box, Color(0.13f, 0.15f, 0.20f, 0.97f));
  GameObject* message = UiChild(box, "Message", {0.5f, 0.5f}, {0, 50}, {580, 150});
  screen->message = Label(message, kText, 30);
  screen->messageAccept = TextButton(box, "MessageAccept", {0.5f, 0.5f}, {0, -90}, {170, 64}, "OK");
  screen->MessagePage = page;
  page->SetActive(false);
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
  // Added while the object is inactive, which holds back the component's creation step until its
  // fields are set.
  auto* steps = controllerObj->AddComponent<Pre_Next>();
  steps->camera = camObj;
  GameObject* texts = UiChild(canvas, "Texts", {0.5f, 0.5f}, {}, {1000, 400});
  steps->texts = texts;
  CheckVersion* version = CheckVersion::Instance();
  // With no version object the scene falls back to the default flavour.
  const bool storeFlavour = version && version->googlePlay;
  for (int i = 1; i <= 4; ++i) {
    // The page is static, so it outlives the scene's objects and a rebuilt scene opens where it
    // points. With page 3 in the default flavour, Googlepage3 is shown, page1 to page4 stay hidden
    // and Previous is visible.
    const bool current = i == Pre_Next::page;
    GameObject* slide = Slide(texts, "Googlepage" + std::to_string(i), i, current && !storeFlavour);
    GameObject* store = Slide(texts, "page" + std::to_string(i), i, current && storeFlavour);
    (i == 1 ? steps->Googlepage1 : i == 2 ? steps->Googlepage2 : i == 3 ? steps->Googlepage3 : steps->Googlepage4) =
        slide;
    (i == 1 ? steps->page1 : i == 2 ? steps->page2 : i == 3 ? steps->page3 : steps->page4) = store;
  }
  steps->next = StepButton(canvas, controllerObj, "Next", {1, 0}, {-160, 90}, Term("Next"));
  steps->pre = StepButton(canvas, controllerObj, "Previous", {0, 0}, {160, 90}, Term("Previous"));
  // There is nothing to go back to from the first page.
  steps->pre->SetActive(Pre_Next::page != 1);
  BuildTextPanel(canvas);
  // Must come after the slides and both step buttons are assigned, since the controller may read
  // them as soon as it becomes active.
  controllerObj->SetActive(true);
  BuildIntroStartScreen();
}

// The lambda runs when the engine builds the scene, not at registration.
void RegisterIntro(Engine& engine) { engine.RegisterScene(kIntroSceneIndex, "Intro", [] { BuildIntroScene(); }); }

}  // namespace scenes
