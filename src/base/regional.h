#pragma once
// The user's regional settings and the clock. The front ends read them from the process locale
// without switching it; tests inject a comma locale and a fixed time.

#include <string>

namespace corvane::base {

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Regional {
public:
    virtual ~Regional() = default;
    virtual char DecimalSeparator() const = 0;
    virtual std::string ShortDate(const DateTime& t) const = 0;
    virtual std::string LongTime(const DateTime& t) const = 0;
    virtual DateTime Now() const = 0;
};

// Fixed settings: for tests, and for reproducible runs.
class FixedRegional final : public Regional {
public:
    FixedRegional(char separator, DateTime now, std::string shortDateFormat = "dd/mm/yyyy",
                  std::string longTimeFormat = "hh:nn:ss");
    char DecimalSeparator() const override { return separator_; }
    std::string ShortDate(const DateTime& t) const override;
    std::string LongTime(const DateTime& t) const override;
    DateTime Now() const override { return now_; }

private:
    char separator_;
    DateTime now_;
    std::string dateFormat_, timeFormat_;
};

// The process locale's separator and formats (read through std::locale("") without making it the
// global locale) and the system clock.
class SystemRegional final : public Regional {
public:
    SystemRegional();
    char DecimalSeparator() const override { return separator_; }
    std::string ShortDate(const DateTime& t) const override;
    std::string LongTime(const DateTime& t) const override;
    DateTime Now() const override;

private:
    char separator_ = '.';
};

// Formats a date or time by a pattern of yyyy, mm, dd (date) or hh, nn, ss (time) fields.
std::string FormatDateTime(const std::string& pattern, const DateTime& t);

}  // namespace corvane::base
