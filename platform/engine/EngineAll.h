#pragma once
// Everything of the engine core in one include.
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/MathAll.h"
