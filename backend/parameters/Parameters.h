#pragma once
// Named player parameters: a typed local copy of one backend value per name (optionally per
// event), and the update to send when the parameter is put into a batch. Scalars are
// Parameter<T> (T = int, float, text, or any record the mapper reads); lists are
// ListParameter<T>, whose items carry an integer id and travel as "<list>_<id>".
//
// Parameter objects live in std::shared_ptr: a batch is a list of them, and an item made from
// a list for an update keeps its list alive. Reply data that does not fit the parameter's type
// throws ParameterValueError; the parameter store turns that into a failed batch.
#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/data/JsonMapper.h"
#include "platform/engine/Debug.h"

namespace KelvraSDK {

enum class ParameterNameEnum : int {
  NickNameCounter = 0,
  DeviceId = 1,
  SplashSession = 2,
  GameVersion = 3,
  IsRegistered = 4,
  RegisterMode = 5,
  OfflineHighScore = 6,
  OfflineTotalScor = 7,
  OnlineHighScore = 8,
  OnlineTotalScore = 9,
  SpeedRecord = 10,
  MostDistOnline = 11,
  TotalDistOnline = 12,
  MostDistOffline = 13,
  TotalDistOffline = 14,
  OnlineRunTries = 15,
  OfflineRunTries = 16,
  Count1st = 17,
  Count2nd = 18,
  Count3rd = 19,
  Count4th = 20,
  Coin = 21,
  OnlineScore = 22,
  OfflineScore = 23,
  PlayerRank = 24,
  PlayerLevel = 25,
  PlayerNickName = 26,
  LoseTimes = 27,
  PlayerAvatar = 28,
};
inline constexpr int kParameterNameCount = 29;

// The name as it travels ("Coin"); "" for a number outside the enumeration.
std::string ToString(ParameterNameEnum name);
std::optional<ParameterNameEnum> ParseParameterName(std::string_view text);

enum class ParameterOperationEnum : int { Replace = 0, Increase = 1, Decrease = 2 };

// Reply data that is not a value record, or whose value does not fit the parameter's type.
struct ParameterValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// An operation the parameter kind does not have (a list operation on a scalar and back).
struct ParameterNotSupported : std::logic_error {
  using std::logic_error::logic_error;
};

// The value record the server sends for one parameter.
template <class T>
struct ParameterResponseDataClass {
  std::string Parameter;
  std::optional<T> Value;
  std::optional<T> DefaultValue;

  void NewValue(std::optional<T> value) { Value = std::move(value); }

  KELVRA_JSON_FIELDS(Parameter, Value, DefaultValue)
};

// Data of a reply item as a value record: an object, or a text holding one. Throws
// ParameterValueError for anything else.
ParameterResponseDataClass<eng::Json> ReadValueRecord(const eng::Json& data);

// One list item; its value travels under "V".
template <class T>
struct BaseListParameterItemClass {
  int Id = 0;
  T Value{};

  BaseListParameterItemClass() = default;
  BaseListParameterItemClass(int id, T value) : Id(id), Value(std::move(value)) {}

  eng::Json ToJson() const {
    eng::Json json = eng::Json::object();
    json["Id"] = Id;
    json["V"] = JsonMapper::Write(Value);
    return json;
  }
  void FromJson(eng::JsonObjectReader& reader) {
    reader.Read("Id", Id);
    JsonMapper::ReadField(reader, "V", Value);
  }
};

class IParameter;
using ParameterList = std::vector<std::shared_ptr<IParameter>>;

class IParameter : public std::enable_shared_from_this<IParameter> {
 public:
  virtual ~IParameter() = default;

  bool IsJson = false;
  ParameterNameEnum parameter = ParameterNameEnum::NickNameCounter;
  std::optional<std::string> _Parameter;  // the free name; none when the enum names it
  bool IsList = false;
  std::shared_ptr<IParameter> ParentParameter;  // the list an update item was made from
  ParameterOperationEnum Operation = ParameterOperationEnum::Replace;
  std::optional<std::string> EventId;  // decimal text; none for no event

  // The free name when set, else the enum's name. Setting it sets the free name.
  std::string Parameter() const;
  void Parameter(std::string name) { _Parameter = std::move(name); }
  // The same as Parameter(): on a Parameter<T> that name is the class itself.
  std::string Name() const { return Parameter(); }

