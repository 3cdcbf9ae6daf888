#include "backend/transport/IRequest.h"

#include <cmath>
#include <stdexcept>

#include "backend/transport/RequestHelper.h"
#include "backend/transport/SecretFields.h"
#include "platform/engine/Debug.h"
#include "shell/telemetry/GA_Helper.h"

namespace KelvraSDK {
namespace {

std::string WithoutParentheses(std::string value) {
  std::erase(value, '(');
  std::erase(value, ')');
  return value;
}

}  // namespace

IRequest::IRequest(Verb method, std::string url, std::vector<ParameterSet> parameters,
                   HeaderSet headers, int page, int size, bool isListParameters, float timeOut)
    : timeOut(timeOut),
      parameters(std::move(parameters)),
      isListParameters(isListParameters),
      headers(std::move(headers)),
      url(std::move(url)),
      httpVerb(method),
      PageIndex(page),
      PageSize(size) {
  httpError = false;
  request = SetRequest(method);
}

const char* IRequest::VerbText(Verb verb) {
  switch (verb) {
    case Verb::POST: return "POST";
    case Verb::GET: return "GET";
    case Verb::UPLOAD: return "UPLOAD";
  }
  return "POST";
}

eng::Json IRequest::BuildJson(const std::vector<ParameterSet>& parameterSets) const {
  auto asObject = [](const ParameterSet& set) {
    eng::Json object = eng::Json::object();
    for (const auto& [key, value] : set) object[key] = value;
    return object;
  };
  if (isListParameters) {
    eng::Json list = eng::Json::array();
    for (const auto& set : parameterSets) list.push_back(asObject(set));
    return list;
  }
  if (parameterSets.empty()) throw std::invalid_argument("a request body needs a parameter set: " + url);
  return asObject(parameterSets.front());
}

std::shared_ptr<eng::HttpRequest> IRequest::SetRequest(Verb method) {
  std::shared_ptr<eng::HttpRequest> http;
  const std::string shownUrl = SecretFields::MaskUrl(url);
  // The server kinds without an address build bare paths ("friend/request/"); the HTTP client
  // would take the first part for a host name and go looking for it. Such a request is made
  // without an HTTP request and so fails at the HTTP level, as nothing can answer it.
  if (url.find("://") == std::string::npos) {
    eng::Debug::LogError("No server address for " + shownUrl);
    return nullptr;
  }
  if (method == Verb::GET) {
    http = eng::HttpRequest::Get(url);
    eng::Debug::Log("<color=#gold>" + shownUrl + "</color>\r\n");
  } else if (method == Verb::POST) {
    const eng::Json body = BuildJson(parameters);
    http = eng::HttpRequest::Post(url, eng::DumpJson(body));
    http->SetTimeout(static_cast<int>(std::lround(timeOut)));
    eng::Debug::Log("<color=#gold>" + shownUrl + "</color>\r\n Body: \r\n" +
                    eng::DumpJson(SecretFields::Mask(body)));
  } else {
    return nullptr;
  }
  // No reply the kit reads comes near this; a larger one is refused, not held in memory.
  http->SetMaxReplyBytes(kMaxReplyBytes);
  // The access token and the device id (the guest sign-in trusts it alone) go to the core
  // server only, never to an address on another host.
  const bool coreServer = RequestHelper::IsCoreAddress(url);
  for (const auto& [key, value] : headers) {
    if ((key == "SecretKey" || key == "DeviceId") && !coreServer) continue;
    http->SetRequestHeader(key, WithoutParentheses(value));  // a refused header is left out
  }
  return http;
}

std::string IRequest::UnquotePlayerData(std::string text) {
  // The backend sends a stored record as JSON text in "data"; read that text as the JSON it
  // holds, so quotes, backslashes and control characters inside the record come back as
  // they were stored. Anything else is left for the envelope reader to judge.
  auto envelope = eng::ParseJson(text);
  if (!envelope || !envelope->is_object()) return text;
  auto data = envelope->find("data");
  if (data == envelope->end() || !data->is_string()) return text;
  auto record = eng::ParseJson(data->get_ref<const std::string&>());
  if (!record) return text;
  *data = std::move(*record);
  return eng::DumpJson(*envelope);
}

void IRequest::SendFailureReport() const {
  const std::string shownUrl = SecretFields::MaskUrl(url);
  std::string body = shownUrl;
  if (httpVerb == Verb::POST) {
    eng::Json list = eng::Json::array();
    for (const auto& set : parameters) {
      eng::Json object = eng::Json::object();
      for (const auto& [key, value] : set) object[key] = value;
      list.push_back(std::move(object));
    }
    body = eng::DumpJson(SecretFields::Mask(list));
  }
  const std::string* unique = headers.Find("UniqueIdentify");
  // The report is given no access token: it would never write one anyway.
  GA_Helper::SendHttpRequestFailed(shownUrl, body, VerbText(httpVerb), {}, reqElapsedMilliseconds,
                                   unique ? *unique : std::string());
}

void IRequest::SetResponse() {
  isDone = true;
  const std::string shownUrl = SecretFields::MaskUrl(url);
  if (httpError) {
    // The transport's time limit passed.
    SendFailureReport();
    eng::Debug::LogError("Timeout");
    retryState = true;
  } else if (!request || request->hasError()) {
    httpError = true;
    const std::string error = request ? request->error() : "no HTTP request is made for this verb or address";
    eng::Debug::LogError(shownUrl + "  " + error);
    SendFailureReport();
    retryState = true;
  } else if (request->status() != 200) {
    retryState = true;
    httpError = true;
    eng::Debug::LogError("Response Code : " + std::to_string(request->status()));
    eng::Debug::LogError("Server side error url=" + shownUrl);
    eng::Debug::LogError("Server side error:  | " + SecretFields::MaskBody(request->text()));
  } else {
    std::string body = request->text();
    eng::Debug::Log("Asked url=" + shownUrl);
    eng::Debug::Log(SecretFields::MaskBody(body) + " | " + std::to_string(reqElapsedMilliseconds));
    if (static_cast<double>(reqElapsedMilliseconds) > static_cast<double>(timeOut) * 1000.0)
      SendFailureReport();
    if (ReplyIsPlayerData()) body = UnquotePlayerData(std::move(body));
    eng::Debug::Log(SecretFields::MaskBody(body));
    std::string problem;
    if (ReadReply(body, problem)) {
      retryState = false;
    } else {
      retryState = true;
      httpError = true;
      eng::Debug::LogError("Catch error: | " + ReqTypeName() + " | " + problem);
    }
  }
  Deliver();
}

}  // namespace KelvraSDK
