/*
 * Numbers objects from 1 and clears their liveness token on destruction.
 */
#include "platform/engine/Object.h"

namespace eng {
namespace {
int g_nextId = 1;
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<Life>()) {}

Object::~Object() { life_->alive = false; }

}  // namespace eng
