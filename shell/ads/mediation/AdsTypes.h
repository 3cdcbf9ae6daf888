#pragma once
// The mediation controller's enumerations: the three ads networks, the show order of a
// package, and the show state of an ad unit.
enum class AdsNetworkType : int { First = 0, Second = 1, Third = 2 };
enum class ShowOrderType : int { networkOrder = 0, packageOrder = 1 };
enum class ShowState : int { Ready = 0, OnLoad = 1, Loaded = 2, OnShow = 3, Showed = 4, OnError = 5, OnHide = 6 };

inline const char* AdsNetworkTypeName(AdsNetworkType type) {
  switch (type) {
    case AdsNetworkType::First: return "First";
    case AdsNetworkType::Second: return "Second";
    case AdsNetworkType::Third: return "Third";
  }
  return "Unknown";
}
