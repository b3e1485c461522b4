/*
 * Gathers every named operation into one static array, so all_operations can return a span over
 * storage that lives as long as the program. An operation declared in the header but left out here
 * escapes any check that walks this list.
 */
#include "graphql/operations.hpp"

namespace folimar::graphql {

std::span<const Operation> all_operations() {
    using namespace operations;
    static constexpr Operation all[] = {
        whoami,
        account_reader_emails,
        books,
        book,
        create_product,
        unpublish_book,
        retire_book,
        retire_status,
        close_book,
        book_id,
        book_for_publish,
        preview_book,
        preview_file,
        publish_book,
        job,
        royalties,
        sales,
        book_reader_emails,
        interested_readers,
        coupons,
        coupon,
        book_packages,
        create_coupon,
        update_coupon,
        course_id,
        preview_course,
        publish_course,
        language,
        publisher,
    };
    return all;
}

}  // namespace folimar::graphql
