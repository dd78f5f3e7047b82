/*
 * Rebuilds long string arguments from their pieces and translates each message into one action.
 * Pieces wait under their call's number until the invoke with that number claims them. Both steps
 * discard the pieces of lower-numbered calls, so the sender has to number its calls upwards.
 * Malformed messages come back as Reject values, and the field readers replace a missing or
 * mistyped field by a fallback instead of letting the JSON library throw.
 */
#include "host/bridge_protocol.h"

#include <algorithm>
#include <iterator>

#include "host/text.h"

namespace privanto::bridge {
namespace {

using nlohmann::json;

// A missing field, a field of another type and an empty text all give "", so callers cannot tell
// them apart.
std::string text_field(const json& message, const char* name) {
  auto it = message.find(name);
  return it != message.end() && it->is_string() ? it->get<std::string>() : "";
}

// The fallback -1 matches no kept pieces, because piece() refuses negative call numbers; an invoke
// without a number therefore finds none and discards none.
long long number_field(const json& message, const char* name) {
  auto it = message.find(name);
  return it != message.end() && it->is_number_integer() ? it->get<long long>() : -1;
}

}  // namespace

Action Protocol::piece(long long call, const std::string& key, long long index, std::string text) {
  if (call < 0 || index < 0 || key.empty()) return Reject{"Ungültiges Teilstück an den Host"};
  // Pieces are never empty. An empty one is a piece the engine could not turn into UTF-8: it
  // held half of a surrogate pair. It is not kept, so its call is refused as incomplete
  // instead of writing the text without it.
  if (text.empty()) return Reject{"Ein Teilstück an den Host enthält ungültigen Text."};
  // Messages arrive in the order the page sent them, and a call sends all its pieces and then
  // itself: pieces of an earlier call whose message never came are dead weight.
  pieces_.erase(pieces_.begin(), pieces_.lower_bound(call));
  // The innermost map is ordered by index, so pieces of one argument may come in any order; an
  // index sent twice keeps the later text.
  pieces_[call][key][index] = std::move(text);
  return PieceTaken{};
}

namespace {

// A request to a model server, or the reason it is refused.
Action model_request(const nlohmann::json& message) {
  std::string method = text_field(message, "method");
  if (method.empty()) method = "POST";
  if (method != "POST" && method != "GET") {
    return Reject{"Nur GET- und POST-Anfragen sind erlaubt: " + method};
  }
  std::string url = text_field(message, "url");
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    return Reject{"Nur http- und https-Adressen sind erlaubt: " + url};
  }
  std::string body = text_field(message, "body");
  if (method == "GET" && !body.empty()) return Reject{"Eine GET-Anfrage trägt keinen Inhalt"};
  ModelRequest post{method, url, std::move(body), {}, text_field(message, "ticket")};
  static const char* const kAllowed[] = {"Content-Type", "Authorization", "Accept"};
  auto headers = message.find("headers");
  if (headers != message.end() && headers->is_object()) {
    for (const auto& [name, value] : headers->items()) {
      bool allowed =
          std::find(std::begin(kAllowed), std::end(kAllowed), name) != std::end(kAllowed);
      // Names must match the list exactly, including case. A line break in a value could begin
      // another header line in the request, so the whole request is refused rather than the header
      // dropped.
      if (!allowed || !value.is_string() ||
          value.get_ref<const std::string&>().find_first_of("\r\n") != std::string::npos) {
        return Reject{"Unzulässige Kopfzeile: " + name};
      }
      post.headers.emplace_back(name, value.get<std::string>());
    }
  }
  return post;
}

}  // namespace

Action Protocol::message(const json& message) {
  if (!message.is_object()) return Reject{"Unbekannte Anfrage an den Host"};
  std::string op = text_field(message, "op");
  if (op == "invoke") {
    long long call = number_field(message, "call");
    // Taken out of the map before anything is checked: the pieces are used up even when the invoke
    // is refused, and a repeat has to send them again.
    auto waiting = pieces_.extract(call);
    pieces_.erase(pieces_.begin(), pieces_.lower_bound(call));
    std::string command = text_field(message, "cmd");
    json args = message.contains("args") ? message["args"] : json(nullptr);
    auto chunked = message.find("chunked");
    if (chunked == message.end() || !chunked->is_object()) return Invoke{command, args};
    // Joined texts are stored by key below, which the JSON library permits on an object or null
    // but not on other types.
    if (!args.is_object()) args = json::object();
    for (const auto& [key, count] : chunked->items()) {
      std::string where = "Befehl \"" + command + "\": Argument \"" + key + "\" ";
      if (!count.is_number_integer() || count.get<long long>() < 1) {
        return Reject{where + "hat eine ungültige Zahl von Teilen"};
      }
      long long total = count.get<long long>();
      std::map<long long, std::string> none;
      // `none` stands in when nothing was kept for this argument, so the loop reports part 1 as
      // missing. A huge announced count costs little, since the loop stops at the first gap.
      auto& parts =
          waiting.empty() || !waiting.mapped().contains(key) ? none : waiting.mapped()[key];
      std::string joined;
      for (long long i = 0; i < total; ++i) {
        auto it = parts.find(i);
        if (it == parts.end()) {
          return Reject{where + "kam unvollständig an (Teil " + std::to_string(i + 1) + " von " +
                        std::to_string(total) + " fehlt)"};
        }
        joined += it->second;
        it->second.clear();
      }
      // Indices 0 to total - 1 have all been found here, so a different size means surplus pieces:
      // 0, 1 and 2 kept for an announced count of 2.
      if (static_cast<long long>(parts.size()) != total) {
        return Reject{where + "kam mit zu vielen Teilen an"};
      }
      // Checked on the joined text, because a character's bytes may be split between two pieces.
      if (!is_valid_utf8(joined)) return Reject{where + "ist kein gültiger Text"};
      args[key] = std::move(joined);
    }
    return Invoke{command, std::move(args)};
  }
  if (op == "http") return Http{text_field(message, "url"), text_field(message, "method")};
  if (op == "modelRequest") return model_request(message);
  if (op == "httpCancel") return HttpCancel{text_field(message, "ticket")};
  if (op == "dialog") return FolderDialog{text_field(message, "title")};
  if (op == "openUrl") return OpenUrl{text_field(message, "url")};
  return Reject{"Unbekannte Anfrage an den Host"};
}

// Counts the bytes of the piece texts, not the keys or the maps' own memory.
std::size_t Protocol::kept_bytes() const {
  std::size_t total = 0;
  for (const auto& [call, keys] : pieces_) {
    for (const auto& [key, parts] : keys) {
      for (const auto& [index, text] : parts) total += text.size();
    }
  }
  return total;
}

}  // namespace privanto::bridge
