/*
 * Lets calling code describe a request step by step without knowing the concrete builder, each
 * step returning the builder for the next call.
 */
#pragma once
// The chaining interface of the request builder.
#include <cstdint>
#include <string>

#include "backend/transport/Verb.h"
#include "platform/data/Json.h"

namespace KelvraSDK {

class IBuilder {
 public:
  virtual ~IBuilder() = default;
  virtual IBuilder& Method(Verb verb) = 0;
  virtual IBuilder& AddHeader(std::string key, std::string value) = 0;
  virtual IBuilder& AddUrlPart(const std::string& urlPart) = 0;
  // Default arguments follow the static type, so this 0 must match the one in RequestBuilder.
  virtual IBuilder& AddParam(std::string key, eng::Json value, std::size_t index = 0) = 0;
  virtual IBuilder& Page(int pgae, int size) = 0;
  virtual IBuilder& Page(int pgae) = 0;
};

}  // namespace KelvraSDK
