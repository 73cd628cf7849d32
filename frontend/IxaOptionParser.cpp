#include "frontend/IxaOptionParser.h"

#include <getopt.h>

#include <charconv>
#include <cstring>

namespace ixa {
namespace {

// The long options that name begins, for an abbreviation getopt refused.
std::vector<const TIxaOption*> Matching(std::span<const TIxaOption> options, const std::string& name) {
  std::vector<const TIxaOption*> found;
  for (const TIxaOption& o : options) {
    if (name == o.Long) return {&o};
    if (std::strncmp(o.Long, name.c_str(), name.size()) == 0) found.push_back(&o);
  }
  return found;
}

// getopt_long says only that something went wrong; say what, from the
// argument it stopped at.
std::string Problem(int result, std::span<const TIxaOption> options, const char* arg) {
  const bool isLong = arg != nullptr && std::strncmp(arg, "--", 2) == 0;
  if (!isLong) {
    const std::string c(1, static_cast<char>(optopt));
    return result == ':' ? "option requires an argument -- '" + c + "'" : "invalid option -- '" + c + "'";
  }
  const std::string text = arg;
  const size_t eq = text.find('=');
  const std::string name = text.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
  const std::vector<const TIxaOption*> found = Matching(options, name);
  if (found.size() > 1) {
    std::string message = "option '--" + name + "' is ambiguous; possibilities:";
    for (const TIxaOption* o : found) message += std::string(" '--") + o->Long + "'";
    return message;
  }
  if (found.empty()) return "unrecognized option '" + text.substr(0, eq) + "'";
  if (result == ':') return std::string("option '--") + found[0]->Long + "' requires an argument";
  return std::string("option '--") + found[0]->Long + "' doesn't allow an argument";
}

}  // namespace

std::vector<std::string> ParseOptions(int argc, char** argv, std::span<const TIxaOption> options,
                                      const std::function<void(int id, const std::string& value)>& onOption) {
  // ':' first: a missing value is told apart from an unknown option.
  std::string shortOptions = ":";
  std::vector<option> longOptions;
  for (const TIxaOption& o : options) {
    if (o.Short != 0) {
      shortOptions += o.Short;
      if (o.TakesValue) shortOptions += ':';
    }
    longOptions.push_back({o.Long, o.TakesValue ? required_argument : no_argument, nullptr, o.Id});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  opterr = 0;  // the messages are ours, with the program's name
  optind = 0;  // a fresh scan, also when a process parses twice (tests)
  for (;;) {
    const int before = optind == 0 ? 1 : optind;
    const int result = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
    if (result == -1) break;
    if (result == '?' || result == ':') {
      // A long option is the whole argument before optind; a short one may
      // sit inside a bundle that optind has not left yet.
      const int at = optind > before ? optind - 1 : before;
      throw EIxaUsage(Problem(result, options, at < argc ? argv[at] : nullptr));
    }
    int id = result;
    for (const TIxaOption& o : options)
      if (o.Short != 0 && o.Short == result) id = o.Id;
    onOption(id, optarg != nullptr ? std::string(optarg) : std::string());
  }
  return std::vector<std::string>(argv + optind, argv + argc);
}

std::optional<int> ParseOptionNumber(std::string_view text, int min, int max) {
  // from_chars takes a minus sign; nothing else we refuse gets through it.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

std::string OptionName(std::span<const TIxaOption> options, int id) {
  for (const TIxaOption& o : options)
    if (o.Id == id) return o.Short != 0 ? std::string("-") + o.Short + ", --" + o.Long : std::string("--") + o.Long;
  return "?";
}

}  // namespace ixa
