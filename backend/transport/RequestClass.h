/*
 * Reads a reply into a typed envelope and passes it to one of two callbacks. IRequest::SetResponse
 * drives this: it calls ReadReply to fill Response, sets httpError if that fails, and then calls
 * Deliver. A virtual request has a reply without an envelope, so ReadReply wraps the bare data in
 * one with status 200 and Deliver can treat both kinds alike.
 */
#pragma once
// A request for a reply of type T: records and lists of records, text, a 64-bit integer, an
// optional integer, or raw bytes (std::vector<std::uint8_t>, virtual requests only).
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "backend/data/FullTypeName.h"
#include "backend/transport/IRequest.h"
#include "backend/data/JsonMapper.h"
#include "backend/transport/RequestCallback.h"
#include "backend/transport/Response.h"
#include "backend/records/PlayerData.h"

namespace KelvraSDK {

template <class T>
class RequestClass : public IRequest {
 public:
  RequestClass(Verb method, std::string url, std::vector<ParameterSet> parameters,
               HeaderSet headers, int page, int size, bool isListParameters, float timeOut)
      : IRequest(method, std::move(url), std::move(parameters), std::move(headers), page, size,
                 isListParameters, timeOut) {}

  // This member hides the template's name inside the class, hence the qualified
  // KelvraSDK::Response for the type.
  std::optional<KelvraSDK::Response<T>> Response;  // the last parsed envelope
  RequestCallback<T> reqCallback;
  std::optional<T> Value;  // not used by the pipeline

  std::type_index ReqType() const override { return typeid(T); }

 protected:
  bool ReadReply(const std::string& body, std::string& problem) override {
    if (!isVirtual) {
      std::string why;
      auto json = eng::ParseJson(body, &why);
      if (!json) {
        problem = body.empty() ? "the reply is empty" : "the reply is " + why;
        return false;
      }
      // Null has to fail here, because Deliver dereferences Response without a check when
      // httpError is false.
      if (json->is_null()) {
        problem = "the reply is null";
        return false;
      }
      // Parsed into a local first, so a failed read leaves Response as it was.
      std::optional<KelvraSDK::Response<T>> envelope;
      if (!JsonMapper::Read(*json, envelope, &problem)) return false;
      Response = std::move(envelope);
      return true;
    }
    KelvraSDK::Response<T> virtualReply;
    virtualReply.status = 200;
    if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
      // Bytes come straight from the HTTP request, not from the text body; SetResponse has already
      // ruled out a null request.
      virtualReply.data = request->bytes();
    } else if (body.find_first_not_of(" \t\r\n") != std::string::npos) {
      std::string why;
      auto json = eng::ParseJson(body, &why);
      if (!json) {
        problem = "the reply is " + why;
        return false;
      }
      if (!JsonMapper::Read(*json, virtualReply.data, &problem)) return false;
    }
    Response = std::move(virtualReply);
    return true;
  }

  // True for PlayerData and types derived from it; SetResponse then unpacks the "data" text before
  // ReadReply sees it.
  bool ReplyIsPlayerData() const override { return std::is_base_of_v<PlayerData, T>; }
  std::string ReqTypeName() const override { return FullTypeName<T>(); }

  void Deliver() override {
    // Must be tested first, since Response may be empty after a failure. Every such failure
    // reports "http error" and -1, while an unsuccessful envelope passes on its own message and
    // status.
    if (httpError) {
      if (reqCallback.Error) reqCallback.Error("http error", -1);
    } else if (Response->isSuccessfull()) {
      if (reqCallback.Success) reqCallback.Success(Response->data, Response->message, Response->status);
    } else {
      if (reqCallback.Error) reqCallback.Error(Response->message, Response->status);
    }
  }
};

}  // namespace KelvraSDK
