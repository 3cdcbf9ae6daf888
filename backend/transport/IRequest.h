#pragma once
// One backend request as the transport sees it: verb, address, headers, parameters, flags,
// time limit and the HTTP request it makes at once. When the transport has the answer (or the
// time limit passed) SetResponse classifies it, logs it with secret values masked, reports
// failures and calls exactly one of the typed request's two outcomes.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "backend/data/OrderedDictionary.h"
#include "backend/transport/Verb.h"
#include "platform/data/Json.h"
#include "platform/net/HttpClient.h"

namespace KelvraSDK {

using HeaderSet = OrderedDictionary<std::string>;
// Values are kept as JSON: text, numbers, booleans, null, or a record or list for a body.
using ParameterSet = OrderedDictionary<eng::Json>;

class IRequest {
 public:
  // The largest reply a backend request takes in (a page of records with pictures fits).
  static constexpr std::size_t kMaxReplyBytes = 4u << 20;

  virtual ~IRequest() = default;
  IRequest(const IRequest&) = delete;
  IRequest& operator=(const IRequest&) = delete;

  std::shared_ptr<eng::HttpRequest> request;
  bool forceRetry = true;
  bool retryState = false;
  bool isVirtual = false;
  bool isDone = false;
  bool httpError = false;
  float maxDelayTimeMilliseconds = 1000;
  float timeOut = 25;
  std::vector<ParameterSet> parameters;
  bool isListParameters = false;
  HeaderSet headers;
  std::string url;
  int BundleId = 0;
  Verb httpVerb = Verb::POST;
  int PageIndex = 0;
  int PageSize = 10;
  std::int64_t reqElapsedMilliseconds = 0;

  // Classifies the answer and ends in one of the two outcomes.
  virtual void SetResponse();
  // A new HTTP request for the verb (none for UPLOAD).
  virtual std::shared_ptr<eng::HttpRequest> SetRequest(Verb method);
  virtual std::type_index ReqType() const = 0;

  // The body: the object of set 0, or with isListParameters the array of all sets. A body
  // without any set is a fault of the calling operation (std::invalid_argument).
  eng::Json BuildJson(const std::vector<ParameterSet>& parameterSets) const;

  static const char* VerbText(Verb verb);
  // A "data" member sent as JSON text is replaced by the JSON value that text holds (every
  // byte of the record kept); a reply of any other shape comes back unchanged.
  static std::string UnquotePlayerData(std::string text);

 protected:
  IRequest(Verb method, std::string url, std::vector<ParameterSet> parameters, HeaderSet headers,
           int page, int size, bool isListParameters, float timeOut);

  // Reads the reply; false, with the reader's message, when it does not read.
  virtual bool ReadReply(const std::string& body, std::string& problem) = 0;
  virtual bool ReplyIsPlayerData() const = 0;
  virtual std::string ReqTypeName() const = 0;
  virtual void Deliver() = 0;

 private:
  void SendFailureReport() const;
};

}  // namespace KelvraSDK
