#include "base/regional.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace corvane::base {

namespace {

std::tm ToTm(const DateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return tm;
}

std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();  // an unknown LANG falls back to the C conventions
    }
}

std::string PutTime(const DateTime& t, const char* format) {
    std::ostringstream out;
    out.imbue(UserLocale());
    std::tm tm = ToTm(t);
    out << std::put_time(&tm, format);
    return out.str();
}

}  // namespace

std::string FormatDateTime(const std::string& pattern, const DateTime& t) {
    std::string out;
    auto two = [&](int v) {
        out.push_back(static_cast<char>('0' + (v / 10) % 10));
        out.push_back(static_cast<char>('0' + v % 10));
    };
    for (size_t i = 0; i < pattern.size();) {
        std::string_view rest = std::string_view(pattern).substr(i);
        if (rest.substr(0, 4) == "yyyy") {
            two(t.year / 100);
            two(t.year % 100);
            i += 4;
        } else if (rest.substr(0, 2) == "mm") {
            two(t.month);
            i += 2;
        } else if (rest.substr(0, 2) == "dd") {
            two(t.day);
            i += 2;
        } else if (rest.substr(0, 2) == "hh") {
            two(t.hour);
            i += 2;
        } else if (rest.substr(0, 2) == "nn") {
            two(t.minute);
            i += 2;
        } else if (rest.substr(0, 2) == "ss") {
            two(t.second);
            i += 2;
        } else {
            out.push_back(pattern[i++]);
        }
    }
    return out;
}

FixedRegional::FixedRegional(char separator, DateTime now, std::string shortDateFormat,
                             std::string longTimeFormat)
    : separator_(separator), now_(now), dateFormat_(std::move(shortDateFormat)),
      timeFormat_(std::move(longTimeFormat)) {}

std::string FixedRegional::ShortDate(const DateTime& t) const { return FormatDateTime(dateFormat_, t); }
std::string FixedRegional::LongTime(const DateTime& t) const { return FormatDateTime(timeFormat_, t); }

SystemRegional::SystemRegional() {
    separator_ = std::use_facet<std::numpunct<char>>(UserLocale()).decimal_point();
}

std::string SystemRegional::ShortDate(const DateTime& t) const { return PutTime(t, "%x"); }
std::string SystemRegional::LongTime(const DateTime& t) const { return PutTime(t, "%X"); }

DateTime SystemRegional::Now() const {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace corvane::base
