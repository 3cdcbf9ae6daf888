/*
 * Carries request bundles from sending to their callbacks. SendBatchRequest hands a bundle to the
 * live instance, which lists it in the static BundleRequests under the next id and starts a
 * coroutine for each request that has to go out. A coroutine ends in OnResponse, which finds the
 * bundle by that id and counts its answers. The last answer sends the child bundle, runs the
 * callbacks up the chain, or fails the bundle together with its ancestors.
 */
#include "backend/transport/ServerAccess.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "backend/transport/RequestBuilder.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpPump.h"

namespace KelvraSDK {
namespace {

// Gives the fewest digits that read back as the same float, so 10 is logged as "10" where
// std::to_string would give "10.000000".
std::string ShortestText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

std::int64_t ServerAccess::RealMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ServerAccess::Awake() {
  Instance = this;
  eng::EnsureHttpPump();
}

void ServerAccess::SendBatchRequest(const std::shared_ptr<RequestBundleClass>& bundleRequest) {
  ServerAccess* access = Instance.get();
  if (!access) throw std::logic_error("no ServerAccess to send backend requests with");
  access->Register(bundleRequest);
}

void ServerAccess::Register(const std::shared_ptr<RequestBundleClass>& bundle) {
  BundleRequests.push_back(bundle);
  bundle->Id = BundleId;
  for (auto& request : bundle->Requests) {
    request->BundleId = BundleId;
    // A request that is already done goes out again only with both retryState and forceRetry set.
    // The new UniqueIdentify header is set before SetRequest makes the replacement request.
    if (request->isDone) {
      if (!(request->retryState && request->forceRetry)) continue;
      request->httpError = false;
      request->reqElapsedMilliseconds = 0;
      request->headers.Set("UniqueIdentify", RequestBuilder::NewUniqueIdentify());
      request->request = request->SetRequest(request->httpVerb);
    }
    StartCoroutine(HttpRequest(request));
  }
  ++BundleId;
}

eng::Coroutine ServerAccess::HttpRequest(std::shared_ptr<IRequest> request) {
  co_await eng::WaitForSecondsRealtime{eng::Random::Range(0.1f, 0.3f)};
  // Copied once, so changing stopwatch during a request cannot mix two clocks. It is first read
  // after the random wait, which therefore does not count towards the limit.
  const std::function<std::int64_t()> clock = stopwatch ? stopwatch : RealMilliseconds;
  const std::int64_t started = clock();
  if (request->request) {
    (httpClient ? *httpClient : eng::HttpClient::Default()).Send(request->request);
    while (!request->request->isDone()) {
      // The integer division drops the fraction: with timeOut 10, 10999 ms gives 10 and polling
      // goes on, while 11000 ms gives 11 and the request is aborted.
      if (static_cast<float>((clock() - started) / 1000) > request->timeOut) {
        request->httpError = true;
        // Nothing later is read from it, so let the connection go.
        request->request->Abort();
        break;
      }
      co_await eng::NextFrame{};
    }
  }
  request->reqElapsedMilliseconds = clock() - started;
  eng::Debug::Log("request.reqElapsedMilliseconds >> " + std::to_string(request->reqElapsedMilliseconds) +
                  " <<< request.timeOut >>> " + ShortestText(request->timeOut));
  OnResponse(request);
}

void ServerAccess::Unregister(const RequestBundleClass* bundle) {
  auto it = std::find_if(BundleRequests.begin(), BundleRequests.end(),
                         [&](const auto& b) { return b.get() == bundle; });
  if (it != BundleRequests.end()) BundleRequests.erase(it);
}

// A failed bundle takes its waiting parents down with it, so no callback is left hanging.
void ServerAccess::FailUpwards(const std::shared_ptr<RequestBundleClass>& bundle) {
  for (auto current = bundle; current;) {
    current->resStaus = false;
    // The parent is fetched and the callback copied before the call, so a callback that changes
    // its own bundle disturbs neither the walk nor the function being run.
    auto parent = current->hasParent() ? current->Parent() : nullptr;
    if (current->Callback) {
      auto callback = current->Callback;
      eng::Engine::Guard("bundle callback", this, [&] { callback(false, *current); });
    }
    Unregister(current.get());
    current = parent;
  }
}

void ServerAccess::OnResponse(const std::shared_ptr<IRequest>& response) {
  auto found = std::find_if(BundleRequests.begin(), BundleRequests.end(),
                            [&](const auto& b) { return b->Id == response->BundleId; });
  if (found == BundleRequests.end()) return;
  // Holds its own reference, since the calls below can change BundleRequests and invalidate the
  // iterator.
  std::shared_ptr<RequestBundleClass> bundle = *found;
  // The count stops at 1: of three answers, the first two lower it from 3 to 1 and the third goes
  // on to the processing below.
  if (bundle->ReqCount != 1) {
    --bundle->ReqCount;
    return;
  }

  // An error without forceRetry does not fail the bundle; that request still gets its SetResponse
  // below.
  for (const auto& request : bundle->Requests)
    if (request->httpError && request->forceRetry) bundle->resStaus = false;
  if (!bundle->resStaus) {
    FailUpwards(bundle);
    return;
  }

  for (const auto& request : bundle->Requests) {
    // One caller's faulty callback must not keep the others from their answers.
    eng::Engine::Guard("backend reply", this, [&] { request->SetResponse(); });
    request->request.reset();
  }

  // A child with ReqCount 0 ends the chain. Otherwise this bundle stays listed, and its callback
  // waits for the child to finish.
  auto child = bundle->ChildRBC();
  if (child->ReqCount != 0) {
    SendBatchRequest(child);
    return;
  }

  for (auto current = bundle; !current->Requests.empty();) {
    if (current->Callback) {
      auto callback = current->Callback;
      eng::Engine::Guard("bundle callback", this, [&] { callback(current->resStaus, *current); });
    }
    const int id = current->Requests.front()->BundleId;
    // Searched for only after the callback, which may have sent bundles and so moved the list's
    // elements.
    auto registered = std::find_if(BundleRequests.begin(), BundleRequests.end(),
                                   [&](const auto& b) { return b->Id == id; });
    auto next = current->Parent();
    if (registered != BundleRequests.end()) BundleRequests.erase(registered);
    current = next;
  }
}

}  // namespace KelvraSDK
