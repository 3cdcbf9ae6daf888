#pragma once
// The transport: sends bundles of requests. Each request waits its own random 0.1 to 0.3 s
// (real time, so requests leave while the game is paused), is sent, and is polled every frame
// until it is done or more than its time limit in whole seconds has passed. A bundle's last
// answer processes all its answers in bundle order, then sends the child bundle, or runs the
// callbacks child before parent.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backend/transport/IRequest.h"
#include "backend/transport/RequestBundleClass.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"

namespace KelvraSDK {

class ServerAccess : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<ServerAccess> Instance;
  static inline std::int64_t LastServerTime = 0;  // never assigned; read by the version check
  // Bundles sent and not yet finished, and the id of the next one: both belong to the process.
  static inline std::vector<std::shared_ptr<RequestBundleClass>> BundleRequests;
  static inline int BundleId = 0;

  // Setting: the stopwatch the time limit is measured on, in milliseconds. Real time by
  // default; tests may put a faster clock here.
  static inline std::function<std::int64_t()> stopwatch;
  static std::int64_t RealMilliseconds();
  // Setting: the HTTP client requests go out on; the engine-pumped default one when null.
  static inline eng::HttpClient* httpClient = nullptr;

  void Awake() override;

  // Registers the bundle and starts one routine per request. Throws std::logic_error when no
  // ServerAccess is live.
  static void SendBatchRequest(const std::shared_ptr<RequestBundleClass>& bundleRequest);
  void OnResponse(const std::shared_ptr<IRequest>& response);

 private:
  eng::Coroutine HttpRequest(std::shared_ptr<IRequest> request);
  void Register(const std::shared_ptr<RequestBundleClass>& bundle);
  static void Unregister(const RequestBundleClass* bundle);
  void FailUpwards(const std::shared_ptr<RequestBundleClass>& bundle);
};

}  // namespace KelvraSDK
