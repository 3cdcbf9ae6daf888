// The kit's storage operations: the cloud record, player parameters, settings, counters and
// goods.
#include "backend/kit/KelvraKit.h"

namespace KelvraSDK {
namespace {

// Separates the names with commas and puts none before the first: {"Coin", "PlayerRank"} gives
// "Coin,PlayerRank", and an empty list gives "". Names are not escaped, so a name that itself
// holds a comma reads as two names in the joined text.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) joined += ",";
    joined += names[i];
  }
  return joined;
}

// Turns a batch into the JSON array that PostParameters and BuyGood send, in batch order. Null
// entries are skipped, so the array can be shorter than the batch; an empty batch still gives []
// and not JSON null.
eng::Json WireItems(const ParameterList& parameters) {
  eng::Json items = eng::Json::array();
  for (const auto& parameter : parameters)
    if (parameter) items.push_back(parameter->ToWireJson());
  return items;
}

}  // namespace

// Returns the decrypted record, or nullopt both when nothing is stored and when decryption fails.
// The caller cannot tell the two apart from the result; only the second case leaves a log line.
std::optional<std::string> KelvraKit::getLocalCloudData() {
  const std::string stored = eng::PlayerPrefs::GetString(PREFS_CLOUD_DATA);
  // An empty text counts as no record and is never handed to the decryption.
  if (stored.empty()) return std::nullopt;
  try {
    return AES::Decrypt(stored);
  } catch (const AES::Error&) {
    eng::Debug::LogError("The local cloud record cannot be decrypted.");
    return std::nullopt;
  }
}

// Sends the locally stored record, decrypted, as the Data of one POST. With no stored key there is
// no request: the callback is answered before this method returns, with status false and code -1,
// and the result is null, so a caller that wants to bundle the request must check for null first.
KelvraKit::Req<std::string> KelvraKit::PostLocalCloudModel(KelvraGenericCallback<std::string> callback,
                                                           bool autoFire, bool forceRetry, bool isVirtual) {
  if (!eng::PlayerPrefs::HasKey(PREFS_CLOUD_DATA)) {
    if (callback) callback(false, std::nullopt, "Save cloud before", -1);
    return nullptr;
  }
  const auto data = getLocalCloudData();
  RequestBuilder builder = Core(Verb::POST, {"storage", "set"});
  // The key can exist while its text is empty or undecryptable. The request is built in that case
  // too, and Data is then JSON null instead of a text.
  builder.AddParam("Data", data ? eng::Json(*data) : eng::Json(nullptr));
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Hands the answer to the callback as a PlayerData. This method does not write the local record
// that getLocalCloudData reads; keeping the two in step is up to the caller.
KelvraKit::Req<PlayerData> KelvraKit::FetchCloudModel(KelvraGenericCallback<PlayerData> callback, bool autoFire,
                                                      bool forceRetry, bool isVirtual) {
  return Core(Verb::GET, {"storage", "get"}).Build<PlayerData>(autoFire, forceRetry, isVirtual, std::move(callback));
}

KelvraKit::Req<KelvraKit::ParameterReplies> KelvraKit::GetParameters(KelvraGenericCallback<ParameterReplies> callback,
                                                                     const std::string& eventId, bool autoFire,
                                                                     bool forceRetry, bool isVirtual,
                                                                     const std::vector<std::string>& parameters) {
  RequestBuilder builder = Core(Verb::GET, {"storage", "getparameters"});
  // "No event" travels as the word null, not as an empty or absent field. With eventId "" and the
  // names Coin and PlayerRank, the request carries eventId "null" and parameters
  // "Coin,PlayerRank".
  builder.AddParam("eventId", eventId.empty() ? "null" : eventId).AddParam("parameters", JoinNames(parameters));
  return builder.Build<ParameterReplies>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// The items are rendered to JSON during this call, so the request carries the operation, event and
// value each parameter holds now. Changing a parameter afterwards does not alter a request that
// was already built, even one held back with autoFire false.
KelvraKit::Req<KelvraKit::ParameterReplies> KelvraKit::PostParameters(KelvraGenericCallback<ParameterReplies> callback,
                                                                      const ParameterList& parameters,
                                                                      bool autoFire, bool forceRetry,
                                                                      bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"storage", "setparameters"});
  builder.AddParam("request", WireItems(parameters));
  return builder.Build<ParameterReplies>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// The same read as GetParameters, with the same "null" event text and comma-joined names, but on
// its own route and for the player given by userID.
KelvraKit::Req<KelvraKit::ParameterReplies> KelvraKit::GetUserParameterById(
    int userID, KelvraGenericCallback<ParameterReplies> callback, const std::string& eventId, bool autoFire,
    bool forceRetry, bool isVirtual, const std::vector<std::string>& parameters) {
  RequestBuilder builder = Core(Verb::GET, {"storage", "getparametersbyuserid"});
  builder.AddParam("userId", userID)
      .AddParam("eventId", eventId.empty() ? "null" : eventId)
      .AddParam("parameters", JoinNames(parameters));
  return builder.Build<ParameterReplies>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// This overload takes no parameter names: the user id is the only field it adds. The callback's
// type selects between the three overloads, and this is the one that builds a request.
KelvraKit::Req<KelvraKit::ParameterReplies> KelvraKit::GetUserDataById(int userID,
                                                                       KelvraGenericCallback<ParameterReplies> callback,
                                                                       bool autoFire, bool forceRetry,
                                                                       bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"storage", "getcompetitor"});
  builder.AddParam("CompetitorUserId", userID);
  return builder.Build<ParameterReplies>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Builds no request. A callback that is set gets status false, no value and code -1 before the
// call returns; an empty callback makes the call do nothing.
void KelvraKit::GetUserDataById(int, KelvraGenericCallback<CloudDataModel> callback) {
  if (callback) callback(false, std::nullopt, "GetUserDataById with a cloud record answer is not offered", -1);
}

// Behaves like the overload above, except that this callback type takes a plain text, so the
// missing answer is "" and not nullopt.
void KelvraKit::GetUserDataById(int, KelvraCallback callback) {
  if (callback) callback(false, "", "GetUserDataById with a text answer is not offered", -1);
}

// The key goes into the route list beside the fixed words, not into the parameters, so it is part
// of the address being called. SourceIncrement and SourceReplace place it the same way.
KelvraKit::Req<std::int64_t> KelvraKit::GetSourceValue(const std::string& key,
                                                       KelvraGenericCallback<std::int64_t> callback, bool autoFire,
                                                       bool forceRetry, bool isVirtual) {
  return Core(Verb::GET, {"source", "getmyvalue", key})
      .Build<std::int64_t>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Shares its route with SourceReplace; the field name alone tells the two apart. A value of 5 goes
// out here as ValueIncrement 5, and there as ValueReplacement 5, so mixing up the names changes
// what is asked for without any error on this side.
KelvraKit::Req<std::string> KelvraKit::SourceIncrement(const std::string& key, std::int64_t value,
                                                       const std::string& log,
                                                       KelvraGenericCallback<std::string> callback, bool autoFire,
                                                       bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"source", "setmyvalue", key});
  builder.AddParam("ValueIncrement", value).AddParam("ChangeLog", log);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Sends the new value itself, not a difference, under ValueReplacement. The log text is added as
// ChangeLog even when it is empty.
KelvraKit::Req<std::string> KelvraKit::SourceReplace(const std::string& key, std::int64_t value,
                                                     const std::string& log,
                                                     KelvraGenericCallback<std::string> callback, bool autoFire,
                                                     bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"source", "setmyvalue", key});
  builder.AddParam("ValueReplacement", value).AddParam("ChangeLog", log);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

