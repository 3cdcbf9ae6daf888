#pragma once
namespace KelvraSDK {

// The request verb. UPLOAD is declared for the wire format but no request is made for it.
enum class Verb : int { POST = 0, GET = 1, UPLOAD = 2 };

}  // namespace KelvraSDK
