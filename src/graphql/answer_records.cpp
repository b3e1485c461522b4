/*
 * Builds answer record names from an operation name and a path of fields.
 */
#include "graphql/answer_records.hpp"

namespace folimar::graphql {

std::string record_name(std::string_view operation_name, std::initializer_list<std::string_view> fields) {
    std::string name(operation_name);
    for (const std::string_view field : fields) {
        const std::size_t start = name.size();
        name.append(field);
        // Only an ASCII lower-case first letter is raised, and an empty field adds nothing:
        // CliJob, author gives CliJobAuthor.
        if (name.size() > start && name[start] >= 'a' && name[start] <= 'z') name[start] -= 'a' - 'A';
    }
    return name;
}

}  // namespace folimar::graphql
