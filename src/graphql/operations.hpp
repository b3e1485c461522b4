#pragma once

#include <span>
#include <string_view>

namespace folimar::graphql {

// One operation of an embedded document: the document it is sent with,
// whole, and the name sent as operationName. Every operation the program
// sends is named here, so a test can check each against its document.
struct Operation {
    std::string_view document;  // the file name under graphql/ without ".graphql"
    std::string_view name;
};

namespace operations {

inline constexpr Operation whoami{"account", "CliWhoami"};
inline constexpr Operation account_reader_emails{"account", "CliAccountReaderEmails"};

inline constexpr Operation books{"books", "CliBooks"};
inline constexpr Operation book{"books", "CliBook"};
inline constexpr Operation create_product{"books", "CliCreateProduct"};

inline constexpr Operation unpublish_book{"book_state", "CliUnpublishBook"};
inline constexpr Operation retire_book{"book_state", "CliRetireBook"};
inline constexpr Operation retire_status{"book_state", "CliRetireStatus"};
inline constexpr Operation close_book{"book_state", "CliCloseBook"};

inline constexpr Operation book_id{"publishing", "CliBookId"};
inline constexpr Operation book_for_publish{"publishing", "CliBookForPublish"};
inline constexpr Operation preview_book{"publishing", "CliPreviewBook"};
inline constexpr Operation preview_file{"publishing", "CliPreviewFile"};
inline constexpr Operation publish_book{"publishing", "CliPublishBook"};
inline constexpr Operation job{"publishing", "CliJob"};

inline constexpr Operation royalties{"sales", "CliRoyalties"};
inline constexpr Operation sales{"sales", "CliSales"};
inline constexpr Operation book_reader_emails{"sales", "CliBookReaderEmails"};
inline constexpr Operation interested_readers{"sales", "CliInterestedReaders"};

inline constexpr Operation coupons{"coupons", "CliCoupons"};
inline constexpr Operation coupon{"coupons", "CliCoupon"};
inline constexpr Operation book_packages{"coupons", "CliBookPackages"};
inline constexpr Operation create_coupon{"coupons", "CliCreateCoupon"};
inline constexpr Operation update_coupon{"coupons", "CliUpdateCoupon"};

inline constexpr Operation course_id{"courses", "CliCourseId"};
inline constexpr Operation preview_course{"courses", "CliPreviewCourse"};
inline constexpr Operation publish_course{"courses", "CliPublishCourse"};

inline constexpr Operation language{"lookups", "CliLanguage"};
inline constexpr Operation publisher{"lookups", "CliPublisher"};

}  // namespace operations

// Every operation above.
std::span<const Operation> all_operations();

}  // namespace folimar::graphql
