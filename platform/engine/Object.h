#pragma once
// Base of everything the engine owns (scene objects and components). Each object carries a
// liveness token shared with the weak handles (Ref<T>) that point at it, so a reference to a
// destroyed object reads as empty instead of dangling.
#include <memory>
#include <stdexcept>
#include <string>

namespace eng {

struct Life {
  bool alive = true;
};

// Thrown when code goes through a reference to an object that has been destroyed. The frame
// loop catches it per callback and logs it, as the engine does, so one broken component does
// not stop the game.
class MissingReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return id_; }
  const std::shared_ptr<Life>& life() const { return life_; }
  // False once the engine has destroyed it (at the end of the frame that asked).
  bool alive() const { return life_->alive; }

 protected:
  Object();

 private:
  friend class Engine;
  friend class GameObject;
  void kill() { life_->alive = false; }
  int id_;
  std::shared_ptr<Life> life_;
};

}  // namespace eng
