// Every text property reads its own key in the current language, letter for letter.
#include <gtest/gtest.h>

#include <string>

#include "devtools/texts/TranslateHelper.h"
#include "platform/text/Localization.h"

using devtools::TranslateHelper;

namespace {

// Checks that each TranslateHelper property looks up one exact key and returns that key's text in
// the current language. A table pairs every key with the function that should read it, and one
// test walks the table twice, first storing a distinct text under each key and then reading all of
// them back. Two smaller tests cover keys that differ only in case and a change of language
// between reads. They all work on the single Localization instance, which the fixture resets
// around each test.
struct Property {
  // The exact lookup key, which may differ from the function's name: "Transport" belongs to
  // TransportBuilding, "control" to BallControliling and "PlayerStipend" to salary_player. Odd
  // spellings such as "StudiumIncome" are part of the key, so correcting one here without changing
  // the stored term would break the match.
  const char* key;
  // A plain function pointer, which works because the properties are static members that take no
  // arguments. The text comes back by value, so a result that has been read stays as it was when
  // the language changes later.
  std::string (*read)();
};

// Key looked up by each property, in declaration order.
const Property kProperties[] = {
    {"AcceptRulesError", &TranslateHelper::AcceptRulesError},
    {"AccountNotRegister", &TranslateHelper::AccountNotRegister},
    {"wantoSignContract", &TranslateHelper::wantoSignContract},
    {"unitInDay", &TranslateHelper::unitInDay},
    {"EnergyRevive", &TranslateHelper::EnergyRevive},
    {"Managebuilding", &TranslateHelper::Managebuilding},
    {"IncreaseIncome", &TranslateHelper::IncreaseIncome},
    {"IncreaseStadiumCapacity", &TranslateHelper::IncreaseStadiumCapacity},
    {"Rnd", &TranslateHelper::Rnd},
    {"Transferbuilding", &TranslateHelper::Transferbuilding},
    {"Transport", &TranslateHelper::TransportBuilding},
    {"Youthacademy", &TranslateHelper::Youthacademy},
    {"Userstadium", &TranslateHelper::Userstadium},
    {"selectAFriend", &TranslateHelper::selectAFriend},
    {"EmptyFields", &TranslateHelper::EmptyFields},
    {"Nothing", &TranslateHelper::Nothing},
    {"UntilGameStart", &TranslateHelper::UntilGameStart},
    {"In", &TranslateHelper::In},
    {"RecordedGame", &TranslateHelper::RecordedGame},
    {"LiveReport", &TranslateHelper::LiveReport},
    {"clickOnBtn", &TranslateHelper::clickOnBtn},
    {"Tactic", &TranslateHelper::Tactic},
    {"Training", &TranslateHelper::Training},
    {"ManagmentOffic", &TranslateHelper::ManagmentOffic},
    {"Sponsors", &TranslateHelper::Sponsors},
    {"SponsorContractFinish", &TranslateHelper::SponsorContractFinish},
    {"Menu", &TranslateHelper::Menu},
    {"OnlineMatchNotif", &TranslateHelper::OnlineMatchNotif},
    {"Error", &TranslateHelper::Error},
    {"NoInternetConnection", &TranslateHelper::NoInternetConnection},
    {"TryAgain", &TranslateHelper::TryAgain},
    {"BuyCoach", &TranslateHelper::BuyCoach},
    {"Fire", &TranslateHelper::Fire},
    {"FireCoach", &TranslateHelper::FireCoach},
    {"Attention", &TranslateHelper::Attention},
    {"SellPlayer", &TranslateHelper::SellPlayer},
    {"SellYourPlayer", &TranslateHelper::SellYourPlayer},
    {"FirePlayer", &TranslateHelper::FirePlayer},
    {"FireYourPlayer", &TranslateHelper::FireYourPlayer},
    {"CancelSell", &TranslateHelper::CancelSell},
    {"SendNewMassage", &TranslateHelper::SendNewMassage},
    {"SignContract", &TranslateHelper::SignContract},
    {"EndOfContract", &TranslateHelper::EndOfContract},
    {"FriendDeleteRequest", &TranslateHelper::FriendDeleteRequest},
    {"FriendDelete", &TranslateHelper::FriendDelete},
    {"FriendRequest", &TranslateHelper::FriendRequest},
    {"FriendlyMatchRequest", &TranslateHelper::FriendlyMatchRequest},
    {"RejectFriendlyMatchRequest", &TranslateHelper::RejectFriendlyMatchRequest},
    {"RejectFriendRequest", &TranslateHelper::RejectFriendRequest},
    {"FriendlyMatchApproved", &TranslateHelper::FriendlyMatchApproved},
    {"TacticErorr", &TranslateHelper::TacticErorr},
    {"BuyPlayer", &TranslateHelper::BuyPlayer},
    {"TransformSuccessfull", &TranslateHelper::TransformSuccessfull},
    {"HaveProblem", &TranslateHelper::HaveProblem},
    {"NotEnoughCoinForBuy", &TranslateHelper::NotEnoughCoinForBuy},
    {"NotEnoughDiamondForBuy", &TranslateHelper::NotEnoughDiamondForBuy},
    {"NotEnoughRDForBuy", &TranslateHelper::NotEnoughRDForBuy},
    {"MessageSendSuccessfull", &TranslateHelper::MessageSendSuccessfull},
    {"SignContractSuccessfull", &TranslateHelper::SignContractSuccessfull},
    {"SendFriendRequestTo", &TranslateHelper::SendFriendRequestTo},
    {"SendfriendRequestSuccessful", &TranslateHelper::SendfriendRequestSuccessful},
    {"SendFriendlyMatchRequest", &TranslateHelper::SendFriendlyMatchRequest},
    {"RejectSendFriendlyMatchRequest", &TranslateHelper::RejectSendFriendlyMatchRequest},
    {"SendFriendlyMatchRequestSuccessful", &TranslateHelper::SendFriendlyMatchRequestSuccessful},
    {"TacticMaxNumberErorr", &TranslateHelper::TacticMaxNumberErorr},
    {"TacticMinNumberErorr", &TranslateHelper::TacticMinNumberErorr},
    {"TacticMaxNumberInPositionErorr", &TranslateHelper::TacticMaxNumberInPositionErorr},
    {"TacticMinNumberInPositionErorr", &TranslateHelper::TacticMinNumberInPositionErorr},
    {"TacticPlayerErorr", &TranslateHelper::TacticPlayerErorr},
    {"Buy", &TranslateHelper::Buy},
    {"OK", &TranslateHelper::OK},
    {"Cancel", &TranslateHelper::Cancel},
    {"Cancelled", &TranslateHelper::Cancelled},
    {"COIN", &TranslateHelper::COIN},
    {"DIAMOND", &TranslateHelper::DIAMOND},
    {"rnd", &TranslateHelper::rnd},
    {"FriendlyMatchApprove", &TranslateHelper::FriendlyMatchApprove},
    {"playerPriceDiamond", &TranslateHelper::playerPriceDiamond},
    {"playerPriceCoin", &TranslateHelper::playerPriceCoin},
    {"person", &TranslateHelper::person},
    {"Year", &TranslateHelper::Year},
    {"Month", &TranslateHelper::Month},
    {"Day", &TranslateHelper::Day},
    {"Hour", &TranslateHelper::Hour},
    {"Seconds", &TranslateHelper::Seconds},
    {"Minutes", &TranslateHelper::Minutes},
    {"ContractEnded", &TranslateHelper::ContractEnded},
    {"Season", &TranslateHelper::Season},
    {"SeatingCapacity", &TranslateHelper::SeatingCapacity},
    {"Capacity", &TranslateHelper::Capacity},
    {"Unknown", &TranslateHelper::Unknown},
    {"DaysToEndOfContract", &TranslateHelper::DaysToEndOfContract},
    {"HoursToEndOfContract", &TranslateHelper::HoursToEndOfContract},
    {"MinutesToEndOfContract", &TranslateHelper::MinutesToEndOfContract},
    {"SecondsToEndOfContract", &TranslateHelper::SecondsToEndOfContract},
    {"ContractDays", &TranslateHelper::ContractDays},
    {"MinimumScore", &TranslateHelper::MinimumScore},
    {"RecoverEnergy", &TranslateHelper::RecoverEnergy},
    {"income", &TranslateHelper::Income},
    {"HarmReduction", &TranslateHelper::HarmReduction},
    {"ViewingDistance", &TranslateHelper::ViewingDistance},
    {"TicketPrice", &TranslateHelper::TicketPrice},
    {"Preparation", &TranslateHelper::Preparation},
    {"fame", &TranslateHelper::Fame},
    {"Production", &TranslateHelper::Production},
    {"TrainingTime", &TranslateHelper::TrainingTime},
    {"Tax", &TranslateHelper::Tax},
    {"Satisfaction", &TranslateHelper::Satisfaction},
    {"AbilityToExercise", &TranslateHelper::AbilityToExercise},
    {"Cure", &TranslateHelper::Cure},
    {"Free", &TranslateHelper::Free},
    {"Jump", &TranslateHelper::Jump},
    {"Reaction", &TranslateHelper::Reaction},
    {"ThrowingPower", &TranslateHelper::ThrowingPower},
    {"BallMaking", &TranslateHelper::BallMaking},
    {"FreeKicking", &TranslateHelper::FreeKicking},
    {"Goaling", &TranslateHelper::Goaling},
    {"Kicking", &TranslateHelper::Kicking},
    {"speed", &TranslateHelper::Speed},
    {"Playing", &TranslateHelper::Playing},
    {"Pressing", &TranslateHelper::Pressing},
    {"control", &TranslateHelper::BallControliling},
    {"Drribling", &TranslateHelper::Drribling},
    {"tackling", &TranslateHelper::tackling},
    {"customized", &TranslateHelper::customized},
    {"Strength", &TranslateHelper::Strength},
    {"TrainTime", &TranslateHelper::TrainTime},
    {"EachPlayer", &TranslateHelper::EachPlayer},
    {"IncreaseEnergy", &TranslateHelper::IncreaseEnergy},
    {"AbilityToTransfer", &TranslateHelper::AbilityToTransfer},
    {"Player", &TranslateHelper::Player},
    {"AttackOnWings", &TranslateHelper::AttackOnWings},
    {"AttackMiddle", &TranslateHelper::AttackMiddle},
    {"CounterAttack", &TranslateHelper::CounterAttack},
    {"LongPass", &TranslateHelper::LongPass},
    {"PurchaseComplete", &TranslateHelper::PurchaseComplete},
    {"NeedIranApps", &TranslateHelper::NeedIranApps},
    {"NeedCafeBazaar", &TranslateHelper::NeedCafeBazaar},
    {"NeedMyket", &TranslateHelper::NeedMyket},
    {"NeedGooglePlay", &TranslateHelper::NeedGooglePlay},
    {"FirstHalf", &TranslateHelper::FirstHalf},
    {"SecondHalf", &TranslateHelper::SecondHalf},
    {"Play", &TranslateHelper::Play},
    {"FoulEvent", &TranslateHelper::FoulEvent},
    {"OwnHalf", &TranslateHelper::OwnHalf},
    {"OpponentHalf", &TranslateHelper::OpponentHalf},
    {"OutsideBox", &TranslateHelper::OutsideBox},
    {"ItselfArea", &TranslateHelper::ItselfArea},
    {"Stadium", &TranslateHelper::Stadium},
    {"UnitOf", &TranslateHelper::UnitOf},
    {"Friday", &TranslateHelper::Friday},
    {"Sunday", &TranslateHelper::Sunday},
    {"Monday", &TranslateHelper::Monday},
    {"Tuesday", &TranslateHelper::Tuesday},
    {"Saturday", &TranslateHelper::Saturday},
    {"Thursday", &TranslateHelper::Thursday},
    {"Wednesday", &TranslateHelper::Wednesday},
    {"charge", &TranslateHelper::charge},
    {"transfer_player", &TranslateHelper::transfer_player},
    {"BuildingMaintenance", &TranslateHelper::maintenance_building},
    {"EmployStipend", &TranslateHelper::salary_staff},
    {"employ_staff", &TranslateHelper::employ_staff},
    {"BuyBuilding", &TranslateHelper::buy_building},
    {"UpgradePrompt", &TranslateHelper::UpgradePrompt},
    {"buy_diamond", &TranslateHelper::buy_diamond},
    {"PlayerStipend", &TranslateHelper::salary_player},
    {"convert_diamond", &TranslateHelper::convert_diamond},
    {"weekly_winner", &TranslateHelper::weekly_winner},
    {"StudiumIncome", &TranslateHelper::stadium_income},
    {"buy_extra_train_time", &TranslateHelper::buy_extra_train_time},
    {"managment_income", &TranslateHelper::managment_income},
    {"sponsor_reward", &TranslateHelper::sponsor_reward},
    {"custom", &TranslateHelper::custom},
    {"DimaonConvetPromp", &TranslateHelper::DimaonConvetPromp},
    {"PasswordNotMatch", &TranslateHelper::PasswordNotMatch},
    {"PassMinLength", &TranslateHelper::PassMinLength},
    {"EmailNotCorrect", &TranslateHelper::EmailNotCorrect},
    {"TeamNameLength", &TranslateHelper::TeamNameLength},
    {"EmailIsNotAviable", &TranslateHelper::EmailIsNotAviable},
    {"CompetitionIsOver", &TranslateHelper::CompetitionIsOver},
    {"TimeUntilCompetionFinish", &TranslateHelper::TimeUntilCompetionFinish},
    {"PersonReward", &TranslateHelper::PersonReward},
    {"DisconnectGoogle", &TranslateHelper::DisconnectGoogle},
    {"LoginGoogle", &TranslateHelper::LoginGoogle},
};

// Gives each test an empty start with English selected. The properties take no arguments and find
// the localization by themselves, so a test can influence them only through the shared instance.
class TranslateHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears terms and language left over from whatever ran earlier in the process; a leftover
    // term could hide a wrong lookup.
    eng::Localization::Reset();
    // Comes after the reset so that the choice applies to the fresh state. The tests store their
    // terms under this same name, and a different spelling would leave the reads without a text.
    eng::Localization::Instance().SetCurrentLanguage("English");
  }
  // Resets again so that the made-up texts and a language switched by a test do not reach other
  // tests in the same program.
  void TearDown() override { eng::Localization::Reset(); }
};

