#pragma once
// How a good is paid and what it gives; sent as its integer.
enum class GoodType {
  Free = 1,
  Src2Src = 2,
  Jbin2Src = 3,
  Src2Param = 4,
  Jbin2Param = 5,
  Src2Evnt = 6,
  Jbin2Evnt = 7,
  Cafe2Src = 8,
  Cafe2Param = 9,
  Cafe2Evnt = 10,
  Src2SrcParam = 11,
};
