#pragma once
// A button that opens the update page with the system's address handler.
#include <string>

#include "platform/engine/EngineAll.h"

class update : public eng::MonoBehaviour {
 public:
  std::string url;
  void GoToPage() { eng::Application::OpenURL(url); }
};
