#pragma once
// Small textures the renderer makes for itself. Need a current GL context.
#include <cstdint>

namespace eng {

// An RGBA8 texture of w x h pixels, clamped at the edges; `smooth` filters linearly.
unsigned MakeTexture(int w, int h, const void* rgba, bool smooth);
// A smooth white square of `size` pixels whose alpha falls off from its middle: `alpha` takes
// the closeness to the middle (1 there, 0 at the rim and beyond) and gives the alpha byte.
unsigned MakeRadialTexture(int size, std::uint8_t (*alpha)(float closeness));

}  // namespace eng
