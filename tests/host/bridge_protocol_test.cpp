/*
 * Checks how Protocol turns what the page sends into one Action, a variant that each test asks for
 * its type. Long arguments come ahead of their call through piece(), are kept by call number, and
 * are joined when message() brings the call and the number of pieces. Requests other than invoke
 * become an Action of their own type straight from the message. Bad input comes back as a Reject
 * with a text, not as an exception.
 */
#include "host/bridge_protocol.h"

#include <gtest/gtest.h>

namespace privanto::bridge {
namespace {

using nlohmann::json;

// chunked maps the name of an argument to its number of pieces, such as {"data", 3}; null stands
// for a call that had none.
json invoke_message(long long call, const char* command, json args, json chunked) {
  return json{
      {"op", "invoke"}, {"call", call}, {"cmd", command}, {"args", args}, {"chunked", chunked}};
}

TEST(BridgeProtocol, PutsPiecesTogetherInTheirOrderWhateverTheirArrival) {
  Protocol protocol;
  EXPECT_TRUE(std::holds_alternative<PieceTaken>(protocol.piece(7, "data", 2, "ende")));
  // Piece numbers count from 0, and 2 came first above. Joined by number they give "an" + "fang
  // und " + "ende", placed in args next to the dir that came with the message itself. Once handed
  // over, nothing is kept.
  protocol.piece(7, "data", 0, "an");
  protocol.piece(7, "data", 1, "fang und ");
  Action action = protocol.message(invoke_message(7, "save_db", {{"dir", "/d"}}, {{"data", 3}}));
  ASSERT_TRUE(std::holds_alternative<Invoke>(action));
  const auto& invoke = std::get<Invoke>(action);
  EXPECT_EQ(invoke.command, "save_db");
  EXPECT_EQ(invoke.args, (json{{"dir", "/d"}, {"data", "anfang und ende"}}));
  EXPECT_EQ(protocol.kept_bytes(), 0u);
}

TEST(BridgeProtocol, RefusesACallWhosePiecesAreIncomplete) {
  Protocol protocol;
  protocol.piece(3, "data", 0, "a");
  protocol.piece(3, "data", 2, "c");
  // Pieces 0 and 2 are there, so number 1 is the gap; the message counts from one and calls it
  // "Teil 2 von 3".
  Action missing = protocol.message(invoke_message(3, "save_db", json::object(), {{"data", 3}}));
  ASSERT_TRUE(std::holds_alternative<Reject>(missing));
  EXPECT_EQ(std::get<Reject>(missing).message,
            "Befehl \"save_db\": Argument \"data\" kam unvollständig an (Teil 2 von 3 fehlt)");

  protocol.piece(4, "data", 0, "a");
  protocol.piece(4, "data", 1, "b");
  // Two pieces arrived where the call announces one. The surplus is refused too, instead of being
  // cut off without a word.
  Action extra = protocol.message(invoke_message(4, "save_db", json::object(), {{"data", 1}}));
  ASSERT_TRUE(std::holds_alternative<Reject>(extra));
  EXPECT_EQ(std::get<Reject>(extra).message,
            "Befehl \"save_db\": Argument \"data\" kam mit zu vielen Teilen an");
}

TEST(BridgeProtocol, RefusesTextWithHalfASurrogatePairInsteadOfWritingItShort) {
  // A pair cut at a piece boundary: the engine hands over such a piece as no bytes at all.
  Protocol protocol;
  protocol.piece(1, "data", 0, "Gesicht ");
  // The empty piece is refused at once and does not count as arrived, so the call that follows
  // fails as incomplete.
  Action half = protocol.piece(1, "data", 1, "");
  ASSERT_TRUE(std::holds_alternative<Reject>(half));
  Action call = protocol.message(invoke_message(1, "save_db", json::object(), {{"data", 2}}));
  ASSERT_TRUE(std::holds_alternative<Reject>(call));
  EXPECT_EQ(std::get<Reject>(call).message,
            "Befehl \"save_db\": Argument \"data\" kam unvollständig an (Teil 2 von 2 fehlt)");

  // A half in its three-byte form (another engine's way) is no valid text either.
  protocol.piece(2, "data", 0, "x\xED\xA0\xBD");
  // The two halves of one pair, each encoded by itself. UTF-8 does not allow surrogates in this
  // form, even side by side. Both pieces count as arrived, so the refusal comes from the check of
  // the text and not from the count.
  protocol.piece(2, "data", 1, "\xED\xB8\x80");
  Action lone = protocol.message(invoke_message(2, "save_db", json::object(), {{"data", 2}}));
  ASSERT_TRUE(std::holds_alternative<Reject>(lone));
  EXPECT_EQ(std::get<Reject>(lone).message,
            "Befehl \"save_db\": Argument \"data\" ist kein gültiger Text");
}

TEST(BridgeProtocol, DropsPiecesOfCallsThatNeverCame) {
  Protocol protocol;
  protocol.piece(1, "data", 0, std::string(1000, 'a'));
  protocol.piece(2, "data", 0, std::string(10, 'b'));
  EXPECT_EQ(protocol.kept_bytes(), 10u);  // call 1 sent its message before call 2's pieces
  // A message from another call clears the leftovers as well: the 10 bytes of call 2 go although
  // call 5 has no pieces.
  protocol.message(invoke_message(5, "os_user", json::object(), json(nullptr)));
  EXPECT_EQ(protocol.kept_bytes(), 0u);
  protocol.piece(6, "data", 0, "z");
  protocol.reset();
  EXPECT_EQ(protocol.kept_bytes(), 0u);
}

TEST(BridgeProtocol, NamesEachOperationAndRefusesUnknownOnes) {
  Protocol protocol;
  auto http = protocol.message({{"op", "http"}, {"url", "https://x/"}, {"method", "GET"}});
  ASSERT_TRUE(std::holds_alternative<Http>(http));
  EXPECT_EQ(std::get<Http>(http).url, "https://x/");
  EXPECT_TRUE(std::holds_alternative<FolderDialog>(protocol.message({{"op", "dialog"}})));
  EXPECT_TRUE(std::holds_alternative<OpenUrl>(protocol.message({{"op", "openUrl"}, {"url", "a"}})));
  // An unknown op, no op at all, and JSON that is no object: all end in the same refusal, so
  // message() must not assume an object.
  for (const json& odd :
       {json{{"op", "exec"}}, json{{"cmd", "load_db"}}, json("invoke"), json(42)}) {
    Action action = protocol.message(odd);
    ASSERT_TRUE(std::holds_alternative<Reject>(action)) << odd;
    EXPECT_EQ(std::get<Reject>(action).message, "Unbekannte Anfrage an den Host");
  }
  // A negative call number is refused as soon as the piece arrives.
  EXPECT_TRUE(std::holds_alternative<Reject>(protocol.piece(-1, "data", 0, "x")));
}

TEST(BridgeProtocol, PostsOnlyToHttpWithTheHeadersOfAModelRequest) {
  Protocol protocol;
  // No method is given here, and POST is the default.
  auto post = protocol.message(
      {{"op", "modelRequest"},
       {"url", "http://127.0.0.1:11434/api/chat"},
       {"body", "{}"},
       {"headers", {{"Content-Type", "application/json"}, {"Authorization", "Bearer k"}}}});
  ASSERT_TRUE(std::holds_alternative<ModelRequest>(post));
  EXPECT_EQ(std::get<ModelRequest>(post).method, "POST");
  EXPECT_EQ(std::get<ModelRequest>(post).body, "{}");
  EXPECT_EQ(std::get<ModelRequest>(post).headers.size(), 2u);
  // The list of a server's models: a GET without a body.
  auto list = protocol.message(
      {{"op", "modelRequest"}, {"method", "GET"}, {"url", "http://127.0.0.1:11434/api/tags"}});
  ASSERT_TRUE(std::holds_alternative<ModelRequest>(list));
  EXPECT_EQ(std::get<ModelRequest>(list).method, "GET");
  // Refused are other schemes than http and https, a header outside the permitted ones, a line
  // break in a header value, which would start a header of its own, a value that is no text,
  // methods other than POST and GET, "get" in small letters, and a GET with a body.
  const json refused[] = {
      {{"op", "modelRequest"}, {"url", "file:///etc/passwd"}, {"body", ""}},
      {{"op", "modelRequest"}, {"url", "ftp://x/"}, {"body", ""}},
      {{"op", "modelRequest"}, {"url", "https://x/"}, {"headers", {{"Cookie", "a=b"}}}},
      {{"op", "modelRequest"}, {"url", "https://x/"}, {"headers", {{"Accept", "a\r\nX-Evil: 1"}}}},
      {{"op", "modelRequest"}, {"url", "https://x/"}, {"headers", {{"Accept", 7}}}},
      {{"op", "modelRequest"}, {"method", "DELETE"}, {"url", "https://x/"}},
      {{"op", "modelRequest"}, {"method", "get"}, {"url", "https://x/"}},
      {{"op", "modelRequest"}, {"method", "GET"}, {"url", "https://x/"}, {"body", "{}"}},
  };
  for (const json& message : refused) {
    EXPECT_TRUE(std::holds_alternative<Reject>(protocol.message(message))) << message;
  }
}

TEST(BridgeProtocol, NamesAModelRequestSoThatThePageCanCallItOff) {
  Protocol protocol;
  // The page picks the ticket. It must come through unchanged in both actions, since it is what
  // ties the cancellation to its request.
  auto post = protocol.message(
      {{"op", "modelRequest"}, {"url", "https://x/"}, {"body", "{}"}, {"ticket", "kia-3"}});
  ASSERT_TRUE(std::holds_alternative<ModelRequest>(post));
  EXPECT_EQ(std::get<ModelRequest>(post).ticket, "kia-3");
  auto cancel = protocol.message({{"op", "httpCancel"}, {"ticket", "kia-3"}});
  ASSERT_TRUE(std::holds_alternative<HttpCancel>(cancel));
  EXPECT_EQ(std::get<HttpCancel>(cancel).ticket, "kia-3");
}

}  // namespace
}  // namespace privanto::bridge
