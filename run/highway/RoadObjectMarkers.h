#pragma once
// Markers on road objects; they carry no behaviour of their own.
#include "platform/engine/EngineAll.h"

class RoadObjectController : public eng::MonoBehaviour {};
class RoadObjectMover : public eng::MonoBehaviour {};
