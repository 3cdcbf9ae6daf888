#pragma once
// A resource record: coins and skill points.
#include <cstdint>

struct SourcesStruct {
  std::int32_t Coin = 0;
  std::int32_t SkillPoint() const { return skillPoint_; }
  void setSkillPoint(std::int32_t v) { skillPoint_ = v; }

 private:
  std::int32_t skillPoint_ = 0;
};
