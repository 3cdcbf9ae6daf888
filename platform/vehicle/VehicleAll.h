#pragma once
// Everything of platform/vehicle in one include.
#include "platform/vehicle/AudioSourceMaker.h"
#include "platform/vehicle/CarControllerV3.h"
#include "platform/vehicle/CarSettings.h"
#include "platform/vehicle/VirtualInput.h"
