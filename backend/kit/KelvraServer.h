#pragma once
namespace KelvraSDK {

// The backend's server kinds; only Core has an address.
enum class KelvraServer : int { Core = 0, Prediction = 1, SignalR = 2 };

}  // namespace KelvraSDK
