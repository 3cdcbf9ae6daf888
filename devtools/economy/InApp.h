#pragma once
// A small model of an in-game economy: a currency, levelled attributes whose next level costs
// a price from a price list, and an empty item type. Nothing else in the game uses it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace InApp {

enum class InAppType { CURRENCY = 0, ATTRIBIUTE = 1, ITEM = 2, PACKAGE = 3 };

template <class T>
class RefTemplate {
 public:
  T Value;

 protected:
  explicit RefTemplate(T value) : Value(std::move(value)) {}
  virtual ~RefTemplate() = default;
};

// The base of everything that can be bought.
class TemplateAttribute {
 public:
  virtual ~TemplateAttribute() = default;
  const std::string& Name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  InAppType Type() const { return type_; }
  void setType(InAppType t) { type_ = t; }

 protected:
  TemplateAttribute() = default;

 private:
  std::string name_;
  InAppType type_ = InAppType::CURRENCY;
};

template <class T>
class Attribute : public TemplateAttribute {
 public:
  std::int32_t MaxLevel() const { return maxLevel_; }
  void setMaxLevel(std::int32_t v) { maxLevel_ = v; }
  std::int32_t CurrentLevel() const { return currentLevel_; }
  void setCurrentLevel(std::int32_t v) { currentLevel_ = v; }

 protected:
  Attribute() = default;

 private:
  std::int32_t maxLevel_ = 0;
  std::int32_t currentLevel_ = 0;
};

class Currency {
 public:
  std::int32_t Value() const { return value_; }
  void setValue(std::int32_t v) { value_ = v; }

 private:
  std::int32_t value_ = 0;
};

template <class T>
class Economy {
 public:
  virtual ~Economy() = default;
  const InApp::Currency& Currency() const { return currency_; }
  void setCurrency(const InApp::Currency& c) { currency_ = c; }
  const std::vector<std::int32_t>& PriceList() const { return priceList_; }
  void setPriceList(std::vector<std::int32_t> p) { priceList_ = std::move(p); }

 protected:
  Economy() = default;
  T purchable{};
  std::int32_t nextLevelPrice = 0;

 private:
  InApp::Currency currency_;
  std::vector<std::int32_t> priceList_;
};

// The price model of one levelled attribute: the price list holds one price per level to buy.
template <class T>
class AtrribiuteEconomy : public Economy<Attribute<T>*> {
 public:
  explicit AtrribiuteEconomy(Attribute<T>* attribute) { this->purchable = attribute; }

  // The price of the attribute's next level, read from its current level on every call. A
  // fully upgraded attribute (or a level outside the list) has no next price: empty.
  std::optional<std::int32_t> NextLevelPrice() const {
    if (!this->purchable) return std::nullopt;
    const std::int32_t level = this->purchable->CurrentLevel();
    const auto& prices = this->PriceList();
    if (level < 0 || level >= static_cast<std::int32_t>(prices.size())) return std::nullopt;
    return prices[static_cast<std::size_t>(level)];
  }
  // Kept apart; the getter above never consults it.
  void setNextLevelPrice(std::int32_t v) { this->nextLevelPrice = v; }
};

class IntAttribute : public Attribute<int> {
 public:
  IntAttribute() = default;
  // Empty until a caller assigns the slots.
  std::vector<std::optional<AtrribiuteEconomy<int>>> economy;

  // Fills slots 0 and 1 of `economy` with fresh price models of this attribute. Returns false
  // (and changes nothing) when the caller gave fewer than two slots.
  bool testc() {
    if (economy.size() < 2) return false;
    economy[0].emplace(this);
    economy[1].emplace(this);
    return true;
  }
};

class Item {};

}  // namespace InApp
