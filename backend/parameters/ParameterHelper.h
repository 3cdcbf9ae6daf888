#pragma once
// The store through which the game reads and writes batches of player parameters: one kit call
// per batch, a check of every item's status, and the merge of the server's values into the
// parameters' local values. Answers its caller with one bool; a reply that cannot be merged
// (an item whose value does not fit its parameter) is a failed batch and changes nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/kit/KelvraKit.h"
#include "backend/parameters/Parameters.h"
#include "backend/records/ParameterResponseClass.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"

namespace KelvraSDK {

class ParameterHelper : public eng::MonoBehaviour {
 public:
  using Callback = std::function<void(bool ok)>;
  using Replies = std::vector<ParameterResponseClass>;

  // The last one created; empty once it is destroyed.
  static inline eng::Ref<ParameterHelper> Instance;

  void Awake() override;

  // POST of the batch's updates, always sent at once; with updateLocal the answered values are
  // merged into the local values.
  void UpdateParameters(Callback callback, bool updateLocal, bool forceRetry, ParameterList parameters);
  // GET of the batch's values (eventId -1: none), merged on success. With autoFire false the
  // unsent request is returned for a bundle of the caller's.
  std::shared_ptr<RequestClass<Replies>> GetParameters(Callback callback, int eventId, bool autoFire,
                                                       bool forceRetry, ParameterList parameters);
  // Another player's values, merged into the given parameter objects.
  void GetParametersById(int userId, Callback callback, const std::string& eventId, ParameterList parameters);

  // True when every status is 200, 201 or 204 (an empty reply passes).
  static bool CheckResponse(const Replies& result);
  // Merges the reply into the parameters. Throws ParameterValueError for an item that cannot
  // be merged; values merged before it are then already changed (see TryUpdateLocal).
  static void UpdateLocal(Replies updateParameters, const ParameterList& parameters);
  // UpdateLocal, all or nothing: false (with the reason) and every local value as it was when
  // the reply cannot be merged.
  static bool TryUpdateLocal(const Replies& updateParameters, const ParameterList& parameters,
                             std::string* problem = nullptr);

 private:
  static std::vector<std::string> ConvertParamsToString(const ParameterList& parameters);
  std::string GetPostParameters(const ParameterList& parameters);
  static KelvraKit& Kit();
};

}  // namespace KelvraSDK
