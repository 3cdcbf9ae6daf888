#pragma once
// Requests sent together: one callback when all have answered, and an optional child bundle
// that is sent only after this bundle's answers have been processed. Bundles live in
// shared_ptrs; a child keeps only a weak link to its parent.
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "backend/transport/IRequest.h"
#include "backend/transport/RequestClass.h"

namespace KelvraSDK {

class RequestBundleClass : public std::enable_shared_from_this<RequestBundleClass> {
 public:
  using BundleCallback = std::function<void(bool ok, RequestBundleClass& bundle)>;

  int Id = 0;
  int ReqCount = 0;  // answers still awaited
  BundleCallback Callback;
  std::vector<std::shared_ptr<IRequest>> Requests;
  bool resStaus = true;

  RequestBundleClass() = default;
  RequestBundleClass(std::vector<std::shared_ptr<IRequest>> requests, BundleCallback callback)
      : ReqCount(static_cast<int>(requests.size())),
        Callback(std::move(callback)),
        Requests(std::move(requests)) {}
  explicit RequestBundleClass(std::shared_ptr<IRequest> request, BundleCallback callback = {})
      : ReqCount(1), Callback(std::move(callback)), Requests{std::move(request)} {}

  static std::shared_ptr<RequestBundleClass> Make() { return std::make_shared<RequestBundleClass>(); }

  // An absent request is ignored.
  void Put(std::shared_ptr<IRequest> item) {
    if (!item) return;
    Requests.push_back(std::move(item));
    ++ReqCount;
  }
  void PutIntoChild(std::shared_ptr<IRequest> item) {
    if (!item) return;
    auto child = ChildRBC();
    child->parent_ = weak_from_this();
    child->Requests.push_back(std::move(item));
    ++child->ReqCount;
  }

  // The request at `index` as a request for T; none when it has another reply type.
  template <class T>
  std::shared_ptr<RequestClass<T>> Get(std::size_t index) const {
    return std::dynamic_pointer_cast<RequestClass<T>>(Requests.at(index));
  }

  // The child; a new empty one (with this bundle as its parent) when none is set.
  std::shared_ptr<RequestBundleClass> ChildRBC() {
    if (!childRBC_) {
      childRBC_ = std::make_shared<RequestBundleClass>();
      childRBC_->parent_ = weak_from_this();
    }
    return childRBC_;
  }
  void ChildRBC(std::shared_ptr<RequestBundleClass> child) { childRBC_ = std::move(child); }

  // The parent; an empty bundle when none is set (or it is gone).
  std::shared_ptr<RequestBundleClass> Parent() const {
    if (auto parent = parent_.lock()) return parent;
    return std::make_shared<RequestBundleClass>();
  }
  void Parent(const std::shared_ptr<RequestBundleClass>& parent) { parent_ = parent; }
  bool hasParent() const { return !parent_.expired(); }

 private:
  std::shared_ptr<RequestBundleClass> childRBC_;
  std::weak_ptr<RequestBundleClass> parent_;
};

}  // namespace KelvraSDK
