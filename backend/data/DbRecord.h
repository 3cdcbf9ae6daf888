#pragma once
// Records kept in the local database copy derive from DbRecord<T>; it has no members.
#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

template <class T>
class IDbRecord {};

template <class T>
class DbRecord : public IDbRecord<T> {};

class DataBaseVersion : public DbRecord<DataBaseVersion> {
 public:
  int _id = 0;
  int Version = 0;
  int UserId = 0;
  KELVRA_JSON_FIELDS(_id, Version, UserId)
};

}  // namespace KelvraSDK
