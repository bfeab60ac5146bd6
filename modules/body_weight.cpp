// The desirable body weight: the average ideal weight and the desirable range,
// in pounds, of an adult by sex and height in inches, from a built-in table.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"

namespace body_weight {
namespace {

namespace kit = screen_kit;
using kit::ResultLine;

// One height of the table. Both weights are texts shown as they stand: the
// average is not the midpoint of the range, and neither is ever computed.
struct WeightRow {
  int height;           // inches, without shoes
  const char* average;  // 3 characters
  const char* range;    // 9 characters, the lower bound right-aligned in 3
};

constexpr std::array<WeightRow, 14> kWomen = {{
    {58, "102", " 92 - 119"},
    {59, "104", " 94 - 122"},
    {60, "107", " 96 - 125"},
    {61, "110", " 99 - 128"},
    {62, "113", "102 - 131"},
    {63, "116", "105 - 134"},
    {64, "120", "108 - 138"},
    {65, "123", "111 - 142"},
    {66, "128", "114 - 146"},
    {67, "132", "118 - 150"},
    {68, "136", "122 - 154"},
    {69, "140", "126 - 158"},
    {70, "144", "130 - 163"},
    {71, "148", "134 - 168"},
}};

constexpr std::array<WeightRow, 15> kMen = {{
    {62, "123", "112 - 141"},
    {63, "127", "115 - 144"},
    {64, "130", "118 - 148"},
    {65, "133", "121 - 152"},
    {66, "136", "124 - 156"},
    {67, "140", "128 - 161"},
    {68, "145", "132 - 166"},
    {69, "149", "136 - 170"},
    {70, "153", "140 - 174"},
    {71, "158", "144 - 179"},
    {72, "162", "148 - 184"},
    {73, "166", "152 - 189"},
    {74, "171", "156 - 194"},
    {75, "176", "160 - 199"},
    {76, "181", "164 - 204"},
}};

// Every whole height from a table's first to its last has its row, so a
// height's row is found by its distance from the first.
constexpr bool HeightsRunOneByOne(std::span<const WeightRow> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].height != rows.front().height + static_cast<int>(i)) return false;
  }
  return true;
}
static_assert(HeightsRunOneByOne(kWomen) && HeightsRunOneByOne(kMen));

struct Sex {
  char letter;  // as the rules below name it
  const char* text;
  std::span<const WeightRow> rows;
};

constexpr Sex kMale = {'M', "Male", kMen};
constexpr Sex kFemale = {'F', "Female", kWomen};
constexpr std::array<const Sex*, 2> kSexes = {&kMale, &kFemale};

// The prompt bar names the keys, so the lines draw nothing.
constexpr std::array<entry::Choice<const Sex*>, 2> kSexChoices = {{
    {"Mm", 0, 0, "", &kMale},
    {"Ff", 0, 0, "", &kFemale},
}};

// A height beyond the table's span for a sex, and what the module says of it.
// The checks are made in this order.
struct NoDataRule {
  char sex;
  bool below;  // below the limit, or else above it
  int limit;
  const char* text;
};

constexpr std::array<NoDataRule, 4> kNoDataRules = {{
    {'M', true, 62, "male under 62 inches."},
    {'F', true, 58, "female under 58 inches."},
    {'F', false, 71, "female over 71 inches."},
    {'M', false, 76, "male over 76 inches."},
}};

constexpr const char* kNoDataOpening = "I have no data in my memory banks for a ";

// Each rule's limit is the first or the last height of its sex's table.
constexpr bool LimitsMatchTheTables() {
  for (const NoDataRule& rule : kNoDataRules) {
    for (const Sex* sex : kSexes) {
      if (sex->letter != rule.sex) continue;
      const int edge = rule.below ? sex->rows.front().height : sex->rows.back().height;
      if (edge != rule.limit) return false;
    }
  }
  return true;
}
static_assert(LimitsMatchTheTables());

const Sex& AskSex() {
  // The bar first and then the question, so the cursor waits after the question.
  console::ClearScreen();
  kit::ShowPromptBar("[ Press <M> or <F> ]");
  kit::WriteAt(1, 1, "What is Person's Sex? ");
  return *entry::Choose(kSexChoices);
}

// A whole number kept in 16 bits: the bound refuses 0 and below, and anything
// beyond 32767 rather than letting it wrap.
std::int16_t AskHeight() {
  return static_cast<std::int16_t>(
      entry::AskValue("Enter Height (Without Shoes) in Inches: ", entry::Reader::kDirectInteger,
                      entry::bound::kWholeFromOne));
}

// The rule that applies to a height the table does not cover, if any.
const NoDataRule* NoDataFor(const Sex& sex, int height) {
  for (const NoDataRule& rule : kNoDataRules) {
    if (rule.sex != sex.letter) continue;
    if (rule.below ? height < rule.limit : height > rule.limit) return &rule;
  }
  return nullptr;
}

}  // namespace

void RunDesirableBodyWeight() {
  const Sex& sex = AskSex();
  const std::int16_t height = AskHeight();

  if (const NoDataRule* rule = NoDataFor(sex, height)) {
    kit::ShowResult({ResultLine::Sentence(std::string(kNoDataOpening) + rule->text)});
    return;
  }

  const WeightRow& row = sex.rows[static_cast<std::size_t>(height - sex.rows.front().height)];
  kit::ShowResult({
      ResultLine{"Sex", sex.text},
      ResultLine{"Height", kit::Count(static_cast<numbers::Real>(height)), "inches"},
      kit::BlueRule(),
      ResultLine{"Average Ideal Body Weight", row.average, "pounds"},
      ResultLine{"Desirable Weight Range", row.range, "pounds"},
  });
}

}  // namespace body_weight
