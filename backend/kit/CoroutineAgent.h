#pragma once
// An empty scene component that hosts timed routines for code that is not a component.
#include "platform/engine/MonoBehaviour.h"

class CoroutineAgent : public eng::MonoBehaviour {};
