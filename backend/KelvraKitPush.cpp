// The kit's push-message operations.
#include "backend/KelvraKit.h"
#include "backend/RequestBuilder.h"

namespace KelvraSDK {

std::shared_ptr<RequestClass<std::string>> KelvraKit::UpdateFcmToken(const std::string& token,
                                                                     bool autoFire, bool forceRetry,
                                                                     bool isVirtual) {
  RequestBuilder builder(KelvraServer::Core);
  builder.Method(Verb::POST).AddUrlPart("pushnotification").AddUrlPart("UpdateUserFcmId");
  // The token is sent as given; an empty one is not filtered out here.
  builder.AddParam("FcmId", token);
  // Unlike AnonymousLogin, this passes no ProfileHook(), so the reply does not go through the
  // kit's handling of the stored profile.
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, nullptr);
}

}  // namespace KelvraSDK
