/*
 * Holds the process's player profile and settles at each build which copy of the record counts.
 * Build loads the local record and reads the server parameters; CheckDevice then compares the
 * claiming device with this one and pushes the local record, replaces it with the server's, or
 * keeps it. FinishBuild gives the result to everyone waiting in buildCallbacks_. Answers arrive
 * through callbacks, so a record pointer and a push number tell the ones that no longer fit.
 * CheckDevice relies on Online->DeviceId having been read first.
 */
#include "shell/profile/Profile.h"

#include <algorithm>
#include <cmath>

#include "backend/kit/KelvraKit.h"
#include "backend/parameters/ParameterHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/tween/DOTween.h"

using namespace eng;
using namespace KelvraSDK;

namespace {

std::unique_ptr<Profile>& Slot() {
  static std::unique_ptr<Profile> profile;
  return profile;
}

}  // namespace

Profile& Profile::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<Profile>();
  return *slot;
}

void Profile::Forget() { Slot().reset(); }

// Doubles the wait with each repeat up to the cap: by default repeats 1, 2 and 3 wait 1, 2 and 4
// s, while repeat 6 would come to 32 s and waits 30. A count of 0 or less waits like the first.
float Profile::Backoff(int tries) {
  const float wait = FirstBackoffSeconds * std::pow(2.0f, static_cast<float>(std::max(0, tries - 1)));
  return std::min(wait, MaxBackoffSeconds);
}

std::string Profile::DeviceIdentifier() { return SystemInfo::deviceUniqueIdentifier; }

void Profile::After(float seconds, std::function<void()> call) {
  // The real clock: a repeat must not wait for a time scale that a menu set to 0.
  DOVirtual::DelayedCall(seconds, std::move(call), true);
}

void Profile::Read(const ParameterList& parameters, std::function<void(bool ok, int code)> done) {
  KelvraKit* kit = KelvraKit::Instance();
  if (!kit) {
    Debug::LogError("Profile: no backend kit to read the profile with");
    done(false, -1);
    return;
  }
  std::vector<std::string> names;
  for (const auto& p : parameters) names.push_back(ToString(p->parameter));
  // The kit's own call (rather than the parameter store's) so that the answer's code tells a
  // refused sign-in from a failed read; the checks and the merge are the store's.
  kit->GetParameters(
      [parameters, done = std::move(done)](bool status, const std::optional<ParameterHelper::Replies>& items,
                                           const std::string& message, int code) {
        if (!status) {
          Debug::LogError(message);
          done(false, code);
          return;
        }
        // A success without items counts as an empty reply and goes through the same check as any
        // other.
        const auto replies = items.value_or(ParameterHelper::Replies{});
        std::string problem;
        if (!ParameterHelper::CheckResponse(replies)) {
          done(false, code);
        } else if (!ParameterHelper::TryUpdateLocal(replies, parameters, &problem)) {
          Debug::LogError("The parameter reply cannot be merged: " + problem);
          done(false, code);
        } else {
          done(true, code);
        }
      },
      "", true, true, false, names);
}

void Profile::Build(Callback callback) {
  // Asked before the push, because building() is true as soon as the list has an entry. A null
  // callback still adds one, or this build would not count as pending.
  const bool pending = building();
  buildCallbacks_.push_back(callback ? std::move(callback) : Callback([](bool) {}));
  if (pending) return;  // joins the build under way

  signInRefused_ = false;
  Offline = std::shared_ptr<OfflineProfile>(OfflineProfile::Load());
  ParameterList ask = {Online->GameVersion, Online->DeviceId};
  // Without a loaded record there is nothing local to keep, so the same read also asks for the
  // batch and fills the new record.
  const bool fresh = !Offline;
  if (fresh) {
    Offline = std::make_shared<OfflineProfile>();
    for (auto& p : Offline->Batch()) ask.push_back(p);
  }
  Read(ask, [this, fresh](bool ok, int code) {
    if (!ok) {
      // Only this first read sets the flag; a failure later on in CheckDevice leaves it false.
      signInRefused_ = code == 401;
      FinishBuild(false);
      return;
    }
    if (fresh) BoundAvatar();
    CheckDevice([this](bool ready) { FinishBuild(ready); });
  });
  if (KelvraKit* kit = KelvraKit::Instance())
    User = kit->getLocalProfileData();
  else
    User.reset();
}

void Profile::LoadOffline() {
  if (!Offline) {
    Offline = std::shared_ptr<OfflineProfile>(OfflineProfile::Load());
    if (!Offline) Offline = std::make_shared<OfflineProfile>();
  }
  if (KelvraKit* kit = KelvraKit::Instance())
    User = kit->getLocalProfileData();
  else
    User.reset();
}