  // Reads the local value from a reply's data.
  virtual std::shared_ptr<IParameter> SetLocalValue(const eng::Json& data) = 0;
  virtual std::shared_ptr<IParameter> SetListLocalValue(
      const std::vector<std::pair<int, eng::Json>>& childItems) = 0;
  virtual std::shared_ptr<IParameter> SetAssocListLocalValue(const eng::Json& jsonList) = 0;
  virtual int GetListCount() const = 0;
  virtual bool IsAssocList() const = 0;
  virtual std::vector<int> GetListIds() const = 0;
  virtual std::shared_ptr<IParameter> SetGetListId(const std::vector<int>& ids) = 0;

  // The update to send: `value` (its JSON text when IsJson), the operation and the event
  // (-1: none). Returns this parameter, for a batch.
  template <class V>
  std::shared_ptr<IParameter> SetUpdateValue(const V& value, ParameterOperationEnum operation, int eventId) {
    return SetUpdateJson(JsonMapper::Write(value), operation, eventId);
  }
  // The same with the parameter's own local value.
  std::shared_ptr<IParameter> SetUpdateValue(ParameterOperationEnum operation, int eventId);
  const eng::Json& GetUpdateValue() const { return Value; }

  // One item of an update batch: {"Operation", "EventId", "Value", "Parameter"}.
  eng::Json ToWireJson() const;

  // Every field under its name, the update value and the local value included (the local
  // profile file keeps parameters in this form). FromJson reads the same back.
  virtual eng::Json ToJson() const;
  virtual void FromJson(eng::JsonObjectReader& reader);

  // A copy of the local value, and putting one back: a batch whose reply fails half-way
  // through the merge is rolled back with these.
  virtual std::any SaveLocal() const = 0;
  virtual void RestoreLocal(const std::any& saved) = 0;

 protected:
  IParameter() = default;
  std::shared_ptr<IParameter> Self();
  std::shared_ptr<IParameter> SetUpdateJson(eng::Json value, ParameterOperationEnum operation, int eventId);

  virtual eng::Json GetLocalObjectValue() const = 0;
  virtual eng::Json GetLocalListValueObject() const = 0;

  eng::Json Value;  // the value to send

 private:
  void SetEventId(int eventId);
};

namespace parameter_detail {

// A reply value read as T (JSON text read again when isJson); null gives T's default.
template <class T>
T ReadValue(const eng::Json& value, bool isJson, const std::string& name) {
  eng::Json json = value;
  if (isJson && !json.is_null()) {
    if (!json.is_string()) throw ParameterValueError(name + ": the value is not JSON text");
    auto inner = eng::ParseJson(json.get<std::string>());
    if (!inner) throw ParameterValueError(name + ": the value's text is not JSON");
    json = std::move(*inner);
  }
  std::optional<T> read;
  std::string problem;
  if (!JsonMapper::Read(json, read, &problem))
    throw ParameterValueError(name + ": the value does not fit the parameter (" + problem + ")");
  return read ? std::move(*read) : T{};
}

// A value as a log line shows it: text as it is, null as nothing, anything else as JSON.
std::string Display(const eng::Json& value);

}  // namespace parameter_detail

template <class T>
class Parameter : public IParameter {
 public:
  T LocalValue{};

  Parameter(ParameterNameEnum id, bool isJson) {
    parameter = id;
    IsJson = isJson;
  }
  Parameter(std::string id, bool isJson) {
    _Parameter = std::move(id);
    IsJson = isJson;
  }
  static std::shared_ptr<Parameter<T>> Make(ParameterNameEnum id, bool isJson = false) {
    return std::make_shared<Parameter<T>>(id, isJson);
  }
  static std::shared_ptr<Parameter<T>> Make(std::string id, bool isJson = false) {
    return std::make_shared<Parameter<T>>(std::move(id), isJson);
  }

  const T& GetLocalValue() const { return LocalValue; }

  std::shared_ptr<IParameter> SetLocalValue(const eng::Json& data) override {
    const auto record = ReadValueRecord(data);
    LocalValue = parameter_detail::ReadValue<T>(record.Value.value_or(nullptr), IsJson, Name());
    return Self();
  }
  std::shared_ptr<IParameter> SetListLocalValue(const std::vector<std::pair<int, eng::Json>>&) override {
    throw ParameterNotSupported("SetListLocalValue on the scalar parameter " + Name());
  }
  std::shared_ptr<IParameter> SetAssocListLocalValue(const eng::Json&) override {
    throw ParameterNotSupported("SetAssocListLocalValue on the scalar parameter " + Name());
  }
  int GetListCount() const override { return 0; }
  bool IsAssocList() const override {
    throw ParameterNotSupported("IsAssocList on the scalar parameter " + Name());
  }
  std::vector<int> GetListIds() const override {
    throw ParameterNotSupported("GetListIds on the scalar parameter " + Name());
  }
  std::shared_ptr<IParameter> SetGetListId(const std::vector<int>&) override {
    throw ParameterNotSupported("SetGetListId on the scalar parameter " + Name());
  }

