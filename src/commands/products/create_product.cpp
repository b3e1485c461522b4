/*
 * Creates a book, bundle, course or track. It resolves the optional language and publisher to ids
 * first, then sends the create-product mutation. It parses the nested store.createWritingOrder
 * payload, checks its errors and prints the product's slug and address. The readers follow the
 * answer's nesting, but ResponseData drops the store level and keeps only the payload.
 * written_product_variables is the shared front half for products that are written, and to_json
 * turns the variables into the request object.
 */
#include "commands/products/create_product.hpp"

#include <array>
#include <utility>

#include "commands/products/lookups.hpp"
#include "graphql/execute_operation.hpp"
#include "graphql/mutation_payload.hpp"
#include "json/record_reader.hpp"
#include "output/print.hpp"

namespace folimar::commands::products {
namespace {

using json::Json;
using json::RecordReader;

// The kind of writing order the service made, named by its __typename. It
// decides nothing: what is printed follows the type that was asked for.
enum class WritingOrderKind : std::uint8_t { book, bundle, course, track };

// read_kind scans this table in order and also builds its expected-list message from it, so a kind
// added here extends both.
constexpr std::array<std::pair<std::string_view, WritingOrderKind>, 4> writing_order_kinds = {{
    {"StoreBookWritingOrder", WritingOrderKind::book},
    {"StoreBundleWritingOrder", WritingOrderKind::bundle},
    {"StoreCourseWritingOrder", WritingOrderKind::course},
    {"StoreTrackWritingOrder", WritingOrderKind::track},
}};

struct CliCreateProductStoreCreateWritingOrderWritingOrderProduct {
    std::optional<std::string> slug;
};

struct CliCreateProductStoreCreateWritingOrderWritingOrder {
    std::optional<CliCreateProductStoreCreateWritingOrderWritingOrderProduct> product;
    // Holds book only until __typename has been read.
    WritingOrderKind kind = WritingOrderKind::book;
};

struct CliCreateProductStoreCreateWritingOrder {
    graphql::MutationPayload payload;
    std::optional<CliCreateProductStoreCreateWritingOrderWritingOrder> writing_order;
};

struct ResponseData {
    CliCreateProductStoreCreateWritingOrder create_writing_order;  // store.createWritingOrder
};

// Turns __typename into a kind. An unknown name fails with all four listed, e.g. "unknown variant
// `X`, expected one of `StoreBookWritingOrder`, `StoreBundleWritingOrder`,
// `StoreCourseWritingOrder`, `StoreTrackWritingOrder`".
Result<WritingOrderKind, std::string> read_kind(const Json& value) {
    if (!value.is_string()) return Unexpected(json::invalid_type(value, "variant identifier"));
    const auto& name = value.get_ref<const std::string&>();
    // The expected list grows during the same loop; when a name matches early, the partial list is
    // simply discarded.
    std::string expected;
    for (const auto& [known, kind] : writing_order_kinds) {
        if (name == known) return kind;
        if (!expected.empty()) expected += ", ";
        expected.append("`").append(known).append("`");
    }
    std::string message = "unknown variant `";
    message.append(name).append("`, expected one of ").append(expected);
    return Unexpected(std::move(message));
}

Result<CliCreateProductStoreCreateWritingOrderWritingOrderProduct, std::string> read_product(
    const Json& value) {
    RecordReader record(value, "CliCreateProductStoreCreateWritingOrderWritingOrderProduct");
    CliCreateProductStoreCreateWritingOrderWritingOrderProduct product;
    record.field("slug", product.slug);
    return record.finish(std::move(product));
}

Result<CliCreateProductStoreCreateWritingOrderWritingOrder, std::string> read_writing_order(
    const Json& value) {
    RecordReader record(value, "CliCreateProductStoreCreateWritingOrderWritingOrder");
    CliCreateProductStoreCreateWritingOrderWritingOrder order;
    record.field("product", order.product, read_product);
    record.field("__typename", order.kind, read_kind);
    return record.finish(std::move(order));
}

Result<CliCreateProductStoreCreateWritingOrder, std::string> read_create_writing_order(const Json& value) {
    RecordReader record(value, "CliCreateProductStoreCreateWritingOrder");
    CliCreateProductStoreCreateWritingOrder payload;
    // The shared payload fields are read by the graphql helper under the errors record name given
    // here, next to writingOrder.
    graphql::read_payload_fields(record, payload.payload, "CliCreateProductStoreCreateWritingOrderErrors");
    record.field("writingOrder", payload.writing_order, read_writing_order);
    return record.finish(std::move(payload));
}

Result<ResponseData, std::string> read_response_data(const Json& value) {
    // The store level has no struct of its own: read_store returns its createWritingOrder
    // directly, so data.create_writing_order holds store.createWritingOrder.
    const auto read_store =
        [](const Json& store) -> Result<CliCreateProductStoreCreateWritingOrder, std::string> {
        RecordReader record(store, "CliCreateProductStore");
        CliCreateProductStoreCreateWritingOrder payload;
        record.field("createWritingOrder", payload, read_create_writing_order);
        return record.finish(std::move(payload));
    };
    RecordReader record(value, "ResponseData");
    ResponseData data;
    record.field("store", data.create_writing_order, read_store);
    return record.finish(std::move(data));
}

// The slug the service gave the product, when it names one.
std::optional<std::string> created_slug(CliCreateProductStoreCreateWritingOrder& payload) {
    // A missing writing order, product or slug all give nullopt, and the caller then falls back to
    // the slug it asked for.
    if (!payload.writing_order || !payload.writing_order->product) return std::nullopt;
    return std::move(payload.writing_order->product->slug);
}

}  // namespace

Result<CreateProductVariables> written_product_variables(std::string title, std::string slug,
                                                         std::string_view writing_mode,
                                                         std::optional<std::string> github_repo,
                                                         std::string publish_branch,
                                                         std::string preview_branch) {
    // Only github mode demands a repository; in the other modes a given repository is still passed
    // on unchecked.
    if (writing_mode == "github" && !github_repo) {
        return fail(usage_error("--github-repo is required with --writing-mode github."));
    }
    CreateProductVariables variables;
    variables.title = std::move(title);
    variables.slug = std::move(slug);
    // Products built here always send syncMode, publishBranch and previewBranch, since all three
    // are set.
    variables.sync_mode = std::string(writing_mode);
    variables.github_path = std::move(github_repo);
    variables.publish_branch = std::move(publish_branch);
    variables.preview_branch = std::move(preview_branch);
    return variables;
}

Json to_json(const CreateProductVariables& variables) {
    // type, title and slug are always present; e.g. variables with only sync_mode set give the
    // keys type, title, slug and syncMode.
    Json out{{"type", variables.type}, {"title", variables.title}, {"slug", variables.slug}};
    // Each entry refers to the variable's optional, so no value is copied unless it is present.
    const std::pair<const char*, const std::optional<std::string>&> optional_fields[] = {
        {"syncMode", variables.sync_mode},           {"languageId", variables.language_id},
        {"publisherId", variables.publisher_id},     {"githubPath", variables.github_path},
        {"publishBranch", variables.publish_branch}, {"previewBranch", variables.preview_branch},
    };
    for (const auto& [name, value] : optional_fields) {
        if (value) out[name] = *value;
    }
    return out;
}

Status create_product(Context& context, ProductType type, CreateProductVariables variables,
                      std::optional<std::string> language, std::optional<std::string> publisher) {
    // Both lookups come before the mutation, so a bad code or slug creates
    // nothing.
    variables.language_id.reset();
    if (language) {
        FOLIMAR_TRY_ASSIGN(variables.language_id, fetch_language_id(context, *language));
    }
    variables.publisher_id.reset();
    if (publisher) {
        FOLIMAR_TRY_ASSIGN(variables.publisher_id, fetch_publisher_id(context, *publisher));
    }
    // type is overwritten from the ProductType, whatever the caller put there.
    variables.type = std::string(type_name(type));

    FOLIMAR_TRY_ASSIGN(auto response, graphql::execute_operation(context, graphql::operations::create_product,
                                                                 to_json(variables), read_response_data));
    // Errors in the answer fail here, before the payload's own errors are checked.
    FOLIMAR_TRY_ASSIGN(ResponseData data, graphql::take_response_data(std::move(response)));
    // The fallback message names the type and is used when the payload fails without messages of
    // its own.
    FOLIMAR_TRY(graphql::check_payload(data.create_writing_order.payload,
                                       graphql::create_product_fallback(type_name(type))));

    // E.g. asking for slug "intro" when the service names "intro-2" prints "intro-2"; when it
    // names none, "intro" is kept.
    const std::string slug = created_slug(data.create_writing_order).value_or(std::move(variables.slug));
    const std::string url = context.host + page_path(type, slug);
    if (context.json) {
        output::print_json(output::stdout_writer(context.system), Json{{"slug", slug}, {"url", url}});
    } else {
        std::string status = "Created ";
        status.append(type_word(type)).append(" ").append(slug).append(".");
        // The status line goes to stderr and the bare address to stdout, so a script can capture
        // the URL alone.
        output::print_status(context.system, status);
        context.system.write_stdout(url + "\n");
    }
    return {};
}

}  // namespace folimar::commands::products
