/*
 * Tells whether a page can be fetched, blocking the caller until the request ends or the time
 * limit passes. CheckConnection and HasConnection both go through Fetch and differ only in the
 * statuses they accept. Awake stores one result in hasConnection, which is not refreshed later.
 */
#include "devtools/template/ZEP_CheckInternetConnection.h"

#include <chrono>

#include "platform/net/HttpClient.h"

using namespace eng;

ZEP_CheckInternetConnection* ZEP_CheckInternetConnection::Instance() {
  if (!instance_) instance_ = FindObjectOfType<ZEP_CheckInternetConnection>();
  if (!instance_) instance_ = GameObject::Create("CheckInternetConnection")->AddComponent<ZEP_CheckInternetConnection>();
  return instance_.get();
}

void ZEP_CheckInternetConnection::Awake() {
  if (!instance_) instance_ = this;
  DontDestroyOnLoad(gameObject());
  hasConnection = CheckConnection();
  if (!hasConnection) gameObject()->SetActive(false);
}

void ZEP_CheckInternetConnection::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

int ZEP_CheckInternetConnection::Fetch() {
  if (probeAddress.empty()) return 0;
  // A client of its own, so the wait advances no other transfer's callbacks.
  HttpClient client;
  auto request = HttpRequest::Get(probeAddress);
  // Whole seconds, rounded up so that the request's own limit is not shorter than the deadline
  // below: 5000 gives 5, 5001 would give 6.
  request->SetTimeout((kTimeoutMilliseconds + 999) / 1000);
  client.Send(request);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMilliseconds);
  while (!request->isDone()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      request->Abort();
      return 0;
    }
    client.PollWait(20);
  }
  return request->status();
}

bool ZEP_CheckInternetConnection::CheckConnection() { return Fetch() == 200; }

bool ZEP_CheckInternetConnection::HasConnection() {
  const int status = Fetch();
  // Wider than CheckConnection: 204 or 302 passes here, while 404 and the failure value 0 do not.
  return status > 0 && status < 400;
}
