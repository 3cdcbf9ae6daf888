#pragma once
// The tweening library in one include.
#include "platform/tween/DOTween.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"