KelvraKit::Req<std::vector<Good>> KelvraKit::GetAllGood(KelvraGenericCallback<std::vector<Good>> callback,
                                                        bool autoFire, bool forceRetry, bool isVirtual) {
  return Core(Verb::GET, {"good", "get"}).Build<std::vector<Good>>(autoFire, forceRetry, isVirtual, std::move(callback));
}

KelvraKit::Req<GoodPurchaseResult> KelvraKit::PurchaseGood(const std::string& GoodKey,
                                                           KelvraGenericCallback<GoodPurchaseResult> callback,
                                                           bool autoFire, const std::string& SKUToken,
                                                           bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"good", "purchase"});
  builder.AddParam("GoodKey", GoodKey);
  // Without a token the field is left out altogether, not sent as an empty text. BuyGood treats
  // its token the same way.
  if (!SKUToken.empty()) builder.AddParam("SKUToken", SKUToken);
  return builder.Build<GoodPurchaseResult>(autoFire, forceRetry, isVirtual, std::move(callback));
}

KelvraKit::Req<GoodPreOrderResult> KelvraKit::PreOrder(const std::string& GoodKey,
                                                       KelvraGenericCallback<GoodPreOrderResult> callback,
                                                       bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"good", "preorder"});
  builder.AddParam("GoodKey", GoodKey);
  return builder.Build<GoodPreOrderResult>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Only GoodKey and DiscountAllow are in every request; the other fields are added when they carry
// something. Parameter updates can ride along in the same request, in the item form PostParameters
// uses.
KelvraKit::Req<GoodBuyResult> KelvraKit::BuyGood(const std::string& GoodKey, bool useDiscount,
                                                 KelvraGenericCallback<GoodBuyResult> callback,
                                                 const ParameterList& parameters, const std::string& SKUToken,
                                                 int MyClubId, bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"good", "buy"});
  // The flag travels as the text "true" or "false", not as a JSON boolean.
  builder.AddParam("GoodKey", GoodKey).AddParam("DiscountAllow", useDiscount ? "true" : "false");
  // -1 is the mark for "no club". Any other number is sent, 0 included.
  if (MyClubId != -1) builder.AddParam("MyClubId", MyClubId);
  if (!SKUToken.empty()) builder.AddParam("SKUToken", SKUToken);
  // The test looks at the batch, not at the rendered items: a batch holding only null pointers is
  // not empty, so it still adds the field, with [] as its value.
  if (!parameters.empty()) builder.AddParam("StorageParameters", WireItems(parameters));
  return builder.Build<GoodBuyResult>(autoFire, forceRetry, isVirtual, std::move(callback));
}

KelvraKit::Req<std::string> KelvraKit::SendInAppLog(const std::string& D_userId, const std::string& D_itemId,
                                                    int D_price, int D_currency, const std::string& D_orderId,
                                                    const std::string& D_purchaseToken,
                                                    KelvraGenericCallback<std::string> callback, bool autoFire,
                                                    bool forceRetry, bool isVirtual) {
  // The field names are wire names and differ from the argument names in places: D_userId goes out
  // as D_userID and D_itemId as D_itemID, while D_orderId keeps its spelling. Renaming an argument
  // must not change these strings.
  RequestBuilder builder = Core(Verb::POST, {"cafebazar", "createlog"});
  builder.AddParam("D_userID", D_userId)
      .AddParam("D_itemID", D_itemId)
      .AddParam("D_price", D_price)
      .AddParam("D_currency", D_currency)
      .AddParam("D_orderId", D_orderId)
      .AddParam("D_purchaseToken", D_purchaseToken);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

}  // namespace KelvraSDK
