// A desktop notification: the page's title and text as plain text, shortened to what a
// notification shows. It writes nothing, so a read-only workstation may send one too.
#include <string>

#include "host/commands.h"
#include "host/error.h"
#include "host/text.h"

namespace privanto::commands {
namespace {

// At most `limit` characters, cut between characters, line breaks and other control
// characters as spaces.
std::string plain_text(const std::string& text, std::size_t limit) {
  std::string result;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size() && characters < limit;) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    if (byte < 0x20 || byte == 0x7F) {
      result += ' ';
    } else {
      result.append(text, i, length);
    }
    i += length;
    ++characters;
  }
  return result;
}

}  // namespace

json benachrichtigen(Platform& platform, const Args& args) {
  const std::string& title = args.text("titel");
  const std::string& body = args.text("text");
  if (!is_valid_utf8(title) || !is_valid_utf8(body)) {
    throw CommandError("Die Benachrichtigung enthält ungültigen Text.");
  }
  platform.notify(plain_text(title, kNotificationTitleLimit),
                  plain_text(body, kNotificationBodyLimit));
  return nullptr;
}

}  // namespace privanto::commands
