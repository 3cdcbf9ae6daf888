/*
 * Each hook logs its own text; Awake takes its first branch only if both flags are set before it
 * runs.
 */
#include "devtools/testscripts/NewBehaviourScript.h"

using namespace eng;

void NewBehaviourScript::Awake() {
  if (mainFlag && flag) {
    Debug::Log("State 1");
  } else {
    Debug::Log("State 4");
    Debug::Log("State 3");
  }
}

void NewBehaviourScript::Start() { Debug::Log("State 5"); }

void NewBehaviourScript::MTD(std::string_view looog) { Debug::Log(looog); }
