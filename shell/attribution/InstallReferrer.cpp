#include "shell/attribution/InstallReferrer.h"

#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "platform/engine/Application.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/HttpPump.h"
#include "shell/start/CheckVersion.h"

using namespace eng;

// What the client's answer thread may touch: the client (an engine system, which joins its
// threads before it goes) and a handle to the component, read on the main thread only.
class InstallReferrer::Bridge : public InstallReferrerCallback {
 public:
  Bridge(InstallReferrerClient* client, Ref<InstallReferrer> owner) : client_(client), owner_(std::move(owner)) {}
  void OnConnectionReady() override {
    std::string text = client_->GetInstallReferrer().getInstallReferrer();
    MainThread::Post([owner = owner_, text = std::move(text)] {
      if (owner) owner->OnConnectionReady(text);
    });
  }
  void OnConnectionError() override {
    MainThread::Post([owner = owner_] {
      if (owner) owner->OnConnectionError();
    });
  }

 private:
  InstallReferrerClient* client_;
  Ref<InstallReferrer> owner_;
};

void InstallReferrer::Start() {
  CheckVersion* version = CheckVersion::Instance();
  if (!version || !version->googlePlay) {
    Destroy(gameObject());
    return;
  }
  SourceChannel = version->sourceChanel;
  AdIdClient = &AdvertisingIdClient::Current();
  Ref<CheckVersion> check(version);
  OnReferrerListenerCalled = {[check](const Referrer& record) {
    if (check) check->OnReferrerReceived(record.referral);
  }};
  _Referrer = &InstallReferrerClient::Current();
  CallStartConnection();
}

void InstallReferrer::OnDestroy() {
  if (thread.joinable()) thread.join();
}

void InstallReferrer::CallStartConnection() {
  callback = std::make_shared<InstallReferrerState>();
  callback->callback = std::make_shared<Bridge>(_Referrer, Ref<InstallReferrer>(this));
  _Referrer->StartConnection(callback);
}

void InstallReferrer::OnConnectionReady(const std::string& referrerText) {
  if (PlayerPrefs::HasKey(kPreference) && PlayerPrefs::GetString(kPreference) == referrerText) {
    Debug::Log("installReferrer already reported");
    Destroy(gameObject());
    return;
  }
  if (thread.joinable()) return;  // one read at a time
  // The handle is made here: the worker only carries it back to the main thread.
  thread = std::thread([this, self = Ref<InstallReferrer>(this), referrerText] { GetAdId(self, referrerText); });
}

void InstallReferrer::OnConnectionError() {
  // The store's service is not there this time; the next start asks again.
}

// Worker thread: only the advertising-id client and the hand-off, never the component's state.
void InstallReferrer::GetAdId(Ref<InstallReferrer> self, std::string referrerText) {
  std::string id;
  AndroidRuntime::AttachCurrentThread();
  try {
    const AdvertisingIdInfo info = AdIdClient->getAdvertisingIdInfo();
    // The user's choice to limit ad tracking holds for attribution too.
    if (!info.isLimitAdTrackingEnabled()) id = info.getId();
  } catch (const std::exception&) {
    id.clear();
  }
  AndroidRuntime::DetachCurrentThread();
  MainThread::Post([owner = std::move(self), referrerText = std::move(referrerText), id = std::move(id)] {
    if (owner) owner->StartCoroutine(owner->SendInstallReferrer(referrerText, id));
  });
}

std::string InstallReferrer::ReferralAddress() const {
  std::string base = Application::isDebugBuild ? TestServiceAddress : ServiceAddress;
  if (base.empty()) base = KelvraSDK::RequestHelper::CoreServerAddress;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The record names the device: off this machine it goes over https only.
  if (!CheckVersion::IsLoopbackAddress(base) && base.rfind("http://", 0) == 0) base = "https://" + base.substr(7);
  return base + (Application::isDebugBuild ? "/0/test/referral" : "/0/" + AppKey + "/referral");
}

Coroutine InstallReferrer::SendInstallReferrer(std::string referrerText, std::string id) {
  if (thread.joinable()) thread.join();  // its work is handed over
  Referrer record;
  record.google_ad_id = id;
  record.referral = referrerText;
  record.source_channel = SourceChannel;
  record.version_name = Application::version;
  record.version_code = Referrer::VersionCode(Application::version);
  for (const auto& listener : std::vector<referrerListener>(OnReferrerListenerCalled))
    if (listener) listener(record);

  if (!Application::isDebugBuild && (AppKey.empty() || AppKey == kPlaceholderAppKey)) {
    Debug::LogError("installReferrer: no app key for the referral service is set; nothing is posted");
    Done();
    co_return;
  }
  request_ = HttpRequest::Post(ReferralAddress(), DumpJson(record.ToJson()));
  request_->SetRequestHeader("Content-Type", "application/json");
  request_->SetTimeout(PostSeconds);
  if (!KelvraSDK::ServerAccess::httpClient) EnsureHttpPump();
  (KelvraSDK::ServerAccess::httpClient ? *KelvraSDK::ServerAccess::httpClient : HttpClient::Default()).Send(request_);
  HttpRequest* pending = request_.get();
  co_await WaitUntil{[pending] { return pending->isDone(); }};

  const int status = request_->status();
  if (!request_->hasError() && status >= 200 && status < 300) {
    PlayerPrefs::SetString(kPreference, referrerText);
    PlayerPrefs::Save();
    Debug::Log("installReferrer >>>>> " + referrerText);
  } else {
    Debug::LogWarning("installReferrer: the referral service did not take the record (" +
                      (request_->hasError() ? request_->error() : "HTTP " + std::to_string(status)) +
                      "); it is sent again at the next start");
  }
  request_.reset();
  Done();
}

void InstallReferrer::Done() { Destroy(gameObject()); }
