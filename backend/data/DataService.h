#pragma once
// Copies the database file packaged with the app into the persistent data folder, once. No
// code opens the copy.
#include <string>

#include "backend/kit/Singleton.h"
#include "backend/records/Score.h"

namespace KelvraSDK {

class DataService : public Singleton<DataService> {
 public:
  int DBVersion = -1;  // set on the scene object; nothing reads it back

  void Awake() override;
  void OnDestroy() override { Singleton<DataService>::OnDestroy(); }

  // The name must be a plain file name (std::invalid_argument otherwise: "DB name not set!"
  // for an empty one).
  void CreateConnection(const std::string& DatabaseName);
  void CreateDB();
  void SaveRecord(const Score&) {}
  void OnUpgrade(int, int) {}

 private:
  const std::string PREFS_DB_CREATED = "kelvra_db_created";
};

}  // namespace KelvraSDK
