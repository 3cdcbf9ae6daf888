/*
 * Sends batches of player parameters through the kit and folds the replies back into the
 * parameters' local values. Each call puts its batch in shared storage that the reply callback
 * also holds, so the parameters outlive the wait. On a reply, CheckResponse judges the item
 * statuses first, then TryUpdateLocal saves the local values, runs UpdateLocal and restores them
 * if an item does not fit. Scalars take their value directly, while lists and items made from
 * lists go through MergeList. The callbacks capture no helper object, so a reply can be handled
 * after the helper is gone.
 */
#include "backend/parameters/ParameterHelper.h"

#include <charconv>
#include <set>
#include <stdexcept>

#include "platform/engine/Debug.h"

namespace KelvraSDK {
namespace {

void LogDefault(const std::string& name, const eng::Json& value) {
  eng::Debug::Log("Parameter " + name + " value changed with DefValue " + parameter_detail::Display(value));
}

// Keeps empty pieces and always returns at least one, which is why callers may use front()
// unchecked: "Coin_3" gives {"Coin", "3"}, "Coin_" gives {"Coin", ""} and "" gives {""}.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(by); at != std::string::npos; at = text.find(by, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Reads the id from the second piece of the name; later pieces are ignored, so "A_3_4" gives 3.
// The whole piece must be a number that fits an int: "", "3x" and an overflowing number all throw,
// which makes the batch fail.
int ItemId(const std::vector<std::string>& parts, const std::string& name) {
  int id = 0;
  if (parts.size() < 2) throw ParameterValueError(name + ": a list item's name has no id after \"_\"");
  const std::string& text = parts[1];
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || ptr != text.data() + text.size())
    throw ParameterValueError(name + ": a list item's id is not a whole number");
  return id;
}

// Collects the reply items that belong to the list and hands them over in one call. Items are
// matched by the text before the first "_", so a list's name must not contain one. The record is
// read before the status is looked at, because the name sits inside it; even a 204 item or another
// parameter's item must therefore hold a readable record.
void MergeList(IParameter& list, std::vector<ParameterResponseClass>& items) {
  const std::string name = list.Parameter();
  std::vector<std::pair<int, eng::Json>> pairs;
  bool assoc = list.IsAssocList();
  for (auto& item : items) {
    auto record = ReadValueRecord(item.Data);
    const auto parts = Split(record.Parameter, '_');
    if (parts.front() != name) continue;
    // Status 201 means the default applies: with no Value and DefaultValue 100, the merge goes on
    // with 100.
    if (item.Status == 201) {
      record.Value = record.DefaultValue;
      LogDefault(parts.front(), record.DefaultValue.value_or(nullptr));
    }
    if (item.Status == 204) continue;
    // An associative list arrives whole in one item without an id, so the first match settles it
    // and ItemId is never reached.
    if (assoc) {
      eng::Debug::Log("Parameter " + parts.front() + " is assoc");
      list.SetAssocListLocalValue(record.Value.value_or(nullptr));
      return;
    }
    // Written back so that SetListLocalValue, which reads the record again, finds the default
    // chosen above in Value.
    item.Data = record.ToJson();
    pairs.emplace_back(ItemId(parts, record.Parameter), item.Data);
  }
  list.SetListLocalValue(pairs);
}

}  // namespace

void ParameterHelper::Awake() { Instance = this; }

// Looks the kit up on each call and does not keep the pointer. Without a live kit the exception
// reaches the caller and the batch's callback is not run.
KelvraKit& ParameterHelper::Kit() {
  KelvraKit* kit = KelvraKit::Instance();
  if (!kit) throw std::logic_error("the parameter store needs a live KelvraKit");
  return *kit;
}

bool ParameterHelper::CheckResponse(const Replies& result) {
  for (const auto& item : result)
    if (item.Status != 200 && item.Status != 201 && item.Status != 204) return false;
  return true;
}

// Takes the replies by value because the merge rewrites their data. A parameter with no matching
// reply item keeps its local value.
void ParameterHelper::UpdateLocal(Replies updateParameters, const ParameterList& parameters) {
  for (const auto& p : parameters) {
    if (!p) continue;
    if (!p->IsList && !p->ParentParameter) {
      const std::string name = p->Parameter();
      for (auto& item : updateParameters) {
        auto record = ReadValueRecord(item.Data);
        if (record.Parameter != name) continue;
        if (item.Status == 201) {
          record.Value = record.DefaultValue;
          item.Data = record.ToJson();
          LogDefault(name, record.DefaultValue.value_or(nullptr));
        }
        if (item.Status != 204) p->SetLocalValue(item.Data);
        // The first record with the name wins; later duplicates are ignored.
        break;
      }
    } else {
      // An item made for an update passes its reply to the list it came from. Several items of one
      // list repeat the same merge, which is harmless because list values are replaced by id.
      IParameter& list = p->IsList ? *p : *p->ParentParameter;
      MergeList(list, updateParameters);
    }
  }
}