  eng::Json ToJson() const override {
    eng::Json json = IParameter::ToJson();
    json["LocalValue"] = JsonMapper::Write(LocalValue);
    return json;
  }
  void FromJson(eng::JsonObjectReader& reader) override {
    IParameter::FromJson(reader);
    JsonMapper::ReadField(reader, "LocalValue", LocalValue);
  }

  std::any SaveLocal() const override { return LocalValue; }
  void RestoreLocal(const std::any& saved) override { LocalValue = std::any_cast<const T&>(saved); }

 protected:
  eng::Json GetLocalObjectValue() const override { return JsonMapper::Write(LocalValue); }
  eng::Json GetLocalListValueObject() const override {
    throw ParameterNotSupported("GetLocalListValueObject on the scalar parameter " + Name());
  }
};

template <class T>
class ListParameter : public IParameter {
 public:
  using Item = BaseListParameterItemClass<T>;

  bool IsAssoc = false;  // the list travels whole, as one value
  std::vector<Item> LocalValue;

  ListParameter(ParameterNameEnum id, bool isListItemJson, bool isAssoc) : IsAssoc(isAssoc) {
    parameter = id;
    IsJson = isListItemJson;
    IsList = true;
  }
  static std::shared_ptr<ListParameter<T>> Make(ParameterNameEnum id, bool isListItemJson = false,
                                                bool isAssoc = false) {
    return std::make_shared<ListParameter<T>>(id, isListItemJson, isAssoc);
  }

  std::shared_ptr<IParameter> SetLocalValue(const eng::Json&) override {
    throw ParameterNotSupported("SetLocalValue on the list parameter " + Name());
  }

  std::shared_ptr<IParameter> SetListLocalValue(
      const std::vector<std::pair<int, eng::Json>>& childItems) override {
    const std::string list = ToString(parameter);
    for (const auto& [id, data] : childItems) {
      const auto record = ReadValueRecord(data);
      const eng::Json raw = record.Value.value_or(nullptr);
      if (IsJson) eng::Debug::Log(parameter_detail::Display(raw));
      T value = parameter_detail::ReadValue<T>(raw, IsJson, list + "_" + std::to_string(id));
      const std::string shown = parameter_detail::Display(JsonMapper::Write(value));
      if (Item* item = Find(id)) {
        item->Value = std::move(value);
        eng::Debug::Log("Id: " + std::to_string(id) + " updated to: " + shown + " | List: " + list);
      } else {
        LocalValue.emplace_back(id, std::move(value));
        eng::Debug::Log("Id: " + std::to_string(id) + " added value: " + shown + " to List: " + list);
      }
    }
    return Self();
  }

  std::shared_ptr<IParameter> SetAssocListLocalValue(const eng::Json& jsonList) override {
    eng::Debug::Log(parameter_detail::Display(jsonList));
    eng::Json json = jsonList;
    if (json.is_string()) {
      auto parsed = eng::ParseJson(json.get<std::string>());
      if (!parsed) throw ParameterValueError(Name() + ": the list's text is not JSON");
      json = std::move(*parsed);
    }
    std::optional<std::vector<Item>> items;
    std::string problem;
    if (!json.is_array() || !JsonMapper::Read(json, items, &problem))
      throw ParameterValueError(Name() + ": the value is not a list of {Id, V} items " + problem);
    LocalValue = items ? std::move(*items) : std::vector<Item>{};
    return Self();
  }

  int GetListCount() const override { return static_cast<int>(LocalValue.size()); }
  bool IsAssocList() const override { return IsAssoc; }
  std::vector<int> GetListIds() const override { return GetIdsList; }
  std::shared_ptr<IParameter> SetGetListId(const std::vector<int>& ids) override {
    GetIdsList = ids;
    return Self();
  }

