/*
 * Each call hands the page one answer, a value or an error message, through the reply it holds.
 */
#include "shell/pending_reply.h"

#include "host/json_text.h"

namespace privanto::shell {

// Takes its own references, so reply and context outlast the handler that passed them in.
PendingReply::PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

void PendingReply::resolve(const nlohmann::json& value) const {
  GObjectPtr<JSCValue> result;
  if (value.is_string()) {
    // Large texts (a whole data file) go over without another JSON round.
    const auto& text = value.get_ref<const std::string&>();
    // The bytes borrow the text's buffer without copying it, so value must stay alive until the
    // string is made.
    GBytesPtr bytes(g_bytes_new_static(text.data(), text.size()));
    result.reset(jsc_value_new_string_from_bytes(context_.get(), bytes.get()));
  } else {
    result.reset(jsc_value_new_from_json(context_.get(), json_text(value).c_str()));
  }
  webkit_script_message_reply_return_value(reply_.get(), result.get());
}

void PendingReply::reject(const std::string& message) const {
  webkit_script_message_reply_return_error_message(reply_.get(), message.c_str());
}

}  // namespace privanto::shell
