/*
 * Reads a mutation's payload record into a MutationPayload and judges it. read_mutation_payload
 * and read_payload_fields read status and errors through a json::RecordReader, with each errors
 * entry read as a record of its own. check_payload rebuilds the payload as JSON with
 * payload_to_json, collects every message with iter_payload_messages, and maps the status to an
 * error kind. The two fallback builders give the text used when the service sent no messages.
 */
#include "graphql/mutation_payload.hpp"

#include "text/join.hpp"
#include "text/unicode.hpp"

namespace folimar::graphql {

void read_payload_fields(json::RecordReader& record, MutationPayload& payload,
                         std::string_view errors_record_name) {
    const std::string name(errors_record_name);
    record.field("status", payload.status);
    // Each entry is read as its own record with a single messages field, so an entry that doesn't
    // fit is reported under errors_record_name.
    record.field("errors", payload.errors, json::list_of([&name](const json::Json& value) {
                     PayloadError error;
                     json::RecordReader entry(value, name);
                     entry.field("messages", error.messages);
                     return entry.finish(std::move(error));
                 }));
}

Result<MutationPayload, std::string> read_mutation_payload(const json::Json& value,
                                                           std::string_view record_name) {
    MutationPayload payload;
    json::RecordReader record(value, record_name);
    // The entries' record name comes from the payload's: "CliCloseBookAuthorBookClose" gives
    // entries named "CliCloseBookAuthorBookCloseErrors".
    read_payload_fields(record, payload, std::string(record_name) + "Errors");
    return record.finish(std::move(payload));
}

json::Json payload_status_to_json(std::string_view status) {
    return json::Json(std::string(status));
}

json::Json payload_messages_to_json(const PayloadError& error) {
    return json::Json{{"messages", error.messages}};
}

json::Json payload_to_json(const MutationPayload& payload) {
    json::Json out = json::Json::object();
    out["status"] = payload_status_to_json(payload.status);
    // Absent or null errors leave the key out entirely, which iter_payload_messages then reads as
    // no messages.
    if (payload.errors) {
        json::Json errors = json::Json::array();
        for (const PayloadError& error : *payload.errors) errors.push_back(payload_messages_to_json(error));
        out["errors"] = std::move(errors);
    }
    return out;
}

std::vector<std::string> iter_payload_messages(const json::Json& payload) {
    std::vector<std::string> messages;
    const auto errors = payload.find("errors");
    // Anything other than an object with an errors array gives an empty list, so the caller falls
    // back to its own text.
    if (!payload.is_object() || errors == payload.end() || !errors->is_array()) return messages;
    for (const json::Json& error : *errors) {
        if (!error.is_object()) continue;
        const auto list = error.find("messages");
        if (list == error.end() || !list->is_array()) continue;
        for (const json::Json& message : *list) {
            if (message.is_string()) messages.push_back(message.get<std::string>());
        }
    }
    return messages;
}

Status check_payload(const MutationPayload& payload, std::string_view fallback) {
    // The check goes through the JSON form and needs the exact string "OK": "ok" or "OK " fails.
    const json::Json form = payload_to_json(payload);
    const auto status = form.find("status");
    if (status != form.end() && status->is_string() && status->get_ref<const std::string&>() == "OK")
        return {};
    const std::vector<std::string> messages = iter_payload_messages(form);
    // Example: messages "Code taken" and "Too long" give "Code taken; Too long"; an empty errors
    // list, or messages with no strings in them, gives the fallback.
    std::string message = messages.empty() ? std::string(fallback) : text::join(messages, "; ");
    // Any status outside the three named below, an empty one included, stays General.
    ErrorKind kind = ErrorKind::general;
    if (payload.status == "UNAUTHORIZED" || payload.status == "FORBIDDEN") kind = ErrorKind::auth;
    if (payload.status == "NOT_FOUND") kind = ErrorKind::not_found;
    // The second field is left empty, so the failure carries no hint.
    return fail({std::move(message), std::nullopt, kind});
}

std::string state_change_fallback(std::string_view verb, std::string_view slug) {
    // Example: verb "retire" and slug "my-book" give "Couldn't retire my-book.".
    return "Couldn't " + std::string(verb) + " " + std::string(slug) + ".";
}

std::string create_product_fallback(std::string_view product_type) {
    // Example: product type "Book" gives "Couldn't create the book.".
    return "Couldn't create the " + text::ascii_lower(product_type) + ".";
}

}  // namespace folimar::graphql
