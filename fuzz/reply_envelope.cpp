// The kit's reading of a reply body: the cloud-record unquoting, the envelope and the mapper
// for a few record shapes, bare (virtual) and enveloped, and the masking of logged bodies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/records/LeaderBoardModel.h"
#include "backend/records/PlayerData.h"
#include "backend/records/UserModel.h"
#include "backend/transport/RequestClass.h"
#include "backend/transport/SecretFields.h"
#include "platform/engine/Debug.h"

namespace {

template <class T>
class Reader : public KelvraSDK::RequestClass<T> {
 public:
  explicit Reader(bool bare)
      // UPLOAD makes no HTTP request, so no engine or kit is needed to make the reader.
      : KelvraSDK::RequestClass<T>(KelvraSDK::Verb::UPLOAD, "http://127.0.0.1:9/fuzz", {}, {}, 0, 0, false, 25) {
    this->isVirtual = bare;
  }
  void Read(const std::string& body) {
    std::string problem;
    if (this->ReadReply(body, problem)) (void)this->Response;
  }
};

template <class T>
void ReadBoth(const std::string& body) {
  static Reader<T> enveloped(false), bare(true);
  enveloped.Read(body);
  bare.Read(body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::Debug::setLogEnabled(false);  // the reader logs every failure; the fuzzer needs none
  const std::string body(reinterpret_cast<const char*>(data), size);
  ReadBoth<KelvraSDK::UserModel>(body);
  ReadBoth<std::vector<KelvraSDK::LeaderBoardModel>>(body);
  ReadBoth<std::string>(body);
  ReadBoth<std::int64_t>(body);
  ReadBoth<PlayerData>(KelvraSDK::IRequest::UnquotePlayerData(body));
  (void)KelvraSDK::SecretFields::MaskBody(body);
  (void)KelvraSDK::SecretFields::MaskUrl(body);
  return 0;
}
