#pragma once
// What every request shares: the server addresses and the default header set each builder
// copies. Lives once on the persistent services object.
#include <string>
#include <string_view>

#include "backend/transport/IRequest.h"
#include "backend/kit/Singleton.h"

namespace KelvraSDK {

class RequestHelper : public Singleton<RequestHelper> {
 public:
  // Settings: the core server and the panel server (scheme, host, trailing "/").
  static inline std::string CoreServerAddress = "http://127.0.0.1:8080/";
  static inline std::string PanelServerAddress = "http://127.0.0.1:8080/";

  std::string CoreBaseUrl;
  std::string PanelUrl;
  std::string TorvikULR = CoreServerAddress;
  HeaderSet Headers;
  HeaderSet PredictionHeaders;

  void Awake() override;

  // Builds the default header set afresh; "SecretKey" only while a token is stored.
  void Init();
  void InitPredictionHeaders();

  // Whether the address is on the core server (same scheme, host and port).
  static bool IsCoreAddress(std::string_view url);
  static bool SameServer(std::string_view a, std::string_view b);
};

}  // namespace KelvraSDK