void Profile::FinishBuild(bool ok) {
  if (ok) ready_ = true;
  std::vector<Callback> callbacks;
  // The list is emptied before the calls, so a callback that calls Build again starts a new build
  // instead of joining the finished one.
  callbacks.swap(buildCallbacks_);
  for (auto& cb : callbacks) cb(ok);
}

void Profile::CheckDevice(Callback callback) { CheckDeviceTry(0, std::move(callback)); }

void Profile::CheckDeviceTry(int tries, Callback callback) {
  if (!callback) callback = [](bool) {};
  const std::string& claimed = Online->DeviceId->LocalValue;
  if (claimed.empty()) {
    // Never claimed: the local record goes to the server and this device claims it.
    UpdateAndSaveOffline();
    UpdateDeviceID(true, std::move(callback));
    return;
  }
  if (claimed != DeviceIdentifier()) {
    // Last used on another device: the server's copy wins.
    Offline = std::make_shared<OfflineProfile>();
    std::shared_ptr<OfflineProfile> record = Offline;
    Read(record->Batch(), [this, tries, record, callback](bool ok, int) {
      if (record != Offline) return;  // a later build replaced the record
      if (!ok) {
        // `tries` counts from 0: with MaxTries at 5 the fifth failed read gives up, after waits of
        // 1, 2, 4 and 8 s.
        if (tries + 1 >= MaxTries) {
          Debug::LogError("Profile: the server's profile could not be read; giving up for now");
          callback(false);
          return;
        }
        After(Backoff(tries + 1), [this, tries, callback] { CheckDeviceTry(tries + 1, callback); });
        return;
      }
      BoundAvatar();
      // These values came from the server, so none of them waits to be sent. The save comes before
      // the claim: a claim without it would make this device pass for the current one while its
      // file still held older values.
      record->isDirty = false;
      record->Save();
      UpdateDeviceID(false, callback);
    });
    return;
  }
  // The claim is already this device's, so its record stands. A push that is still unsent goes out
  // again, and the callback does not wait for its answer.
  if (Offline && Offline->isDirty) UpdateAndSaveOffline();
  callback(true);
}

void Profile::UpdateDeviceID(bool isRegister, Callback callback) {
  UpdateDeviceIDTry(isRegister, 0, callback ? std::move(callback) : Callback([](bool) {}));
}

void Profile::UpdateDeviceIDTry(bool isRegister, int tries, Callback callback) {
  ParameterHelper* store = ParameterHelper::Instance.get();
  if (!store) {
    Debug::LogError("Profile: no parameter store to claim the account with");
    callback(false);
    return;
  }
  Online->DeviceId->SetUpdateValue(DeviceIdentifier(), ParameterOperationEnum::Replace, -1);
  store->UpdateParameters(
      [this, isRegister, tries, callback](bool ok) {
        if (ok) {
          callback(true);
          return;
        }
        if (tries + 1 >= MaxTries) {
          Debug::LogError("Profile: the account could not be claimed for this device; giving up for now");
          callback(false);
          return;
        }
        After(Backoff(tries + 1), [this, isRegister, tries, callback] {
          UpdateDeviceIDTry(isRegister, tries + 1, callback);
        });
      },
      true, true, {Online->DeviceId});
}

void Profile::UpdateAndSaveOffline() {
  if (!Offline) {
    Debug::LogError("Profile.UpdateAndSaveOffline: the profile has not been built");
    return;
  }
  std::shared_ptr<OfflineProfile> record = Offline;
  // Marked and saved before sending, so the new values are kept locally whether or not an answer
  // comes.
  record->isDirty = true;
  record->Save();
  ParameterList batch = record->Batch();
  for (auto& p : batch) p->SetUpdateValue(ParameterOperationEnum::Replace, -1);
  // Counted before anything is sent: an answer to an earlier push no longer speaks for the
  // values now in the record.
  const unsigned generation = ++pushGeneration_;
  ParameterHelper* store = ParameterHelper::Instance.get();
  if (!store) {
    Debug::LogError("Profile: no parameter store; the profile stays marked unsent");
    return;
  }
  store->UpdateParameters(
      [this, record, generation](bool ok) {
        // An earlier push's answer says nothing about values changed since it was sent.
        if (generation != pushGeneration_ || record != Offline) return;
        // A failure needs no second save, since the mark was already set at the save above.
        record->isDirty = !ok;
        if (ok) record->Save();
      },
      false, true, batch);
}

void Profile::RemoveProflie() {
  if (Offline)
    Offline->Remove();
  else
    OfflineProfile().Remove();
}

// Needs Offline to be set. The limit itself is allowed: by default 262144 characters stay and
// 262145 are dropped.
void Profile::BoundAvatar() {
  auto& avatar = Offline->PlayerAvatar->LocalValue;
  if (avatar && avatar->size() > MaxAvatarChars) {
    Debug::LogWarning("Profile: the server's avatar text is too long (" + std::to_string(avatar->size()) +
                      " characters); it is not kept");
    avatar.reset();
  }
}