bool ParameterHelper::TryUpdateLocal(const Replies& updateParameters, const ParameterList& parameters,
                                     std::string* problem) {
  // Everything the merge may touch: the parameters, and the lists their items come from.
  std::vector<std::pair<IParameter*, std::any>> saved;
  std::set<IParameter*> seen;
  for (const auto& p : parameters) {
    if (!p) continue;
    // Must pick the same object UpdateLocal will change, or the rollback would restore the wrong
    // one. Two items of one list share a target, which is saved once.
    IParameter* target = (!p->IsList && p->ParentParameter) ? p->ParentParameter.get() : p.get();
    if (seen.insert(target).second) saved.emplace_back(target, target->SaveLocal());
  }
  try {
    UpdateLocal(updateParameters, parameters);
    return true;
  } catch (const ParameterValueError& error) {
    for (auto& [parameter, value] : saved) parameter->RestoreLocal(value);
    if (problem) *problem = error.what();
    return false;
  }
}

std::vector<std::string> ParameterHelper::ConvertParamsToString(const ParameterList& parameters) {
  std::vector<std::string> names;
  for (const auto& p : parameters) {
    if (!p) continue;
    const std::string name = ToString(p->parameter);
    // The order of the test matters: IsAssocList throws on a scalar, so IsList has to be checked
    // first.
    if (!p->IsList || p->IsAssocList()) {
      names.push_back(name);
    } else {
      // A plain list is asked for item by item, using the ids set with SetGetListId and not those
      // held locally. Ids 3 and 7 give "<list>_3" and "<list>_7"; with no ids set, the list adds
      // nothing to the request.
      for (int id : p->GetListIds()) names.push_back(name + "_" + std::to_string(id));
    }
  }
  return names;
}

std::string ParameterHelper::GetPostParameters(const ParameterList& parameters) {
  eng::Json items = eng::Json::array();
  for (const auto& p : parameters)
    if (p) items.push_back(p->ToWireJson());
  std::string text = eng::DumpJson(items);
  eng::Debug::Log(text);
  return text;
}

void ParameterHelper::UpdateParameters(Callback callback, bool updateLocal, bool forceRetry,
                                       ParameterList parameters) {
  auto batch = std::make_shared<ParameterList>(std::move(parameters));
  Kit().PostParameters(
      [callback = std::move(callback), updateLocal, batch](bool status, const std::optional<Replies>& items,
                                                           const std::string&, int) {
        const Replies replies = items.value_or(Replies{});
        // Without updateLocal the statuses alone decide the result, and the local values stay as
        // they are.
        bool ok = status && CheckResponse(replies);
        if (ok && updateLocal) {
          std::string problem;
          ok = TryUpdateLocal(replies, *batch, &problem);
          if (!ok) eng::Debug::LogError("The parameter reply cannot be merged: " + problem);
        }
        if (callback) callback(ok);
      },
      *batch, true, forceRetry, false);
}

std::shared_ptr<RequestClass<ParameterHelper::Replies>> ParameterHelper::GetParameters(
    Callback callback, int eventId, bool autoFire, bool forceRetry, ParameterList parameters) {
  // -1 becomes an empty text here, which the kit turns into "null"; 5 becomes "5".
  const std::string eventText = eventId == -1 ? std::string() : std::to_string(eventId);
  auto batch = std::make_shared<ParameterList>(std::move(parameters));
  return Kit().GetParameters(
      [callback = std::move(callback), batch](bool status, const std::optional<Replies>& items,
                                              const std::string& message, int) {
        bool ok = false;
        if (!status) {
          eng::Debug::LogError(message);
        } else {
          const Replies replies = items.value_or(Replies{});
          if (CheckResponse(replies)) {
            std::string problem;
            ok = TryUpdateLocal(replies, *batch, &problem);
            if (!ok) eng::Debug::LogError("The parameter reply cannot be merged: " + problem);
          }
        }
        if (callback) callback(ok);
      },
      eventText, autoFire, forceRetry, false, ConvertParamsToString(*batch));
}

// The given objects receive the other player's values, so they should not be the ones holding this
// player's own. A merge failure reaches the callback as false, without a log line.
void ParameterHelper::GetParametersById(int userId, Callback callback, const std::string& eventId,
                                        ParameterList parameters) {
  auto batch = std::make_shared<ParameterList>(std::move(parameters));
  Kit().GetUserParameterById(
      userId,
      [callback = std::move(callback), batch](bool status, const std::optional<Replies>& items,
                                              const std::string&, int) {
        bool ok = false;
        if (status) {
          const Replies replies = items.value_or(Replies{});
          ok = CheckResponse(replies) && TryUpdateLocal(replies, *batch);
        }
        if (callback) callback(ok);
      },
      eventId, true, true, false, ConvertParamsToString(*batch));
}

}  // namespace KelvraSDK
