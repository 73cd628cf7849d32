// The programs' command lines, read the GNU way with getopt_long: bundled
// short options (-qp 1), values attached or apart (-p1, --pages=1, --pages 1),
// unambiguous abbreviations of long options (--pag=1), options and operands
// in any order, and "--" ending the options. Each program lists its options
// in one table.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ixa {

// Bad usage: what the program says before "Try '... --help'".
class EIxaUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TIxaOption {
  const char* Long;  // without the dashes
  char Short;        // 0 when the option has no short form
  bool TakesValue;
  int Id;  // what the program's handler is given
};

// Ids for options without a short form start here, above every character.
inline constexpr int kIxaLongOnly = 256;

// Calls onOption with each option's id and value (empty when it takes none),
// in command-line order, and gives the operands in order. Fails with
// EIxaUsage, worded as the GNU tools word it, for an option that is not in
// the table, is ambiguous, lacks its value or has one it does not take.
std::vector<std::string> ParseOptions(int argc, char** argv, std::span<const TIxaOption> options,
                                      const std::function<void(int id, const std::string& value)>& onOption);

// The value of a numeric option: a whole decimal number from min to max,
// digits only (no sign, blank or base prefix), as every program takes it;
// nullopt for anything else, which the caller words as its usage error.
std::optional<int> ParseOptionNumber(std::string_view text, int min, int max);

// "-p, --pages" or "--json": how usage messages name an option.
std::string OptionName(std::span<const TIxaOption> options, int id);

}  // namespace ixa
