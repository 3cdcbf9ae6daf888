#pragma once
// Scene decoration of the gameplay scene: the animated stadium crowd, the switchboard that
// hides named decoration, and small followers and rotators.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Material.h"

// A crowd sprite sheet of columnCount x rowCount cells, stepped through the texture offset.
class StadiumCrowd : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<StadiumCrowd> share;  // the last created crowd

  int columnCount = 1, rowCount = 1;
  int speedFrame = 100;  // milliseconds per cell
  bool canAnimate = true, canReset = false;
  std::vector<std::shared_ptr<eng::Material>> materials;
  int columnCounter = 0, rowCounter = 0, counter = 0;
  float xOffset = 0, yOffset = 0;

  StadiumCrowd();
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void MoveOffset();
  void ResetOffset();

 private:
  eng::Coroutine Animate();
};

class HighwayObjectsController : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> _chunks;
  std::vector<eng::Ref<eng::GameObject>> _gauges;
  bool holes = true, smokes = true, plants = true, chunks = true, gauges = true;

  void Update() override;
};

class Depth : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> depth;
  float xPos = 0, yPos = 0, zOffset = 0;
  void FixedUpdate() override;
};

class DepthScript : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> camera;
  void Update() override;
};

class Distance : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> startPoint, carObject;
  float distance = 0;
  void Update() override;
};

class Rotate : public eng::MonoBehaviour {
 public:
  eng::Vector3 angle;
  void Start() override;
  void Update() override;
};

class RepositionArrow : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Transform> Target;
  void Update() override;
};

class TurnIt : public eng::MonoBehaviour {};

// A meteor shower over a box-shaped area: the area's scale and position bound where they fall.
class GetCubeInfoTest : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<GetCubeInfoTest> instance;

  float minX = 0, maxX = 0, minZ = 0, maxZ = 0, posX = 0, posY = 0, posZ = 0;
  eng::Ref<eng::GameObject> centerPoint;
  std::vector<eng::PrefabRef> Astroids;
  int minAstroidRange = 1, maxAstroidRange = 2;
  float minDirectionRange = 0, maxDirectionRange = 0, minSpeedRange = 1, maxSpeedRange = 1, speed = 0;
  int numberOfAstroids = 0;
  float timeToNextAstroid = 1;
  bool isOn = true;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;

 private:
  eng::Coroutine Shower();
};

class AstroidMoverTest : public eng::MonoBehaviour {
 public:
  float speed = 0;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(eng::Collider* other) override;
};

class AstroidTest : public eng::MonoBehaviour {
 public:
  eng::PrefabRef astroidPoints;
  eng::Ref<eng::GameObject> playerCar;
  float carSpeed = 0, zPosition = 0, carPosition = 0, zPositionHandler = 100;

  AstroidTest();
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void FindCarObject();
  void PlayerCarInformation();
};
