#pragma once
// A settings component a scene may carry; it has no behaviour.
#include "platform/engine/MonoBehaviour.h"

class SettingsManager : public eng::MonoBehaviour {};