  // Appends one item per value, with ids 0, 1, 2, ... after the items already there.
  void SetLocalValue(const std::vector<T>& values) {
    int id = 0;
    for (const auto& value : values) LocalValue.emplace_back(id++, value);
  }
  // Appends one item per value, with the id the value itself carries in its field `id`.
  void SetLocalValueById(const std::vector<T>& values) {
    if constexpr (requires(const T& v) { static_cast<int>(v.id); }) {
      std::vector<int> ids;
      for (const auto& value : values) ids.push_back(static_cast<int>(value.id));
      for (std::size_t i = 0; i < values.size(); ++i) LocalValue.emplace_back(ids[i], values[i]);
    } else {
      throw ParameterNotSupported("SetLocalValueById: the item type has no public integer field id");
    }
  }

  // The update of (id, value) pairs: an associative list sends itself whole (always Replace);
  // a plain list gives one item parameter per pair, named "<list>_<id>".
  ParameterList SetListUpdateValue(ParameterOperationEnum operation, int eventId,
                                   const std::vector<std::pair<int, T>>& id_Value) {
    if (IsAssoc) {
      std::vector<Item> copy = LocalValue;
      for (const auto& entry : id_Value) {
        const int id = entry.first;  // not a structured binding: clang before 16 cannot capture one
        const T& value = entry.second;
        auto it = std::find_if(copy.begin(), copy.end(), [&](const Item& i) { return i.Id == id; });
        if (it != copy.end())
          it->Value = value;
        else
          copy.emplace_back(id, value);
      }
      return {SetUpdateValue(copy, ParameterOperationEnum::Replace, eventId)};
    }
    ParameterList batch;
    for (const auto& [id, value] : id_Value) {
      auto item = KelvraSDK::Parameter<T>::Make(Name() + "_" + std::to_string(id), IsJson);
      item->ParentParameter = Self();
      item->SetUpdateValue(value, operation, eventId);
      batch.push_back(item);
    }
    return batch;
  }

  // The whole local list as an update: a plain list gives one item parameter per item, named
  // by the list's name and the item's position, carrying the item record; an associative list
  // sends itself whole with Replace, as SetListUpdateValue does.
  ParameterList SetListUpdateValueByLocalValues(ParameterOperationEnum operation, int eventId) {
    if (IsAssoc) return {SetUpdateValue(LocalValue, ParameterOperationEnum::Replace, eventId)};
    ParameterList batch;
    for (std::size_t i = 0; i < LocalValue.size(); ++i) {
      auto item = KelvraSDK::Parameter<T>::Make(ToString(parameter) + "_" + std::to_string(i), IsJson);
      item->ParentParameter = Self();
      item->SetUpdateValue(LocalValue[i], operation, eventId);
      batch.push_back(item);
    }
    return batch;
  }

  eng::Json ToJson() const override {
    eng::Json json = IParameter::ToJson();
    json["IsAssoc"] = IsAssoc;
    json["LocalValue"] = JsonMapper::Write(LocalValue);
    json["GetIdsList"] = JsonMapper::Write(GetIdsList);
    return json;
  }
  void FromJson(eng::JsonObjectReader& reader) override {
    IParameter::FromJson(reader);
    reader.Read("IsAssoc", IsAssoc);
    reader.Read("LocalValue", LocalValue);
    reader.Read("GetIdsList", GetIdsList);
  }

  std::any SaveLocal() const override { return LocalValue; }
  void RestoreLocal(const std::any& saved) override {
    LocalValue = std::any_cast<const std::vector<Item>&>(saved);
  }

 protected:
  eng::Json GetLocalObjectValue() const override {
    throw ParameterNotSupported("GetLocalObjectValue on the list parameter " + Name());
  }
  eng::Json GetLocalListValueObject() const override { return JsonMapper::Write(LocalValue); }
  T GetObject() const { return T{}; }

 private:
  Item* Find(int id) {
    for (auto& item : LocalValue)
      if (item.Id == id) return &item;
    return nullptr;
  }

  std::vector<int> GetIdsList;  // the item ids a read asks for
};

// Collects batches into one.
class ParameterBuilder {
 public:
  ParameterList Parameter;

  ParameterBuilder& AddMiddleParam(const ParameterList& batch) {
    Parameter.insert(Parameter.end(), batch.begin(), batch.end());
    return *this;
  }
  ParameterList AddParam(const ParameterList& batch) {
    AddMiddleParam(batch);
    return Parameter;
  }
};

}  // namespace KelvraSDK
