#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace zv {

// Times kept in the preference store and the database: local time as ISO-8601
// without a zone, "YYYY-MM-DDTHH:MM:SS.mmm", plus three microsecond digits when
// they are not zero.
QString formatStoredTime(std::chrono::microseconds sinceEpoch);

// Reads the stored form back (one to six fraction digits, or none); anything
// else gives none.
std::optional<std::chrono::microseconds> parseStoredTime(const QString& text);

} // namespace zv
