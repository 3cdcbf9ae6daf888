/*
 * Checks the state that drawing depends on, such as materials, textures, meshes, cameras,
 * particles and lights, by reading it back instead of looking at a rendered picture. Renderers and
 * mesh filters share an assigned asset until their own copy is asked for, and edits to that copy
 * must not reach the shared one. Bad values are refused, clamped or replaced by a usable default,
 * often with a log line. Only the particle case steps frames; the others see their results at
 * once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/scene/SceneAll.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class RenderObjectsTest : public testsupport::EngineTest {
 public:
  // Eight frames make one second, which keeps the particle counts below easy to work out.
  RenderObjectsTest() : EngineTest(0.125f) {}
};

TEST_F(RenderObjectsTest, MaterialInstanceIsCopiedOnReadAndSharedStaysShared) {
  auto body = Material::Create();
  body->name = "CarBody";
  body->SetColor("_TintColor", Color::red());
  auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
  a->setSharedMaterial(body);
  b->setSharedMaterial(body);

  // The first read through material() clones body for this renderer alone. b only uses
  // sharedMaterial(), so it stays on body.
  auto own = a->material();
  EXPECT_NE(own, body);
  EXPECT_EQ(own->name, "CarBody (Instance)");
  EXPECT_EQ(a->material(), own);  // copied once
  EXPECT_TRUE(a->isInstance());
  // The main color and _TintColor are separate properties: turning the copy green changes neither
  // its red _TintColor nor the white main color of body.
  own->setColor(Color::green());
  own->setMainTextureOffset({0.25f, 0});
  EXPECT_EQ(body->color(), Color::white());
  EXPECT_EQ(b->sharedMaterial()->mainTextureOffset(), Vector2(0, 0));
  EXPECT_EQ(own->GetColor("_TintColor"), Color::red());  // the copy keeps every property

  body->SetFloat("_Width", 0.2f);  // the shared asset: every renderer still on it sees it
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Width"), 0.2f);
  EXPECT_FALSE(b->isInstance());

  // Assigning a material and then reading it makes this renderer's own copy of that one.
  auto unlit = Material::Create(Shader::Find("Unlit/Texture"));
  // A newly assigned material counts as shared again, so the next material() call clones it and
  // unlit keeps its white color.
  a->setMaterial(unlit);
  a->material()->setColor({1, 1, 1, 0.3f});
  EXPECT_EQ(unlit->color(), Color::white());
  EXPECT_EQ(a->sharedMaterial()->shader->name, "Unlit/Texture");

  // No material at all still answers with a usable default.
  auto* bare = GameObject::Create("bare")->AddComponent<SpriteRenderer>();
  // Code that reads a renderer's material can rely on a non-null pointer even when none was
  // assigned.
  ASSERT_NE(bare->sharedMaterial(), nullptr);
  EXPECT_EQ(bare->sharedMaterial()->name, "Default-Material");
}

TEST_F(RenderObjectsTest, MaterialPropertiesAndMissingOnes) {
  Material m;
  auto tex = Texture2D::Create(4, 4);
  m.SetTexture("_MainTex", tex);
  m.SetVector("_Scale", {1, 2, 3, 0});
  EXPECT_EQ(m.mainTexture(), tex);
  EXPECT_TRUE(m.HasProperty("_Scale"));
  EXPECT_FALSE(m.HasProperty("_blurSizeXY"));
  LogCapture log;
  // A missing float reads as 0. Two reads give one warning, so a lookup repeated every frame does
  // not flood the log.
  EXPECT_FLOAT_EQ(m.GetFloat("_blurSizeXY"), 0.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_blurSizeXY"), 0.0f);
  EXPECT_EQ(log.Count("doesn't have a float property '_blurSizeXY'"), 1);
  // The NaN is refused before anything is stored, so the property does not come into being.
  m.SetFloat("_Width", std::nanf(""));
  EXPECT_FALSE(m.HasProperty("_Width"));
  EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(RenderObjectsTest, TexturePixelsAndImageRoundTrip) {
  auto t = Texture2D::Create(3, 2);
  EXPECT_EQ(t->GetPixel(0, 0), Color::clear());
  t->SetPixel(2, 1, Color::red());
  t->SetPixel(0, 0, Color::blue());
  t->Apply();
  t->wrapMode = TextureWrapMode::Clamp;
  // Clamp pulls (7, 9) back to the last column and row of the 3 by 2 texture, (2, 1).
  EXPECT_EQ(t->GetPixel(7, 9), Color::red());
  t->wrapMode = TextureWrapMode::Repeat;
  // Repeat wraps by remainder: 3 % 3 and 2 % 2 give (0, 0).
  EXPECT_EQ(t->GetPixel(3, 2), Color::blue());

  auto png = t->EncodeToPNG();
  // The starting size does not matter, since loading resizes the texture to the image.
  auto back = Texture2D::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(png));
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_EQ(back->GetPixel(2, 1), Color::red());  // rows keep the bottom-up order
  EXPECT_EQ(back->GetPixel(0, 0), Color::blue());

  std::vector<std::uint8_t> junk{1, 2, 3, 4};
  // A failed load does not keep the old picture: the texture becomes a red placeholder 8 wide.
  // Callers have to check the result if they need the former content.
  EXPECT_FALSE(back->LoadImage(junk));
  EXPECT_EQ(back->width(), 8);
  EXPECT_EQ(back->GetPixel(4, 4), Color::red());

  auto s = Sprite::Create(t, Rect(0, 0, 3, 2), {0.5f, 0.5f}, 100);
  // The pivot goes in as a fraction of the rectangle and comes back in pixels: 0.5 * 3 and 0.5 *
  // 2.
  EXPECT_EQ(s->pivot(), Vector2(1.5f, 1.0f));
  LogCapture log;
  auto clipped = Sprite::Create(t, Rect(1, 0, 10, 10));
  // From column 1 only two of the three columns remain, and the height is cut to the texture's 2
  // rows.
  EXPECT_EQ(clipped->rect(), Rect(1, 0, 2, 2));
  EXPECT_TRUE(log.Contains("clipped"));
}

TEST_F(RenderObjectsTest, MeshNormalsBoundsAndBadTriangles) {
  auto mesh = std::make_shared<Mesh>();
  // The fourth vertex belongs to no triangle, yet the bounds include it, hence the maximum z of 2.
  mesh->setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 2}});
  ASSERT_TRUE(mesh->setTriangles({0, 1, 2}));
  mesh->RecalculateNormals();
  EXPECT_EQ(mesh->normals()[0], Vector3(0, 0, -1));  // clockwise seen from the front faces -z
  EXPECT_EQ(mesh->bounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(mesh->bounds().max(), Vector3(1, 1, 2));
  LogCapture log;
  // Three refusals: an index beyond the four vertices, a count that is not a multiple of three,
  // and one uv for four vertices. Each logs a line, and the earlier triangles stay in place.
  EXPECT_FALSE(mesh->setTriangles({0, 1, 9}));
  EXPECT_FALSE(mesh->setTriangles({0, 1}));
  EXPECT_FALSE(mesh->setUv({{0, 0}}));
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(log.Count("Mesh"), 3);

  auto* filter = GameObject::Create("road")->AddComponent<MeshFilter>();
  filter->setSharedMesh(mesh);
  auto own = filter->mesh();
  EXPECT_NE(own, mesh);
  // Emptying the filter's own copy must leave the shared mesh with its four vertices.
  own->setVertices({});
  EXPECT_EQ(mesh->vertexCount(), 4);
  auto* renderer = filter->gameObject()->AddComponent<MeshRenderer>();
  // The filter now holds the emptied copy, so the shared mesh is put back before the bounds are
  // read.
  filter->setSharedMesh(mesh);
  filter->transform()->setPosition({10, 0, 0});
  // The local centre (0.5, 0.5, 1) is moved by the object's x of 10 into world space.
  EXPECT_EQ(renderer->bounds().center, Vector3(10.5f, 0.5f, 1));
}

TEST_F(RenderObjectsTest, CameraMainAndPointConversions) {
  Screen::width = 800;
  Screen::height = 400;
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject* other = GameObject::Create("ui camera");
  // A camera without the MainCamera tag is not picked, although it was created first.
  other->AddComponent<Camera>();
  GameObject* go = GameObject::Create("Main Camera");
  go->setTag("MainCamera");
  auto* cam = go->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);

  go->transform()->setPosition({0, 1, -10});
  cam->setFieldOfView(90);
  // The point lies straight ahead, so it lands mid-screen at (400, 200). The z is the distance
  // from the camera, which ScreenToWorldPoint needs to find the way back.
  Vector3 centre = cam->WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(centre.x, 400, 1e-3f);
  EXPECT_NEAR(centre.y, 200, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  // At distance 10 with a 90 degree view, the top edge is 10 units up and the right one 20 across.
  Vector3 corner = cam->WorldToViewportPoint({20, 11, 0});
  EXPECT_NEAR(corner.x, 1, 1e-5f);
  EXPECT_NEAR(corner.y, 1, 1e-5f);
  Vector3 p{3, -2, 5};
  Vector3 round = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
  EXPECT_NEAR((round - p).magnitude(), 0, 1e-3f);
  // The centre of the view 4 units ahead of a camera at z -10 is z -6.
  EXPECT_EQ(cam->ViewportToWorldPoint({0.5f, 0.5f, 4}), Vector3(0, 1, -6));

  cam->setFieldOfView(500);
  // The limit stays below 180 degrees, where the tangent of half the angle would have no finite
  // value.
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 179);
  cam->setFieldOfView(std::nanf(""));
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 179);
  go->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderObjectsTest, ParticlesPlayEmitStopAndEndByThemselves) {
  GameObject* smoke = GameObject::Create("damageSmoke");
  // Inactive while being set up, so that play on awake starts with the lifetime and rate given
  // here.
  smoke->SetActive(false);
  auto* ps = smoke->AddComponent<ParticleSystem>();
  ps->main().startLifetime = 1.0f;
  ps->emission().rateOverTime = 8.0f;
  GameObject* sparks = GameObject::Create("sparks");
  sparks->transform()->SetParent(smoke->transform());
  auto* child = sparks->AddComponent<ParticleSystem>();
  child->main().playOnAwake = false;
  EXPECT_FALSE(ps->isPlaying());

  smoke->SetActive(true);  // plays on awake
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  // Play reaches down the hierarchy and starts the child even though its playOnAwake is off.
  ps->Play();  // with its children
  EXPECT_TRUE(child->isPlaying());
  Frames(8);
  EXPECT_EQ(ps->particleCount(), 8);  // a second's worth; the first ones are just dying
  // Without emission the system still counts as playing, while its particles die off one by one.
  ps->emission().enabled = false;
  Frames(4);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isStopped());
  EXPECT_LT(ps->particleCount(), 8);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  // Stop ends emission but lets living particles finish. Eight more frames cover a full lifetime
  // of 1 s, after which none are left.
  EXPECT_TRUE(ps->IsAlive());
  Frames(8);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());

  // A one-shot burst that does not loop ends by itself and switches its object off.
  GameObject* boom = GameObject::Create("explosionEffect");
  auto* burst = boom->AddComponent<ParticleSystem>();
  burst->main().loop = false;
  burst->main().duration = 0.5f;
  burst->main().startLifetime = 0.25f;
  burst->main().stopAction = ParticleSystemStopAction::Disable;
  burst->emission().rateOverTime = 0.0f;
  burst->emission().bursts = {{0.0f, 30}};
  // The object was active when the component was added, so it may already be running with default
  // settings. Stopping first makes Play begin a new run, with the burst at time 0.
  burst->Stop();
  burst->Play();
  Frames(1);
  EXPECT_EQ(burst->particleCount(), 30);
  // Six frames in all are 0.75 s: the 0.5 s duration plus the 0.25 s that a late particle could
  // live.
  Frames(5);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_FALSE(boom->activeSelf());
}

TEST_F(RenderObjectsTest, LightsAndFlares) {
  GameObject* car = GameObject::Create("traffic");
  auto* light = car->AddComponent<Light>();
  light->flare = std::make_shared<Flare>(Flare{"headlight"});
  light->renderMode = LightRenderMode::ForceVertex;
  light->cullingMask = 0;
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  auto* layer = cam->gameObject()->AddComponent<FlareLayer>();
  // Turning flares off: the light loses its flare, the camera's flare layer goes off.
  for (Light* l : FindObjectsOfType<Light>()) l->flare = nullptr;
  // The layer is disabled, not removed, so GetComponent still finds it below.
  layer->setEnabled(false);
  EXPECT_EQ(light->flare, nullptr);
  EXPECT_FALSE(cam->GetComponent<FlareLayer>()->enabled());
}

}  // namespace
