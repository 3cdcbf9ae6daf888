#pragma once
// Turns one kit operation into one request: address, path, verb, headers, parameters and
// paging; then either hands the request back for a bundle of the caller's or sends it at once
// as a bundle of one. Path parts, query keys and query values are percent-encoded where they
// hold anything but plain address characters (the game's own values are sent unchanged).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/transport/IBuilder.h"
#include "backend/transport/IRequest.h"
#include "backend/kit/KelvraGenericCallback.h"
#include "backend/kit/KelvraServer.h"
#include "backend/transport/RequestBundleClass.h"
#include "backend/transport/RequestClass.h"
#include "backend/transport/ServerAccess.h"
#include "platform/engine/Debug.h"

namespace KelvraSDK {

class RequestBuilder : public IBuilder {
 public:
  static constexpr float kTimeOut = 25.0f;

  // An absolute address. Needs a live RequestHelper (std::logic_error otherwise).
  explicit RequestBuilder(std::string url);
  // The core server's "api/standalone/"; the other kinds have neither address nor headers.
  explicit RequestBuilder(KelvraServer serverType);

  RequestBuilder& Method(Verb verb) override;
  RequestBuilder& AddHeader(std::string key, std::string value) override;
  RequestBuilder& AddUrlPart(const std::string& endPoint) override;
  // Index may be at most one past the last parameter set (std::invalid_argument otherwise).
  RequestBuilder& AddParam(std::string key, eng::Json value, std::size_t index = 0) override;
  // Opens the next parameter set with no entries yet: a body of {} for a call without fields,
  // or an empty object in a list body.
  RequestBuilder& AddParameterSet();
  RequestBuilder& Page(int pgae, int size) override;
  RequestBuilder& Page(int pgae) override;

  std::string BuildGetUrl(std::string oldUrl) const;

  // Returns the request when autoFire is false; sends it as a bundle of one and returns null
  // when it is true.
  template <class T>
  std::shared_ptr<RequestClass<T>> Build(bool autoFire, bool forceRetry, bool isVirtual,
                                         KelvraGenericCallback<T> callback,
                                         std::function<void(T&)> kelvraCallBack = {},
                                         bool isListParameters = false);

  static std::string NewUniqueIdentify();
  static std::string EscapeQueryText(std::string_view text);
  static std::string EscapeUrlPart(std::string_view text);
  static std::string QueryText(const eng::Json& value);

  const std::string& url() const { return url_; }
  const HeaderSet& headers() const { return headers_; }
  const std::vector<ParameterSet>& parameters() const { return parameters_; }
  Verb httpVerb() const { return httpVerb_; }
  int size() const { return size_; }
  int index() const { return index_; }

 private:
  std::string url_;
  std::vector<ParameterSet> parameters_;
  HeaderSet headers_;
  Verb httpVerb_ = Verb::POST;
  int size_ = 10;
  int index_ = 0;
};

template <class T>
std::shared_ptr<RequestClass<T>> RequestBuilder::Build(bool autoFire, bool forceRetry, bool isVirtual,
                                                       KelvraGenericCallback<T> callback,
                                                       std::function<void(T&)> kelvraCallBack,
                                                       bool isListParameters) {
  if (httpVerb_ == Verb::GET) url_ = BuildGetUrl(url_);
  auto request = std::make_shared<RequestClass<T>>(httpVerb_, url_, parameters_, headers_, index_,
                                                   size_, isListParameters, kTimeOut);
  request->forceRetry = forceRetry;
  request->isVirtual = isVirtual;
  request->reqCallback.Success = [callback, kelvraCallBack](std::optional<T>& data,
                                                            const std::string& message, int status) {
    if (!callback) {
      eng::Debug::Log(message);
      return;
    }
    if (kelvraCallBack && data) kelvraCallBack(*data);
    callback(true, data, message, status);
  };
  request->reqCallback.Error = [callback](const std::string& message, int status) {
    if (!callback) {
      eng::Debug::Log(message);
      return;
    }
    callback(false, std::nullopt, message, status);
  };
  if (!autoFire) return request;

  auto bundle = std::make_shared<RequestBundleClass>(
      request, [request](bool ok, RequestBundleClass& sent) {
        if (!ok)
          request->reqCallback.Error("Error", -1);
        else
          eng::Debug::Log("Bundle Id " + std::to_string(sent.Id) + " Succed!");
      });
  ServerAccess::SendBatchRequest(bundle);
  return nullptr;
}

}  // namespace KelvraSDK
