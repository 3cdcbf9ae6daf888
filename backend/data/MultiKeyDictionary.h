#pragma once
// A dictionary of dictionaries: [key1] gives (and makes, when missing) the inner one.
#include <map>

namespace KelvraSDK {

template <class T1, class T2, class T3>
class MultiKeyDictionary : public std::map<T1, std::map<T2, T3>> {
 public:
  bool ContainsKey(const T1& key1, const T2& key2) const {
    auto inner = this->find(key1);
    return inner != this->end() && inner->second.count(key2) > 0;
  }
};

}  // namespace KelvraSDK
