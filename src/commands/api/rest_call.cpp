/*
 * Turns the arguments of `api PATH` into a method, query pairs and a body with plan_rest_call,
 * then run_rest sends them and writes the reply to stdout. Planning reads and parses --input
 * before anything is sent, so a bad file fails without a request.
 */
#include "commands/api/rest_call.hpp"

#include "context/argument_text.hpp"
#include "http/rest_request.hpp"
#include "output/print.hpp"

namespace folimar::commands::api {
namespace {

std::vector<FormPair> pairs_of(const std::vector<cli::KeyValue>& fields) {
    std::vector<FormPair> pairs;
    pairs.reserve(fields.size());
    for (const auto& [key, value] : fields) pairs.push_back({key, value});
    return pairs;
}

}  // namespace

Result<RestCall> plan_rest_call(System& system, const cli::RestArgs& args) {
    RestCall call;
    if (args.method) {
        call.method = cli::name_of(*args.method);
    } else {
        call.method = args.input || !args.fields.empty() ? "POST" : "GET";
    }
    // An explicit -X GET with --input still gets the JSON body, while its fields go to the query.
    const bool get = call.method == "GET";
    if (args.input) {
        FOLIMAR_TRY_ASSIGN(const std::string text, read_input(system, *args.input));
        auto parsed = json::parse(text);
        if (!parsed) return fail(usage_error(*args.input + " isn't valid JSON."));
        call.body = JsonBody{std::move(*parsed)};
    } else if (!get && !args.fields.empty()) {
        call.body = FormBody{pairs_of(args.fields)};
    }
    if (get) call.query = pairs_of(args.fields);
    return call;
}

Status run_rest(Context& context, const cli::RestArgs& args) {
    FOLIMAR_TRY_ASSIGN(RestCall call, plan_rest_call(context.system, args));
    FOLIMAR_TRY_ASSIGN(const Reply reply, rest_request(context, call.method, args.path.value_or(""), call.query,
                                                       std::move(call.body)));
    if (reply.body.is_string()) {
        std::string text = reply.body.get<std::string>();
        // A newline is added only when missing, so the text output always ends its last line.
        if (!text.ends_with('\n')) text += '\n';
        context.system.write_stdout(text);
    } else {
        output::print_json(output::stdout_writer(context.system), reply.body);
    }
    return {};
}

}  // namespace folimar::commands::api
