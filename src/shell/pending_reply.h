// A reply to the page that can be answered later from the main loop.
#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/gobject_ptr.h"

namespace privanto::shell {

struct ScriptReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const {
    webkit_script_message_reply_unref(reply);
  }
};

// Its value is made in the bridge's own script context, which lives as long as the window: the
// context a message arrives in belongs to that message, and releasing it after a slow reply
// tore down a script engine while another was at work.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context);

  void resolve(const nlohmann::json& value) const;
  void reject(const std::string& message) const;

 private:
  std::unique_ptr<WebKitScriptMessageReply, ScriptReplyUnref> reply_;
  GObjectPtr<JSCContext> context_;
};

}  // namespace privanto::shell
