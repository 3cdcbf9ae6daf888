#pragma once
// Small helpers for list parameters.
#include <utility>
#include <vector>

#include "backend/parameters/Parameters.h"

namespace KelvraSDK {

class KeyValueAction {
 public:
  // One (id, value) pair, as ListParameter<T>::SetListUpdateValue takes them.
  template <class T>
  static std::pair<int, T> ListValue(int index, T value) {
    return {index, std::move(value)};
  }
  template <class T>
  static std::vector<T> ToValueArray(const std::vector<BaseListParameterItemClass<T>>& value) {
    std::vector<T> values;
    values.reserve(value.size());
    for (const auto& item : value) values.push_back(item.Value);
    return values;
  }
};

}  // namespace KelvraSDK
