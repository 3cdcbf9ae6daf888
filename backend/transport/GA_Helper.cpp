/*
 * Joins the details of one failed request into a single text and writes it with one Log call, so
 * the parts stay together in the log.
 */
#include "backend/transport/GA_Helper.h"

#include <string>

#include "platform/engine/Debug.h"

void GA_Helper::SendHttpRequestFailed(std::string_view url, std::string_view body,
                                      std::string_view method, std::int64_t delayTime,
                                      std::string_view uniqueIdentify) {
  // The colour tag opened here is closed by the last append.
  std::string line = "<color=#FF5733>Http Request Failed: ";
  line += url;
  line += " | Delay:" + std::to_string(delayTime);
  line += "| method:";
  line += method;
  line += "| body";
  line += body;
  line += "| uniqueIdentify";
  line += uniqueIdentify;
  line += "</color>";
  eng::Debug::Log(line);
}
