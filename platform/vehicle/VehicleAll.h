#pragma once
// Everything of platform/vehicle in one include.
#include "platform/vehicle/AICarController.h"
#include "platform/vehicle/AudioSourceMaker.h"
#include "platform/vehicle/BrakeZone.h"
#include "platform/vehicle/CarControllerV3.h"
#include "platform/vehicle/CarSettings.h"
#include "platform/vehicle/NavigatorAgent.h"
#include "platform/vehicle/VirtualInput.h"
#include "platform/vehicle/WaypointsContainer.h"
