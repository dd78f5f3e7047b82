// The page's HTTP client: allow-listed GET requests (update file, downloads) and the model
// servers' requests, which may be cancelled by the page's ticket.
#pragma once

#include <libsoup/soup.h>

#include <map>
#include <memory>
#include <string>

#include "host/bridge_protocol.h"
#include "shell/gobject_ptr.h"
#include "shell/pending_reply.h"
#include "shell/url_allowlist.h"

namespace privanto::shell {

// How long a model server may stay silent before its request fails.
inline constexpr unsigned kModelTimeoutSeconds = 120;
// The model requests still running, by the page's ticket.
using ModelCalls = std::map<std::string, GCancellable*>;

class HttpClient {
 public:
  explicit HttpClient(UrlAllowList allow_list);

  // Answers with { status, url, body }; a redirect is a non-OK answer, never followed.
  void fetch(const bridge::Http& what, std::unique_ptr<PendingReply> pending);
  // Answers with { status, body }; no Origin header, no cookies (the session keeps none), no
  // redirects, nothing logged; the reply is capped.
  void model_request(const bridge::ModelRequest& what, std::unique_ptr<PendingReply> pending);
  // Closes the connection of the request with this ticket, which then fails as cancelled.
  void cancel(const std::string& ticket);

 private:
  UrlAllowList allow_list_;
  GObjectPtr<SoupSession> session_;
  // Model servers answer slowly and are not on the allow-list: their own session, with a
  // time-out of its own.
  GObjectPtr<SoupSession> model_session_;
  // Shared with the requests, so that a late callback after the client is gone still finds it.
  std::shared_ptr<ModelCalls> model_calls_ = std::make_shared<ModelCalls>();
};

}  // namespace privanto::shell
