#pragma once
// An empty component the charge icons' scene may carry.
#include "platform/engine/MonoBehaviour.h"

class charger : public eng::MonoBehaviour {};
