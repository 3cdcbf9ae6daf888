// The kit's account operations.
#include "backend/KelvraKit.h"
#include "backend/RequestBuilder.h"
#include "platform/engine/Application.h"

namespace KelvraSDK {

std::shared_ptr<RequestClass<UserModel>> KelvraKit::AnonymousLogin(
    const std::string& nickName, KelvraGenericCallback<UserModel> callback, const std::string& Phone,
    bool autoFire, bool forceRetry, bool isVirtual) {
  // The builder collects the verb, path parts and parameters first; Build then makes the request
  // from them and takes the three flags as given.
  RequestBuilder builder(KelvraServer::Core);
  builder.Method(Verb::POST).AddUrlPart("user").AddUrlPart("guestlogin");
  // GameID is sent as it stands, so a kit whose id was not set sends -1.
  builder.AddParam("GuestDeviceId", eng::SystemInfo::deviceUniqueIdentifier)
      .AddParam("Nickname", nickName)
      .AddParam("GameKey", GameID);
  // An empty phone leaves the parameter out instead of sending it blank.
  if (!Phone.empty()) builder.AddParam("Phone", Phone);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

}  // namespace KelvraSDK
