#pragma once
// Failure reports of backend requests: one coloured line in the engine log per failed or slow
// request. The transport masks addresses and bodies before it calls; the report masks them
// again, so no caller can put a password, token or key into the log by passing it unmasked.
// The access token argument is accepted and never written. The record type, the category
// names and the two empty report operations are the vocabulary of a fuller report that
// nothing sends yet.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/EngineAll.h"

class GA_Helper : public eng::MonoBehaviour {
 public:
  static inline GA_Helper* Instance = nullptr;

  static inline const std::string Category1 = "HttpReqFailed";
  static inline const std::string Category2 = "HttpReqDelay";

  struct LogClass {
    std::string DeviceId;
    std::string OS;
    std::string DeviceName;
    std::string Version;
    std::string Type;
    std::string Body;
    std::int64_t ResponseTime = 0;
    std::string UniqueIdentify;

    LogClass(std::string body, std::string reqType, std::int64_t responseTime,
             std::string uniqueIdentify);
  };

  struct TestPostBodyClass {
    std::int32_t ValueReplacement = 1000;
    std::string ChangeLog = "init coin";
  };

  void Awake() override;
  void OnDestroy() override;

  static void SendHttpRequestFailed(std::string_view url, std::string_view body,
                                    std::string_view method, std::string_view secretKey,
                                    std::int64_t delayTime, std::string_view uniqueIdentify);
  static void SendHttpRequestDelay(std::string_view url, std::string_view body,
                                   std::string_view method, std::string_view secretKey,
                                   std::int64_t delayTime, std::string_view uniqueIdentify) {}
  void SendHttpLog(std::string_view cat, std::string_view url, std::string_view body,
                   std::string_view method, std::string_view secretKey,
                   std::string_view uniqueIdentify, std::int64_t value) {}

  // reqType + "|" + the address before its first "?".
  static std::string CleanGetReq(std::string_view getUrl, std::string_view reqType);
  static std::string LogInfo(const LogClass& log);
};
