#pragma once
// What the install-referrer listener proxy tells its owner. Both calls come on the store
// client's answer thread, never on the main thread.
class InstallReferrerCallback {
 public:
  virtual ~InstallReferrerCallback() = default;
  virtual void OnConnectionReady() = 0;
  virtual void OnConnectionError() = 0;
};