// A new property needs its own row in the table; one left out is not noticed here, since the loops
// see only what the table lists.
TEST_F(TranslateHelperTest, EveryPropertyReturnsTheTextOfItsKey) {
  // Held by reference: a copy would receive the terms while the properties went on reading the
  // real instance.
  auto& loc = eng::Localization::Instance();
  // The text is built from the key, so no two keys share one. All terms are stored before the
  // first read, so a property with a wrong key returns the other key's text, and the failure shows
  // which key it used.
  for (const auto& p : kProperties) loc.SetTerm("English", p.key, std::string("text of ") + p.key);
  // For the first row this expects "text of AcceptRulesError". The key is added to the message
  // because the loop's failures would otherwise all point to the same line.
  for (const auto& p : kProperties) EXPECT_EQ(std::string("text of ") + p.key, p.read()) << p.key;
}

// Covers two different risks: a store that ignores case, and a property that uses its own name as
// the key when the real key is spelled differently.
TEST_F(TranslateHelperTest, NamesThatDifferOnlyInCaseReadDifferentKeys) {
  auto& loc = eng::Localization::Instance();
  loc.SetTerm("English", "Rnd", "upper");
  // If case were ignored, this would overwrite the term stored just before, and Rnd() would return
  // "lower".
  loc.SetTerm("English", "rnd", "lower");
  loc.SetTerm("English", "income", "small income");
  // A decoy under the property's own name. It is stored last, so it would also win if the two
  // spellings were treated as one key.
  loc.SetTerm("English", "Income", "wrong");
  EXPECT_EQ("upper", TranslateHelper::Rnd());
  EXPECT_EQ("lower", TranslateHelper::rnd());
  // The function is spelled with a capital but its key is "income", so the decoy must not be
  // returned.
  EXPECT_EQ("small income", TranslateHelper::Income());
}

// Guards against a property that remembers its first result, for instance in a static variable;
// each call has to look the term up again.
TEST_F(TranslateHelperTest, ALanguageChangeShowsInTheNextRead) {
  auto& loc = eng::Localization::Instance();
  loc.SetTerm("English", "Year", "year");
  // Both languages hold the same key, so only the current language decides which text is returned.
  // The escapes keep the source in plain ASCII, and the expected value below is written with the
  // same ones.
  loc.SetTerm("Farsi", "Year", "\u0633\u0627\u0644");
  // This read has to come before the switch: it gives a caching property the chance to store
  // "year", which the last check would then expose.
  EXPECT_EQ("year", TranslateHelper::Year());
  // Nothing is reloaded and no term is stored again after this, so the switch alone has to change
  // the next result.
  loc.SetCurrentLanguage("Farsi");
  EXPECT_EQ("\u0633\u0627\u0644", TranslateHelper::Year());
}

}  // namespace
