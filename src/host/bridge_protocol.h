// What the page's messages to the host mean, without GTK: long string arguments arrive in
// pieces before their call and are put back together here; every message becomes one action
// for the window shell to carry out. The page is the only sender, but its messages are read as
// untrusted input all the same.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace privanto::bridge {

// A piece was kept; the page gets an empty answer.
struct PieceTaken {};
struct Invoke {
  std::string command;
  nlohmann::json args;
};
struct Http {
  std::string url;
  std::string method;
};
// One request to a model server: a POST with a JSON body, or a GET without one (its list of
// models); http(s) only, and only the headers such a request needs.
struct ModelRequest {
  std::string method;
  std::string url;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The page's name for this request, so that it can cancel it ("" when it never will).
  std::string ticket;
};
// Cancels the model request the page named `ticket`; nothing when it has finished.
struct HttpCancel {
  std::string ticket;
};
struct FolderDialog {
  std::string title;
};
struct OpenUrl {
  std::string url;
};
// The message is refused with this German text.
struct Reject {
  std::string message;
};

using Action =
    std::variant<PieceTaken, Invoke, Http, ModelRequest, HttpCancel, FolderDialog, OpenUrl, Reject>;

class Protocol {
 public:
  // One piece of the string argument `key` of call `call`; `index` counts from 0.
  Action piece(long long call, const std::string& key, long long index, std::string text);

  // Any other message: {op, …} as JSON. An invoke names its pieced arguments in `chunked`
  // ({"data": 3}: three pieces) and gets them back in `args`.
  Action message(const nlohmann::json& message);

  // The page was reloaded: pieces of the old page never complete.
  void reset() { pieces_.clear(); }

  std::size_t kept_bytes() const;

 private:
  // call -> argument -> index -> text
  std::map<long long, std::map<std::string, std::map<long long, std::string>>> pieces_;
};

}  // namespace privanto::bridge
