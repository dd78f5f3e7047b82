/*
 * Sends the page's HTTP requests with libsoup and settles each PendingReply from the async
 * callbacks. A plain fetch passes the allow-list and is read in one go; a model request is sent,
 * then read piece by piece, so that its size can be limited and it can be cancelled by ticket. The
 * state of a request travels as a heap object: released into the async call, taken back by a
 * unique_ptr in the callback, and freed on whichever path ends the request. An HTTP error status
 * counts as an answer; only a failed transfer or a refused request rejects.
 */
#include "shell/http_client.h"

#include <nlohmann/json.hpp>

#include "shell/connection_error.h"

namespace privanto::shell {
namespace {

using nlohmann::json;

// A model server's reply, read in pieces of this size up to the limit.
constexpr gsize kModelPiece = 64 * 1024;
// 8,388,608 bytes. A body of exactly this size passes, and one byte more is refused.
constexpr gsize kModelReplyLimit = 8 * 1024 * 1024;

// Keeps the message next to the reply, because the finish call returns only the body and the
// status has to be read from the message.
struct HttpFetch {
  std::unique_ptr<PendingReply> pending;
  GObjectPtr<SoupMessage> request;
  std::string url;
};

void on_fetch_done(GObject* session, GAsyncResult* result, gpointer data) {
  std::unique_ptr<HttpFetch> fetch(static_cast<HttpFetch*>(data));
  GError* error = nullptr;
  GBytesPtr body(soup_session_send_and_read_finish(SOUP_SESSION(session), result, &error));
  GErrorPtr failure(error);
  // Null means that the transfer failed. An empty answer still gives a GBytes object, of size 0.
  if (!body) {
    fetch->pending->reject(connection_failure(failure.get()));
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
  fetch->pending->resolve(json{{"status", soup_message_get_status(fetch->request.get())},
                               {"url", fetch->url},
                               {"body", std::string(bytes ? bytes : "", size)}});
}

// One model request from sending to its last piece. While it exists, a non-empty ticket leads to
// its cancellable in the shared table, which holds a bare pointer; the destructor removes the
// entry before the cancellable is released.
struct ModelCall {
  ModelCall(std::unique_ptr<PendingReply> reply, SoupMessage* message,
            std::shared_ptr<ModelCalls> table, std::string id)
      : pending(std::move(reply)),
        request(message),
        cancellable(g_cancellable_new()),
        calls(std::move(table)),
        ticket(std::move(id)) {
    // Uses the member, as `id` has already been moved from. A repeated ticket overwrites the older
    // entry.
    if (!ticket.empty()) (*calls)[ticket] = cancellable.get();
  }
  ModelCall(const ModelCall&) = delete;
  ModelCall& operator=(const ModelCall&) = delete;
  ~ModelCall() {
    if (ticket.empty()) return;
    auto it = calls->find(ticket);
    // When a later call has reused the ticket, the entry belongs to that call and must stay.
    // Comparing the pointers tells the two apart.
    if (it != calls->end() && it->second == cancellable.get()) calls->erase(it);
  }

  std::unique_ptr<PendingReply> pending;
  GObjectPtr<SoupMessage> request;
  GObjectPtr<GCancellable> cancellable;
  // Shared with the HttpClient, so the table still exists for calls that end after the client.
  std::shared_ptr<ModelCalls> calls;
  std::string ticket;
  GObjectPtr<GInputStream> stream;
  std::string body;
};

void on_model_piece(GObject* stream, GAsyncResult* result, gpointer data);

void read_next_piece(std::unique_ptr<ModelCall> call) {
  // Both pointers are fetched first, because release() empties `call` and the order in which
  // arguments are evaluated is not fixed.
  GInputStream* input = call->stream.get();
  GCancellable* cancellable = call->cancellable.get();
  g_input_stream_read_bytes_async(input, kModelPiece, G_PRIORITY_DEFAULT, cancellable,
                                  on_model_piece, call.release());
}

void on_model_piece(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ModelCall> call(static_cast<ModelCall*>(data));
  GError* error = nullptr;
  GBytesPtr piece(g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error));
  GErrorPtr failure(error);
  if (!piece) {
    call->pending->reject(model_failure(failure.get(), kModelTimeoutSeconds));
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(piece.get(), &size));
  if (size > 0) call->body.append(bytes, size);
  // Checked after each piece, so at most one piece beyond the limit is ever held in memory.
  if (call->body.size() > kModelReplyLimit) {
    call->pending->reject("Die Antwort des Servers ist größer als 8 MB und wurde verworfen.");
    return;
  }
  // A read of zero bytes is the end of the stream, so the collected body is complete.
  if (size == 0) {
    call->pending->resolve(
        json{{"status", soup_message_get_status(call->request.get())}, {"body", call->body}});
    return;
  }
  read_next_piece(std::move(call));
}

void on_model_sent(GObject* session, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ModelCall> call(static_cast<ModelCall*>(data));
  GError* error = nullptr;
  // Only the status and headers have arrived at this point; the body follows through the stream.
  call->stream.reset(soup_session_send_finish(SOUP_SESSION(session), result, &error));
  GErrorPtr failure(error);
  if (!call->stream) {
    call->pending->reject(model_failure(failure.get(), kModelTimeoutSeconds));
    return;
  }
  read_next_piece(std::move(call));
}

}  // namespace

// The timeout belongs to the session, not to the single message, so slow model servers need a
// session of their own. It limits the wait on the socket rather than the whole transfer.
HttpClient::HttpClient(UrlAllowList allow_list)
    : allow_list_(std::move(allow_list)),
      session_(
          soup_session_new_with_options("timeout", 30, "user-agent", "Kalvera-Privanto", nullptr)),
      model_session_(soup_session_new_with_options("timeout", kModelTimeoutSeconds, "idle-timeout",
                                                   0, "user-agent", "Kalvera-Privanto", nullptr)) {}

void HttpClient::fetch(const bridge::Http& what, std::unique_ptr<PendingReply> pending) {
  const std::string& url = what.url;
  if (what.method != "GET") {
    pending->reject("Nur GET-Anfragen sind erlaubt");
    return;
  }
  // Checked before a message is made, so a refused address causes no network traffic.
  if (!allow_list_.allows(url)) {
    pending->reject("Adresse nicht freigegeben: " + url);
    return;
  }
  GObjectPtr<SoupMessage> request(soup_message_new("GET", url.c_str()));
  if (!request) {
    pending->reject("Ungültige Adresse: " + url);
    return;
  }
  // A redirect could lead off the allow-list; the page sees it as a non-OK answer instead.
  soup_message_add_flags(request.get(), SOUP_MESSAGE_NO_REDIRECT);
  // Fetched before `request` moves into the HttpFetch, which then keeps the message alive.
  SoupMessage* message = request.get();
  auto fetch = std::make_unique<HttpFetch>(HttpFetch{std::move(pending), std::move(request), url});
  soup_session_send_and_read_async(session_.get(), message, G_PRIORITY_DEFAULT, nullptr,
                                   on_fetch_done, fetch.release());
}

void HttpClient::model_request(const bridge::ModelRequest& what,
                               std::unique_ptr<PendingReply> pending) {
  SoupMessage* request = soup_message_new(what.method.c_str(), what.url.c_str());
  if (request == nullptr) {
    pending->reject("Ungültige Adresse: " + what.url);
    return;
  }
  soup_message_add_flags(request, SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* headers = soup_message_get_request_headers(request);
  for (const auto& [name, value] : what.headers) {
    // Replaces instead of appending: if a name occurs twice, the last value wins.
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  // Comes after the headers, so the content type set here takes the place of one given by the
  // page. For other methods the body is ignored.
  if (what.method == "POST") {
    GBytesPtr body(g_bytes_new(what.body.data(), what.body.size()));
    soup_message_set_request_body_from_bytes(request, "application/json", body.get());
  }
  // Takes over the reference from soup_message_new and enters the ticket before sending starts, so
  // that a cancel can find the call from the beginning.
  auto call = std::make_unique<ModelCall>(std::move(pending), request, model_calls_, what.ticket);
  GCancellable* cancellable = call->cancellable.get();
  soup_session_send_async(model_session_.get(), request, G_PRIORITY_DEFAULT, cancellable,
                          on_model_sent, call.release());
}

void HttpClient::cancel(const std::string& ticket) {
  auto it = model_calls_->find(ticket);
  // Only triggers the cancel. The pending send or read then ends with an error, and its callback
  // rejects the reply and frees the call. A ticket that is unknown or already finished has no
  // effect.
  if (it != model_calls_->end()) g_cancellable_cancel(it->second);
}

}  // namespace privanto::shell
