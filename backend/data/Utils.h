#pragma once
// Time and random helpers of the kit.
namespace KelvraSDK {

class Utils {
 public:
  // Whole seconds since 1970-01-01 00:00 UTC.
  static int GetTimeStamp();
  // A six-digit number from 100000 to 999998, from the engine's random source.
  static int RandomNumber();
};

}  // namespace KelvraSDK
