// Typed access to a command's JSON arguments. dispatch() has already checked the types of the
// arguments a command declares, so the accessors only read.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace privanto {

class Args {
 public:
  explicit Args(const nlohmann::json& object) : object_(object) {}

  // A required string argument.
  const std::string& text(const char* name) const {
    return object_.at(name).get_ref<const std::string&>();
  }

  // An optional string argument; absent and null are nothing.
  std::optional<std::string> optional_text(const char* name) const {
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
  }

  // An optional switch: on only when it is present and true.
  bool flag(const char* name) const {
    auto it = object_.find(name);
    return it != object_.end() && it->is_boolean() && it->get<bool>();
  }

 private:
  const nlohmann::json& object_;
};

}  // namespace privanto
